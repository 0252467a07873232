import { fireEvent, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { describe, expect, test, vi } from 'vitest';
import { TabList, type TabListTab } from './TabList';

type Fruit = 'apple' | 'pear' | 'plum';

const TABS: readonly TabListTab<Fruit>[] = [
  { id: 'apple', label: 'Apple' },
  {
    id: 'pear',
    label: (
      <>
        Pear <span className="n">3</span>
      </>
    ),
  },
  { id: 'plum', label: 'Plum' },
];

function Fruits({ start, onChoose }: { start: Fruit; onChoose?: (id: Fruit) => void }) {
  const [fruit, setFruit] = useState(start);
  return (
    <TabList
      label="Which fruit"
      idPrefix="fruit-tab"
      panelId="fruit-panel"
      tabs={TABS}
      selected={fruit}
      onChoose={(id) => {
        onChoose?.(id);
        setFruit(id);
      }}
    />
  );
}

const tab = (name: string) => screen.getByRole('tab', { name: new RegExp(`^${name}`) });

function expectChosen(name: string) {
  const chosen = tab(name);
  expect(chosen).toHaveFocus();
  for (const each of screen.getAllByRole('tab')) {
    expect(each).toHaveAttribute('aria-selected', String(each === chosen));
    expect(each).toHaveAttribute('tabindex', each === chosen ? '0' : '-1');
  }
}

describe('TabList', () => {
  test('names the list and gives each tab its id, its panel and its label', () => {
    render(<Fruits start="pear" />);
    const list = screen.getByRole('tablist', { name: 'Which fruit' });
    expect(list).toHaveClass('tabs');
    const tabs = within(list).getAllByRole('tab');
    expect(tabs.map((each) => each.id)).toEqual(['fruit-tab-apple', 'fruit-tab-pear', 'fruit-tab-plum']);
    expect(tabs.map((each) => each.textContent)).toEqual(['Apple', 'Pear 3', 'Plum']);
    for (const each of tabs) {
      expect(each).toHaveAttribute('aria-controls', 'fruit-panel');
      expect(each).toHaveAttribute('type', 'button');
    }
    expect(within(tabs[1]).getByText('3')).toHaveClass('n');
    expect(tabs.map((each) => each.getAttribute('aria-selected'))).toEqual(['false', 'true', 'false']);
    expect(tabs.map((each) => each.tabIndex)).toEqual([-1, 0, -1]);
  });

  test.each<[string, Fruit, string, string]>([
    ['Right moves on', 'apple', '{ArrowRight}', 'Pear'],
    ['Right from the last wraps to the first', 'plum', '{ArrowRight}', 'Apple'],
    ['Left moves back', 'pear', '{ArrowLeft}', 'Apple'],
    ['Left from the first wraps to the last', 'apple', '{ArrowLeft}', 'Plum'],
    ['Home goes to the first', 'plum', '{Home}', 'Apple'],
    ['End goes to the last', 'apple', '{End}', 'Plum'],
  ])('%s, and the focus follows the choice', async (_, start, key, expected) => {
    const onChoose = vi.fn();
    render(<Fruits start={start} onChoose={onChoose} />);
    screen.getByRole('tab', { selected: true }).focus();
    await userEvent.keyboard(key);
    expectChosen(expected);
    expect(onChoose).toHaveBeenCalledTimes(1);
  });

  test('moves from the focused tab on every press', async () => {
    render(<Fruits start="apple" />);
    tab('Apple').focus();
    await userEvent.keyboard('{ArrowRight}{ArrowRight}');
    expectChosen('Plum');
    await userEvent.keyboard('{ArrowRight}{ArrowLeft}{ArrowLeft}');
    expectChosen('Pear');
  });

  test('its keys do not also scroll the page', () => {
    render(<Fruits start="pear" />);
    for (const key of ['ArrowRight', 'ArrowLeft', 'Home', 'End']) {
      expect(fireEvent.keyDown(screen.getByRole('tab', { selected: true }), { key })).toBe(false);
    }
  });

  test.each(['ArrowDown', 'ArrowUp', 'Enter', ' ', 'PageDown', 'a'])('the key %j changes nothing', (key) => {
    const onChoose = vi.fn();
    render(<Fruits start="pear" onChoose={onChoose} />);
    tab('Pear').focus();
    expect(fireEvent.keyDown(tab('Pear'), { key })).toBe(true);
    expect(onChoose).not.toHaveBeenCalled();
    expectChosen('Pear');
  });

  test('a click chooses the tab', async () => {
    const onChoose = vi.fn();
    render(<Fruits start="apple" onChoose={onChoose} />);
    await userEvent.click(tab('Plum'));
    expect(onChoose).toHaveBeenCalledWith('plum');
    expectChosen('Plum');
  });
});

describe('a row of tabs wider than its room', () => {
  // jsdom lays nothing out, so the row's widths are given as a browser would measure them.
  function measured(row: HTMLElement, scrollWidth: number, clientWidth: number) {
    Object.defineProperty(row, 'scrollWidth', { configurable: true, value: scrollWidth });
    Object.defineProperty(row, 'clientWidth', { configurable: true, value: clientWidth });
  }

  test('tells which side has more to reach as it scrolls', () => {
    render(
      <TabList
        label="Pages"
        idPrefix="t"
        panelId="p"
        tabs={[
          { id: 'a', label: 'Overview' },
          { id: 'b', label: 'Campaigns' },
        ]}
        selected="a"
        onChoose={() => undefined}
      />,
    );
    const row = screen.getByRole('tablist', { name: 'Pages' });
    expect(row.dataset.more).toBeUndefined();
    measured(row, 600, 390);
    for (const [left, more] of [
      [0, 'end'],
      [100, 'start end'],
      [210, 'start'],
      [209, 'start'],
      [0, 'end'],
    ] as const) {
      row.scrollLeft = left;
      fireEvent.scroll(row);
      expect(row.dataset.more).toBe(more);
    }
    measured(row, 390, 390);
    fireEvent.scroll(row);
    expect(row.dataset.more).toBeUndefined();
  });
});
