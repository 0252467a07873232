import { act, fireEvent, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import type { ReactNode } from 'react';
import { afterEach, describe, expect, test, vi } from 'vitest';
import type { Approval } from '../../api';
import { workflow } from '../../frame/fixtures';
import { fakeLayout } from '../../shared/fakeLayout';
import { ReviewScreen, type ReviewScreenProps } from './ReviewScreen';
import { APPROVED, CAMPAIGN, followUp, MISSION, request } from './reviewFixtures';

const LIST: Approval[] = [
  request('campaign', CAMPAIGN),
  followUp('cold', 30),
  followUp('hot', 80),
  followUp('approved', 60, APPROVED),
  followUp('rejected', 70, { status: 'rejected', decided_by: 'Hemi' }),
  request('mission', MISSION, { ...APPROVED, status: 'consumed' }),
  followUp('expired', 20, { status: 'expired' }),
];

function props(over: Partial<ReviewScreenProps> = {}): ReviewScreenProps {
  return {
    approvals: LIST,
    workflows: [],
    canDecide: true,
    canOperate: true,
    busy: false,
    executionMode: 'test_outbox',
    liveActions: [],
    focusId: null,
    onFocus: vi.fn(),
    onApprove: vi.fn(),
    onReject: vi.fn(),
    onExecute: vi.fn(),
    onResume: vi.fn(),
    ...over,
  };
}

function renderReview(over: Partial<ReviewScreenProps> = {}, beside?: ReactNode) {
  const given = props(over);
  const view = render(
    <>
      {beside}
      <ReviewScreen {...given} />
    </>,
  );
  const rerender = (next: Partial<ReviewScreenProps>) =>
    view.rerender(
      <>
        {beside}
        <ReviewScreen {...given} {...next} />
      </>,
    );
  return { props: given, rerender, unmount: view.unmount };
}

const options = () => within(screen.getByRole('listbox', { name: 'Drafts' })).getAllByRole('option');
const selectedTab = () => screen.getByRole('tab', { selected: true });
/** The label of the detail shown, which names the current approval. */
const currentDetail = () => screen.getByRole('article').getAttribute('aria-label');
const press = (key: string, init: Partial<KeyboardEventInit> = {}) => fireEvent.keyDown(window, { key, ...init });

describe('the page', () => {
  test('has its title and subline, and the draft requests that need attention', async () => {
    const waiting = workflow({ id: 'wf-wait', state: 'waiting_for_tesh' });
    const { props: given } = renderReview({ workflows: [waiting, workflow({ id: 'wf-ready', state: 'awaiting_review' })] });
    expect(screen.getByRole('heading', { level: 1, name: 'Follow-ups and requests' })).toBeInTheDocument();
    expect(
      screen.getByText(
        'Follow-ups your team wrote, hottest first, and requests to start calls, office work or security tests. Nothing is sent: approving records your decision.',
      ),
    ).toBeInTheDocument();
    expect(screen.getAllByRole('note', { name: 'Draft requests' })).toHaveLength(1);
    await userEvent.click(screen.getByRole('button', { name: 'Check again' }));
    expect(given.onResume).toHaveBeenCalledWith(waiting, false);
  });

  test('the tabs count all approvals and the first is chosen', () => {
    renderReview();
    const tabs = within(screen.getByRole('tablist', { name: 'Which drafts' })).getAllByRole('tab');
    expect(tabs.map((tab) => tab.textContent)).toEqual(['To review 3', 'Approved, not run 1', 'Done 3', 'All 7']);
    expect(tabs.map((tab) => tab.querySelector('.n')?.textContent)).toEqual(['3', '1', '3', '7']);
    expect(selectedTab()).toHaveTextContent('To review');
  });

  test('the queue lists the kept approvals hottest first, requests last, and shows the first', () => {
    renderReview();
    const shown = options();
    expect(shown.map((option) => option.querySelector('.review-subj')?.textContent)).toEqual([
      'Subject hot',
      'Subject cold',
      'Winter heat pumps',
    ]);
    expect([...shown[0].children].map((piece) => piece.textContent)).toEqual(['Contact hot', 'Warm', 'Subject hot']);
    expect([...shown[2].children].map((piece) => piece.textContent)).toEqual([
      'Start a sales call campaign',
      'Request',
      'Winter heat pumps',
    ]);
    expect(shown.map((option) => option.getAttribute('aria-selected'))).toEqual(['true', 'false', 'false']);
    expect(currentDetail()).toBe('Draft: Subject hot');
  });

  test('another tab shows the approvals it keeps', async () => {
    renderReview();
    await userEvent.click(screen.getByRole('tab', { name: /^Done/ }));
    expect(options().map((option) => option.querySelector('.review-subj')?.textContent)).toEqual([
      'Subject rejected',
      'Subject expired',
      'Tidy the quotes',
    ]);
    expect(currentDetail()).toBe('Draft: Subject rejected');
  });

  test('clicking an item shows it and tells the frame', async () => {
    const { props: given } = renderReview();
    await userEvent.click(options()[2]);
    expect(options()[2]).toHaveAttribute('aria-selected', 'true');
    expect(currentDetail()).toBe('Start campaign: Winter heat pumps');
    expect(given.onFocus).toHaveBeenCalledWith('campaign');
  });

  test('arrow keys, Home and End move inside the list without changing the address', async () => {
    const { props: given } = renderReview();
    screen.getByRole('listbox').focus();
    await userEvent.keyboard('{ArrowDown}');
    expect(currentDetail()).toBe('Draft: Subject cold');
    await userEvent.keyboard('{End}');
    expect(currentDetail()).toBe('Start campaign: Winter heat pumps');
    await userEvent.keyboard('{ArrowDown}');
    expect(currentDetail()).toBe('Start campaign: Winter heat pumps');
    await userEvent.keyboard('{Home}');
    expect(currentDetail()).toBe('Draft: Subject hot');
    expect(screen.getByRole('listbox')).toHaveAttribute('aria-activedescendant', options()[0].id);
    expect(given.onFocus).not.toHaveBeenCalled();
  });
});

describe('the approval in the address', () => {
  test('a decided one switches the list to All and is shown', () => {
    renderReview({ focusId: 'approved' });
    expect(selectedTab()).toHaveTextContent('All');
    expect(currentDetail()).toBe('Draft: Subject approved');
    expect(screen.getByRole('option', { selected: true })).toHaveTextContent('Subject approved');
  });

  test('a waiting one keeps To review and is shown', () => {
    renderReview({ focusId: 'cold' });
    expect(selectedTab()).toHaveTextContent('To review');
    expect(currentDetail()).toBe('Draft: Subject cold');
  });

  test('an unknown one leaves the list and shows its first approval', () => {
    renderReview({ focusId: 'nowhere' });
    expect(selectedTab()).toHaveTextContent('To review');
    expect(currentDetail()).toBe('Draft: Subject hot');
  });

  test('a new one in the address is shown, after which the user moves and chooses lists freely', async () => {
    const { rerender } = renderReview({ focusId: 'cold' });
    rerender({ focusId: 'mission' });
    expect(selectedTab()).toHaveTextContent('All');
    expect(currentDetail()).toBe('Start mission: Tidy the quotes');
    press('k');
    expect(currentDetail()).toBe('Start campaign: Winter heat pumps');
    await userEvent.click(screen.getByRole('tab', { name: /^To review/ }));
    expect(selectedTab()).toHaveTextContent('To review');
  });

  test('once decided, the routed approval leaves To review and the next one is shown', () => {
    const { rerender } = renderReview({ focusId: 'hot' });
    rerender({ focusId: 'hot', approvals: LIST.map((item) => (item.id === 'hot' ? { ...item, ...APPROVED } : item)) });
    expect(selectedTab()).toHaveTextContent('To review');
    expect(currentDetail()).toBe('Draft: Subject cold');
  });
});

describe('keys', () => {
  test('j and k move through the shown order and stop at the ends', () => {
    renderReview();
    press('k');
    expect(currentDetail()).toBe('Draft: Subject hot');
    press('j');
    press('j');
    expect(currentDetail()).toBe('Start campaign: Winter heat pumps');
    press('j');
    expect(currentDetail()).toBe('Start campaign: Winter heat pumps');
    press('k');
    expect(currentDetail()).toBe('Draft: Subject cold');
  });

  test.each<[string, Partial<ReviewScreenProps>, boolean]>([
    ['a waiting approval, for someone who may decide', {}, true],
    ['an approved approval', { focusId: 'approved' }, false],
    ['someone who may not decide', { canDecide: false }, false],
    ['a busy frame', { busy: true }, false],
  ])('a and r decide on %s: %s', (_name, over, decides) => {
    const { props: given } = renderReview(over);
    press('a');
    press('r');
    const shown = LIST.find((item) => item.id === (over.focusId ?? 'hot'));
    expect(given.onApprove).toHaveBeenCalledTimes(decides ? 1 : 0);
    expect(given.onReject).toHaveBeenCalledTimes(decides ? 1 : 0);
    if (decides) {
      expect(given.onApprove).toHaveBeenCalledWith(shown);
      expect(given.onReject).toHaveBeenCalledWith(shown);
    }
  });

  test('a decides on the approval moved to', () => {
    const { props: given } = renderReview();
    press('j');
    press('a');
    expect(given.onApprove).toHaveBeenCalledWith(LIST[1]);
  });

  test.each<[string, ReactNode]>([
    ['a text field', <input aria-label="Typing here" />],
    ['a text area', <textarea aria-label="Typing here" />],
    ['a select', <select aria-label="Typing here" />],
    [
      'editable content',
      <div aria-label="Typing here" contentEditable suppressContentEditableWarning tabIndex={0} />,
    ],
  ])('keys typed into %s are left alone', (_name, field) => {
    const { props: given } = renderReview({}, field);
    const target = screen.getByLabelText('Typing here');
    for (const key of ['j', 'a', 'r']) fireEvent.keyDown(target, { key });
    expect(currentDetail()).toBe('Draft: Subject hot');
    expect(given.onApprove).not.toHaveBeenCalled();
    expect(given.onReject).not.toHaveBeenCalled();
  });

  test.each<[string, Partial<KeyboardEventInit>]>([
    ['Meta', { metaKey: true }],
    ['Ctrl', { ctrlKey: true }],
    ['Alt', { altKey: true }],
    ['Shift (upper case)', { shiftKey: true }],
  ])('keys with %s are left alone', (name, init) => {
    const { props: given } = renderReview();
    const upper = name.startsWith('Shift');
    for (const key of ['j', 'a', 'r']) press(upper ? key.toUpperCase() : key, init);
    expect(currentDetail()).toBe('Draft: Subject hot');
    expect(given.onApprove).not.toHaveBeenCalled();
    expect(given.onReject).not.toHaveBeenCalled();
  });

  test('keys are left alone while a dialog is open over the page', () => {
    const { props: given } = renderReview({}, <div role="dialog" aria-modal="true" aria-label="Search" />);
    press('j');
    press('a');
    expect(currentDetail()).toBe('Draft: Subject hot');
    expect(given.onApprove).not.toHaveBeenCalled();
  });

  test('"g" then "a" goes to Approvals in the frame and approves nothing here', () => {
    const { props: given } = renderReview();
    press('g');
    press('a');
    expect(given.onApprove).not.toHaveBeenCalled();
    press('g');
    press('j');
    expect(currentDetail()).toBe('Draft: Subject cold');
  });

  test('a held key approves once', () => {
    const { props: given } = renderReview();
    press('a');
    press('a', { repeat: true });
    expect(given.onApprove).toHaveBeenCalledTimes(1);
  });

  test('the page stops listening when it is left', () => {
    const { props: given, unmount } = renderReview();
    unmount();
    press('a');
    expect(given.onApprove).not.toHaveBeenCalled();
  });
});

describe('empty lists', () => {
  test('with no approvals at all it says where else to look', () => {
    renderReview({ approvals: [] });
    expect(screen.getByRole('heading', { name: 'No follow-ups or requests yet' })).toBeInTheDocument();
    expect(
      screen.getByText(
        'Follow-ups your team writes after calls, and requests to start sales calls, wait here for your yes or no. Quotes, invoices, emails, posts and designs are in Waiting.',
      ),
    ).toBeInTheDocument();
    expect(screen.getByRole('link', { name: 'Open Waiting' })).toHaveAttribute('href', '#approve');
    expect(screen.getByRole('link', { name: 'Go to Calls' })).toHaveAttribute('href', '#calls');
    expect(screen.queryByRole('listbox')).not.toBeInTheDocument();
  });

  test.each([
    ['To review', 'All caught up', 'Every draft has been decided. New ones appear here when your team writes them.'],
    ['Approved, not run', 'Nothing here', 'No drafts in this list yet.'],
  ])('an empty %s list says %j', async (tab, heading, line) => {
    renderReview({ approvals: [followUp('rejected', 70, { status: 'rejected', decided_by: 'Hemi' })] });
    await userEvent.click(screen.getByRole('tab', { name: new RegExp(`^${tab}`) }));
    expect(screen.getByRole('heading', { name: heading })).toBeInTheDocument();
    expect(screen.getByText(line)).toBeInTheDocument();
    expect(document.querySelector('.review-empty-mark.review-done')).not.toBeNull();
    expect(screen.queryByRole('listbox')).not.toBeInTheDocument();
  });

  test('j and a on an empty list do nothing', () => {
    const { props: given } = renderReview({ approvals: [followUp('approved', 60, APPROVED)] });
    press('j');
    press('a');
    expect(given.onApprove).not.toHaveBeenCalled();
    expect(screen.getByRole('heading', { name: 'All caught up' })).toBeInTheDocument();
  });
});

describe('ReviewScreen with a long history', () => {
  // 3,000 decided follow-ups behind one still to review.
  const HISTORY = [
    followUp('waiting', 90),
    ...Array.from({ length: 3000 }, (_, index) => followUp(`done-${index}`, 50, { status: 'rejected', decided_by: 'Hemi' })),
  ];
  afterEach(() => vi.restoreAllMocks());

  const activeOption = () => {
    const list = screen.getByRole('listbox', { name: 'Drafts' });
    return document.getElementById(list.getAttribute('aria-activedescendant') ?? '');
  };

  test('the All tab renders a window of the queue, and End reaches its last item', async () => {
    fakeLayout({ rowHeight: 60 });
    renderReview({ approvals: HISTORY });
    await userEvent.click(screen.getByRole('tab', { name: /^All/ }));
    expect(options().length).toBeLessThanOrEqual(30);
    expect(options()[0]).toHaveAttribute('aria-setsize', '3001');

    screen.getByRole('listbox', { name: 'Drafts' }).focus();
    await userEvent.keyboard('{End}');
    expect(activeOption()).toHaveAttribute('aria-posinset', '3001');
    expect(activeOption()).toHaveAttribute('aria-selected', 'true');
    await userEvent.keyboard('{ArrowUp}');
    expect(activeOption()).toHaveAttribute('aria-posinset', '3000');
  });

  test('the current item stays rendered while the queue scrolls away from it', async () => {
    const layout = fakeLayout({ rowHeight: 60 });
    renderReview({ approvals: HISTORY });
    await userEvent.click(screen.getByRole('tab', { name: /^Done/ }));
    const current = activeOption();
    expect(current).toHaveAttribute('aria-posinset', '1');
    // Items 60 px tall and 2 px apart.
    act(() => layout.scrollListTo(screen.getByRole('listbox', { name: 'Drafts' }), 2000 * 62));
    expect(activeOption()).toBe(current);
    expect(options().map((option) => Number(option.getAttribute('aria-posinset')))).toContain(2001);
  });
});
