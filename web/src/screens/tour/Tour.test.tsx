import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, test, vi } from 'vitest';
import { Tour, type TourProps } from './Tour';

function handlers() {
  return { onIndex: vi.fn(), onGo: vi.fn(), onFinish: vi.fn(), onSkip: vi.fn(), onClose: vi.fn() };
}

function showTour(index: number, over: Partial<TourProps> = {}) {
  const calls = handlers();
  const props: TourProps = { mac: false, designs: false, checklist: false, index, ...calls, ...over };
  const view = render(<Tour {...props} />);
  return { ...calls, ...view, props };
}

interface Target {
  size?: { left: number; top: number; width: number; height: number };
  hidden?: 'attribute' | 'visibility';
}

/** Frame elements marked for the tour; jsdom lays nothing out, so each gets the box it would have. */
function placeTargets(name: string, targets: Target[]): HTMLElement[] {
  return targets.map(({ size, hidden }) => {
    const holder = document.createElement('div');
    const element = document.createElement('a');
    element.dataset.tour = name;
    const box = size ?? { left: 0, top: 0, width: 0, height: 0 };
    const { left, top, width, height } = box;
    element.getBoundingClientRect = () => ({ left, top, width, height, right: left + width, bottom: top + height, x: left, y: top }) as DOMRect;
    if (hidden === 'attribute') holder.hidden = true;
    if (hidden === 'visibility') element.style.visibility = 'hidden';
    holder.append(element);
    document.body.append(holder);
    return element;
  });
}

const ringStyle = (container: HTMLElement) => {
  const ring = container.querySelector<HTMLElement>('.tour-ring');
  return ring && { top: ring.style.top, left: ring.style.left, width: ring.style.width, height: ring.style.height };
};

const card = () => screen.getByRole('dialog', { name: /.+/ });
const buttonNames = () => Array.from(card().querySelectorAll('button'), (button) => button.textContent);

afterEach(() => {
  document.body.replaceChildren();
});

describe('the tour card', () => {
  test.each([
    [0, 'Step 1 of 7', 'Welcome to ZAVO ONE', ['Close', 'Skip the tour', 'Show me']],
    [3, 'Step 4 of 7', 'Calls', ['Close', 'Skip the tour', 'Back', 'Next']],
    [6, 'Step 7 of 7', 'Settings', ['Close', 'Back', 'Done']],
    [40, 'Step 7 of 7', 'Settings', ['Close', 'Back', 'Done']],
    [-3, 'Step 1 of 7', 'Welcome to ZAVO ONE', ['Close', 'Skip the tour', 'Show me']],
  ])('at stop %i shows "%s", its title and its buttons', (index, count, title, buttons) => {
    showTour(index);
    expect(screen.getByText(count)).toHaveAttribute('aria-live', 'polite');
    expect(card()).toHaveAccessibleName(title);
    expect(buttonNames()).toEqual(buttons);
    expect(screen.getByRole('button', { name: 'Close the tour for now' })).toHaveTextContent('Close');
  });

  test('the dots: one per stop, the current one long and the ones before it filled', () => {
    const { container } = showTour(2);
    expect(Array.from(container.querySelectorAll('.tour-dots li'), (dot) => dot.className)).toEqual([
      'tour-done',
      'tour-done',
      'tour-current',
      '',
      '',
      '',
      '',
    ]);
  });

  test('the text follows the flags', () => {
    showTour(5, { mac: true });
    expect(card()).toHaveAccessibleDescription('Press Cmd K or tap Search to go anywhere, start a quote or ask ZAVO a question.');
  });

  test.each([
    ['Show me', 0, 'onIndex', 1],
    ['Next', 2, 'onIndex', 3],
    ['Back', 2, 'onIndex', 1],
    ['Done', 6, 'onFinish', undefined],
    ['Skip the tour', 4, 'onSkip', undefined],
    ['Close the tour for now', 4, 'onClose', undefined],
  ] as const)('"%s" at stop %i calls %s', (name, index, handler, argument) => {
    const calls = showTour(index);
    fireEvent.click(screen.getByRole('button', { name }));
    expect(calls[handler]).toHaveBeenCalledTimes(1);
    if (argument !== undefined) expect(calls[handler]).toHaveBeenCalledWith(argument);
  });

  test('each stop opens its page; the search stop opens none', () => {
    const { onGo, rerender, props } = showTour(0);
    expect(onGo.mock.calls).toEqual([['today']]);
    rerender(<Tour {...props} index={2} />);
    rerender(<Tour {...props} index={5} />);
    rerender(<Tour {...props} index={6} />);
    expect(onGo.mock.calls).toEqual([['today'], ['approve'], ['settings']]);
  });
});

describe('the tour\'s keys', () => {
  test.each([
    ['ArrowRight', 2, 'onIndex', 3],
    ['ArrowRight', 6, 'onFinish', undefined],
    ['ArrowLeft', 2, 'onIndex', 1],
    ['Escape', 3, 'onClose', undefined],
  ] as const)('%s at stop %i calls %s', (key, index, handler, argument) => {
    const calls = showTour(index);
    fireEvent.keyDown(document.body, { key });
    expect(calls[handler]).toHaveBeenCalledTimes(1);
    if (argument !== undefined) expect(calls[handler]).toHaveBeenCalledWith(argument);
  });

  test('left arrow on the first stop stays there', () => {
    const { onIndex } = showTour(0);
    fireEvent.keyDown(document.body, { key: 'ArrowLeft' });
    expect(onIndex).not.toHaveBeenCalled();
  });

  test('arrows do nothing while a button has the focus, so they cannot fight its own keys', () => {
    const { onIndex, onFinish } = showTour(3);
    const back = screen.getByRole('button', { name: 'Back' });
    back.focus();
    fireEvent.keyDown(back, { key: 'ArrowRight' });
    fireEvent.keyDown(back, { key: 'ArrowLeft' });
    expect(onIndex).not.toHaveBeenCalled();
    expect(onFinish).not.toHaveBeenCalled();
  });

  test('Tab and Shift+Tab cycle among the card\'s buttons', () => {
    showTour(3);
    const names = ['Close the tour for now', 'Skip the tour', 'Back', 'Next'];
    const focused = () => (document.activeElement as HTMLElement).getAttribute('aria-label') ?? document.activeElement?.textContent;
    expect(document.activeElement).toBe(screen.getByRole('heading', { name: 'Calls' }));
    const seen: (string | null | undefined)[] = [];
    for (let press = 0; press < 5; press += 1) {
      fireEvent.keyDown(document.activeElement as HTMLElement, { key: 'Tab' });
      seen.push(focused());
    }
    expect(seen).toEqual([...names, names[0]]);
    fireEvent.keyDown(document.activeElement as HTMLElement, { key: 'Tab', shiftKey: true });
    expect(focused()).toBe('Next');
  });

  test('Shift+Tab from the title goes to the last button', () => {
    showTour(0);
    fireEvent.keyDown(document.activeElement as HTMLElement, { key: 'Tab', shiftKey: true });
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Show me' }));
  });
});

describe('the highlight', () => {
  const SIDEBAR_LINK = { left: 10, top: 120, width: 200, height: 36 };
  const TAB_LINK = { left: 80, top: 700, width: 70, height: 48 };

  test.each([
    ['a wide window: the sidebar link, the tab bar has no size', [{ size: SIDEBAR_LINK }, {}], SIDEBAR_LINK],
    ['a phone: the tab bar link, the sidebar has no size', [{}, { size: TAB_LINK }], TAB_LINK],
    ['a hidden holder is skipped', [{ size: SIDEBAR_LINK, hidden: 'attribute' }, { size: TAB_LINK }], TAB_LINK],
    ['an invisible element is skipped', [{ size: SIDEBAR_LINK, hidden: 'visibility' }, { size: TAB_LINK }], TAB_LINK],
    ['both shown: the first one', [{ size: SIDEBAR_LINK }, { size: TAB_LINK }], SIDEBAR_LINK],
  ] as const)('%s', (_name, targets: readonly Target[], expected) => {
    placeTargets('calls', [...targets]);
    const { container } = showTour(3);
    expect(ringStyle(container)).toEqual({
      top: `${expected.top - 6}px`,
      left: `${expected.left - 6}px`,
      width: `${expected.width + 12}px`,
      height: `${expected.height + 12}px`,
    });
    expect(container.querySelector('.tour-shade')).toBeNull();
  });

  test('without a target the whole window is shaded and the card is centred', () => {
    const { container } = showTour(0);
    expect(container.querySelector('.tour-ring')).toBeNull();
    expect(container.querySelector('.tour-shade')).not.toBeNull();
    // jsdom's window is 1024 by 768 and lays nothing out, so the card keeps its first guess of 340 by 200.
    expect(card().style.left).toBe(`${(1024 - 340) / 2}px`);
    expect(card().style.top).toBe(`${(768 - 200) / 2}px`);
    expect(card().style.visibility).toBe('');
  });

  test('the ring follows its target when the window scrolls or resizes', () => {
    const [link] = placeTargets('team', [{ size: SIDEBAR_LINK }]);
    const { container } = showTour(4);
    link.getBoundingClientRect = () => ({ left: 10, top: 60, width: 200, height: 36 }) as DOMRect;
    fireEvent.scroll(document.body);
    expect(ringStyle(container)?.top).toBe('54px');
    link.getBoundingClientRect = () => ({ left: 10, top: 30, width: 200, height: 36 }) as DOMRect;
    fireEvent(window, new Event('resize'));
    expect(ringStyle(container)?.top).toBe('24px');
  });

  test('a target drawn late is found by the layouts after the change of stop', () => {
    vi.useFakeTimers();
    try {
      const { container } = showTour(2);
      expect(ringStyle(container)).toBeNull();
      placeTargets('approvals', [{ size: SIDEBAR_LINK }]);
      act(() => vi.advanceTimersByTime(80));
      expect(ringStyle(container)?.top).toBe('114px');
    } finally {
      vi.useRealTimers();
    }
  });
});

describe('the tour and the focus', () => {
  test('the title takes the focus at every stop; closing gives it back', () => {
    const opener = document.createElement('button');
    document.body.append(opener);
    opener.focus();
    const { rerender, props, unmount } = showTour(1);
    expect(screen.getByRole('heading', { name: 'Today' })).toHaveFocus();
    rerender(<Tour {...props} index={2} />);
    expect(screen.getByRole('heading', { name: 'Approvals' })).toHaveFocus();
    unmount();
    expect(opener).toHaveFocus();
  });
});
