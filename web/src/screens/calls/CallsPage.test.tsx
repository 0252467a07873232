import { act, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, test, vi } from 'vitest';
import { call, callsReply, PHONE } from '../../frame/fixtures';
import { fakeLayout } from '../../shared/fakeLayout';
import { CallsPage, type CallsPageProps } from './CallsPage';

const CALLS = [
  call(),
  call({
    id: 'call-2',
    external_id: '1002',
    direction: 'outbound',
    contact_name: '',
    need: '',
    outcome: 'wrong_number',
    summary: '',
    needs_follow_up: false,
    priority: null,
    follow_up_reason: 'Wrong number',
  }),
];

function renderCalls(over: Partial<CallsPageProps> = {}) {
  const reply = callsReply(CALLS, { ready_to_draft: 2 });
  const props: CallsPageProps = {
    calls: reply.calls,
    summary: reply.summary,
    quen: PHONE,
    loaded: true,
    canOperate: true,
    busy: false,
    onImport: vi.fn(),
    onDraftFollowUps: vi.fn(),
    ...over,
  };
  render(<CallsPage {...props} />);
  return props;
}

describe('CallsPage', () => {
  test('lists each call with when, who, what happened and what is next', () => {
    renderCalls();
    const rows = screen.getAllByRole('row').slice(1);
    expect(rows).toHaveLength(2);
    expect(within(rows[0]).getByText('They called, call #1001')).toBeInTheDocument();
    expect(within(rows[0]).getByText('Wants a call back')).toBeInTheDocument();
    expect(within(rows[0]).getByText('Hot')).toBeInTheDocument();
    expect(within(rows[0]).getByText('Asked for a call back today. Water is leaking')).toBeInTheDocument();
    expect(within(rows[1]).getByText('We called, call #1002')).toBeInTheDocument();
    expect(within(rows[1]).getByText('Unknown caller')).toBeInTheDocument();
    expect(within(rows[1]).getAllByText('Wrong number')).toHaveLength(2);
    expect(within(rows[1]).getByText('No follow-up')).toBeInTheDocument();
  });

  test('the tabs count and filter the calls', async () => {
    renderCalls();
    const tabs = screen.getAllByRole('tab');
    expect(tabs.map((tab) => tab.textContent)).toEqual(['All calls 2', 'Need a follow-up 1', 'No follow-up 1']);
    expect(tabs[0]).toHaveAttribute('aria-selected', 'true');
    await userEvent.click(tabs[2]);
    expect(screen.getAllByRole('row')).toHaveLength(2);
    expect(screen.getByText('We called, call #1002')).toBeInTheDocument();
    await userEvent.keyboard('{ArrowRight}');
    expect(screen.getAllByRole('tab')[0]).toHaveAttribute('aria-selected', 'true');
    expect(screen.getAllByRole('tab')[0]).toHaveFocus();
  });

  test('a tab without calls says so', async () => {
    renderCalls({ calls: [CALLS[0]] });
    await userEvent.click(screen.getByRole('tab', { name: /No follow-up/ }));
    expect(screen.getByText('Nothing in this view.')).toBeInTheDocument();
  });

  test('with no calls it offers a practice call', () => {
    renderCalls({ calls: [], summary: null, quen: null });
    expect(screen.getByRole('link', { name: 'Try a practice call' })).toHaveAttribute('href', '#practice');
    expect(screen.getByText('0 imported')).toBeInTheDocument();
    expect(screen.queryByText(/not drafted yet/)).not.toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Draft follow-ups' })).toBeDisabled();
  });

  test('before the first load it says Loading, not that there are no calls', () => {
    renderCalls({ calls: [], summary: null, quen: null, loaded: false });
    expect(screen.getByRole('status')).toHaveTextContent('Loading');
    expect(screen.queryByText(/No calls yet/)).not.toBeInTheDocument();
    expect(screen.queryByText(/imported/)).not.toBeInTheDocument();
  });

  test('the toolbar says where the calls come from', () => {
    renderCalls({ quen: { ...PHONE, mode: 'live', last_synced_at: null } });
    expect(screen.getByText('2 imported from your phone')).toBeInTheDocument();
    expect(screen.getByText('2 not drafted yet')).toBeInTheDocument();
  });

  test('shows a failed import until a later one succeeds', () => {
    renderCalls({ quen: { ...PHONE, last_sync_status: 'failed', last_sync_error: 'The phone system did not answer.' } });
    expect(screen.getByRole('alert')).toHaveTextContent('Last import failed: The phone system did not answer.');
  });

  test.each([
    [true, false, 2, ['enabled', 'enabled']],
    [true, true, 2, ['disabled', 'disabled']],
    [false, false, 2, ['disabled', 'disabled']],
    [true, false, 0, ['enabled', 'disabled']],
  ])('operate %s, busy %s, %i ready: buttons %j', (canOperate, busy, ready, states) => {
    renderCalls({ canOperate, busy, summary: callsReply(CALLS, { ready_to_draft: ready }).summary });
    const draftName = ready === 0 ? 'Draft follow-ups' : `Draft ${ready} follow-ups`;
    const buttons = [screen.getByRole('button', { name: 'Check for new calls' }), screen.getByRole('button', { name: draftName })];
    expect(buttons.map((button) => ((button as HTMLButtonElement).disabled ? 'disabled' : 'enabled'))).toEqual(states);
  });

  test('one call ready reads "Draft 1 follow-up" and starts drafting', async () => {
    const props = renderCalls({ summary: callsReply(CALLS, { ready_to_draft: 1 }).summary });
    await userEvent.click(screen.getByRole('button', { name: 'Draft 1 follow-up' }));
    expect(props.onDraftFollowUps).toHaveBeenCalledOnce();
  });
});

describe('CallsPage with two years of calls', () => {
  const MANY = Array.from({ length: 20_000 }, (_, index) =>
    call({ id: `call-${index}`, external_id: String(100_000 + index) }),
  );
  const ROW = 80;
  afterEach(() => vi.restoreAllMocks());

  const callRows = () => screen.getAllByRole('row').slice(1);
  const rowIndices = () => callRows().map((row) => Number(row.getAttribute('aria-rowindex')));

  test('renders a few dozen rows and tells screen readers the whole count', () => {
    fakeLayout({ rowHeight: ROW });
    renderCalls({ calls: MANY, summary: callsReply(MANY).summary });
    expect(screen.getByRole('table')).toHaveAttribute('aria-rowcount', '20001');
    expect(callRows().length).toBeLessThanOrEqual(30);
    expect(rowIndices()[0]).toBe(2);
    expect(within(callRows()[0]).getByText('They called, call #100000')).toBeInTheDocument();
  });

  test('scrolling the page down to its end reaches the last call', () => {
    const layout = fakeLayout({ rowHeight: ROW });
    renderCalls({ calls: MANY, summary: callsReply(MANY).summary });
    act(() => layout.scrollPageTo(10_000 * ROW));
    const middle = rowIndices();
    expect(middle).toContain(10_000 + 2);
    // The rows rendered are one run with no gaps, in order.
    expect(middle).toEqual(middle.map((_, at) => middle[0] + at));

    act(() => layout.scrollPageTo(20_000 * ROW - window.innerHeight));
    expect(rowIndices().at(-1)).toBe(20_001);
    expect(within(callRows().at(-1)!).getByText('They called, call #119999')).toBeInTheDocument();
    expect(callRows().length).toBeLessThanOrEqual(30);
  });

  test('the blank spans keep the table as tall as all its rows', () => {
    const layout = fakeLayout({ rowHeight: ROW });
    renderCalls({ calls: MANY, summary: callsReply(MANY).summary });
    act(() => layout.scrollPageTo(5_000 * ROW));
    const blanks = [...document.querySelectorAll<HTMLElement>('.calls-table tbody > tr[aria-hidden="true"]')];
    expect(blanks).toHaveLength(2);
    const blankHeight = blanks.reduce((sum, blank) => sum + parseFloat(blank.style.height), 0);
    expect(blankHeight + callRows().length * ROW).toBe(20_000 * ROW);
  });
});
