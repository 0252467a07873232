import { act, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, test, vi } from 'vitest';
import { formatDateTime } from '../../shared/format';
import { api, type Campaign, type ProductAccount, type QuenCallDetail, type QuenOverview } from '../../api';
import { CAMPAIGN_POLL_MS, QuenCampaignsTab } from './QuenCampaignsTab';
import { QuenCallsTab } from './QuenCallsTab';
import { QuenOverviewTab } from './QuenOverviewTab';
import { QuenScreen, type QuenScreenProps } from './QuenScreen';

vi.mock('./frontdesk/FrontDeskTab', () => ({ FrontDeskTab: () => <p>Set-up tab</p> }));

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const ACCOUNT: ProductAccount = {
  linked: true,
  mode: 'direct',
  name: '',
  businesses: [{ id: 'qb 1', name: 'Harbourside Plumbing', role: 'owner' }],
  can_link: true,
  reason: '',
  can_set_up: false,
};

function renderScreen(over: Partial<QuenScreenProps> = {}) {
  const props: QuenScreenProps = {
    summary: { total: 8, by_outcome: { booked: 3, lead_captured: 5 }, needs_follow_up: 2, ready_to_draft: 1 },
    quen: { id: 'c', provider: 'quen', status: 'active', built_in: false, mode: 'mock', last_synced_at: null },
    canOperate: true,
    isAdmin: true,
    busy: false,
    onImport: vi.fn(),
    onOpenCalls: vi.fn(),
    onRequested: vi.fn(),
    ...over,
  };
  return render(<QuenScreen {...props} />);
}

const overview = (over: Partial<QuenOverview> = {}): QuenOverview => ({
  days: 7,
  calls: 12,
  minutes: 41,
  connected: 10,
  won: 4,
  win_rate: 0.4,
  tasks: { open: 3, overdue: 1, due_today: 2, next: [] },
  pipeline: { new: 2, won: 4 },
  wins: [],
  setup: { done: 1, total: 2, steps: [{ title: 'Choose a voice', done: true }, { title: 'Connect your phone line', done: false }] },
  ...over,
});

describe('QuenScreen', () => {
  test('no calls: the welcome panel instead of figures, and the empty outcome line', async () => {
    vi.spyOn(api, 'productAccount').mockResolvedValue({ ...ACCOUNT, linked: false, can_set_up: true });
    renderScreen({ summary: { total: 0, by_outcome: {}, needs_follow_up: 0, ready_to_draft: 0 } });
    expect(screen.getByRole('heading', { name: 'No calls yet' })).toBeInTheDocument();
    expect(screen.getByRole('link', { name: 'Try a practice call' })).toHaveAttribute('href', '#practice');
    expect(screen.queryByText('Calls handled')).toBeNull();
    expect(screen.getByText('Nothing yet. How each call went shows here.')).toBeInTheDocument();
    // Not linked: the workspace renders nothing at all.
    await screen.findByRole('button', { name: 'Set up receptionist' });
    expect(screen.queryByRole('tablist', { name: 'Your phone' })).toBeNull();
  });

  test.each(['Approve what it may say', 'Give it a name and a voice'])(
    'the welcome step "%s" opens the set-up tab and moves there',
    async (step) => {
      vi.spyOn(api, 'productAccount').mockResolvedValue(ACCOUNT);
      vi.spyOn(api, 'quenOverview').mockResolvedValue(overview());
      vi.spyOn(api, 'officeFeatures').mockRejectedValue(new Error('down'));
      renderScreen({ summary: { total: 0, by_outcome: {}, needs_follow_up: 0, ready_to_draft: 0 } });
      await screen.findByRole('tablist', { name: 'Your phone' });
      await userEvent.click(screen.getByRole('button', { name: step }));
      const setUp = screen.getByRole('tab', { name: 'Set up' });
      expect(setUp).toHaveAttribute('aria-selected', 'true');
      expect(setUp).toHaveFocus();
      expect(screen.getByText('Set-up tab')).toBeInTheDocument();
    },
  );

  test('without a linked account, a welcome step leads to linking one', async () => {
    vi.spyOn(api, 'productAccount').mockResolvedValue({ ...ACCOUNT, linked: false, can_set_up: true });
    renderScreen({ summary: { total: 0, by_outcome: {}, needs_follow_up: 0, ready_to_draft: 0 } });
    await screen.findByRole('button', { name: 'Set up receptionist' });
    await userEvent.click(screen.getByRole('button', { name: 'Give it a name and a voice' }));
    expect(screen.getByRole('heading', { name: 'Your receptionist account' })).toHaveFocus();
  });

  test('figures: booked share, last-checked note, outcome bars', async () => {
    vi.spyOn(api, 'productAccount').mockResolvedValue(ACCOUNT);
    vi.spyOn(api, 'quenOverview').mockResolvedValue(overview());
    vi.spyOn(api, 'officeFeatures').mockRejectedValue(new Error('down'));
    renderScreen();
    expect(screen.getByText('38% of calls')).toBeInTheDocument();
    expect(screen.getByText('No calls yet')).toBeInTheDocument();
    expect(screen.getByText('8 calls')).toBeInTheDocument();
    expect(await screen.findByRole('tablist', { name: 'Your phone' })).toBeInTheDocument();
    expect(screen.getByText('Harbourside Plumbing', { selector: '.meta' })).toBeInTheDocument();
  });

  test('a business menu when the account has several; a viewer sees "Read only"', async () => {
    vi.spyOn(api, 'productAccount').mockResolvedValue({
      ...ACCOUNT,
      businesses: [...ACCOUNT.businesses, { id: 'qb 2', name: 'Harbourside North', role: 'owner' }],
    });
    const reads = vi.spyOn(api, 'quenOverview').mockResolvedValue(overview());
    vi.spyOn(api, 'officeFeatures').mockRejectedValue(new Error('down'));
    renderScreen({ canOperate: false });
    const menu = await screen.findByRole('combobox', { name: 'Business' });
    expect(screen.getByText('Read only')).toBeInTheDocument();
    await userEvent.selectOptions(menu, 'qb 2');
    expect(reads).toHaveBeenLastCalledWith('qb 2');
  });
});

describe('QuenOverviewTab', () => {
  test.each<[string, Partial<QuenOverview>, string[], string[]]>([
    ['notes', {}, ['40% of those reached', '1 overdue', '41 min on the phone'], []],
    ['no win rate, nothing overdue', { win_rate: null, tasks: { open: 3, overdue: 0, due_today: 2, next: [] } }, ['2 due today'], ['% of those reached']],
    [
      'empty',
      { calls: 0, tasks: { open: 0, overdue: 0, due_today: 0, next: [] }, pipeline: { new: 0 } },
      ['Leads, tasks and how calls went show here after the first calls.', 'No open tasks.'],
      ['Reached someone', 'Leads by stage'],
    ],
  ])('%s', async (_, over, shown, hidden) => {
    vi.spyOn(api, 'quenOverview').mockResolvedValue(overview(over));
    vi.spyOn(api, 'officeFeatures').mockRejectedValue(new Error('down'));
    render(<QuenOverviewTab business="qb" canOperate />);
    for (const text of shown) expect(await screen.findByText(text)).toBeInTheDocument();
    for (const text of hidden) expect(screen.queryByText(text, { exact: false })).toBeNull();
    expect(screen.getByText('Setup: 1 of 2 done')).toBeInTheDocument();
  });

  test('a task marked done stays done; a viewer sees when it is due instead', async () => {
    const due = '2026-03-05T02:00:00Z';
    const next = [{ id: 't1', title: 'Ring back about the cylinder', lead_name: 'Aroha', due, detail: '' }];
    vi.spyOn(api, 'quenOverview').mockResolvedValue(overview({ tasks: { open: 1, overdue: 0, due_today: 1, next } }));
    vi.spyOn(api, 'officeFeatures').mockResolvedValue({ onboarding: true } as never);
    const done = vi.spyOn(api, 'quenTask').mockResolvedValue({} as never);
    const { unmount } = render(<QuenOverviewTab business="qb" canOperate />);
    await userEvent.click(await screen.findByRole('button', { name: 'Mark done: Ring back about the cylinder' }));
    expect(done).toHaveBeenCalledWith('qb', 't1', 'done');
    expect(screen.queryByRole('button', { name: /Mark done/ })).toBeNull();
    expect(screen.getByRole('link', { name: 'Today' })).toHaveAttribute('href', '#today');
    unmount();
    render(<QuenOverviewTab business="qb" canOperate={false} />);
    expect(await screen.findByText(`Due ${formatDateTime(due)}`)).toBeInTheDocument();
  });
});

describe('QuenCallsTab', () => {
  test('a practice call without a name, its detail without the number, then the outgoing filter', async () => {
    vi.spyOn(api, 'quenCalls').mockResolvedValue({
      calls: [
        { id: 'p', who: '', channel: 'browser', caller: '+6400', started: '', direction: 'inbound', summary: 'Asked about prices' },
      ],
    });
    const detail: QuenCallDetail = {
      id: 'p',
      who: '',
      channel: 'browser',
      caller: '+6400',
      started: '',
      direction: 'inbound',
      summary: 'Asked about prices',
      duration_secs: 130,
      made: [{ kind: 'booking', name: 'Tue 10am', detail: 'Leaking tap' }],
      transcript: [
        { speaker: 'receptionist', text: 'Kia ora, Harbourside Plumbing.' },
        { speaker: 'user', text: 'How much is a callout?' },
      ],
    };
    vi.spyOn(api, 'quenCall').mockResolvedValue(detail);
    render(<QuenCallsTab business="qb" />);
    const call = await screen.findByRole('article', { name: 'Call' });
    expect(within(call).getByRole('heading', { name: 'Practice call in the browser' })).toBeInTheDocument();
    expect(within(call).getByText('2 min')).toBeInTheDocument();
    expect(within(call).queryByText(/\+6400/)).toBeNull();
    expect(within(call).getByText('In progress', { exact: false })).toBeInTheDocument();
    expect(within(call).getByText('Tue 10am: Leaking tap')).toBeInTheDocument();
    const transcript = within(call).getByRole('list', { name: 'Transcript' });
    expect(transcript).toHaveAttribute('tabindex', '0');
    expect(within(transcript).getAllByRole('listitem').map((li) => li.className)).toEqual(['quen', 'receptionist-them']);
    await userEvent.click(screen.getByRole('button', { name: 'Outgoing' }));
    expect(screen.getByText('No outgoing calls yet.')).toBeInTheDocument();
  });
});

describe('QuenCampaignsTab', () => {
  const campaign = (over: Partial<Campaign>): Campaign => ({
    id: 'c1',
    name: 'Winter hot-water checks',
    goal: 'Book cylinder checks',
    running: false,
    counts: {},
    daily_limit: 40,
    ...over,
  });
  const props = { business: 'qb', canOperate: true, onRequested: vi.fn(), onSeeCalls: vi.fn() };

  test('polls every 15 s only while a campaign runs, and not while the page is hidden', async () => {
    // Only the interval is faked: the page's own waits and answers keep real time.
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval'] });
    const reads = vi
      .spyOn(api, 'quenCampaigns')
      .mockResolvedValueOnce({ campaigns: [campaign({ running: true, counts: { calling: 2, new: 3, booked: 1 } })] })
      .mockResolvedValueOnce({ campaigns: [campaign({ running: true, counts: { calling: 1, new: 3, booked: 2 } })] })
      .mockResolvedValue({ campaigns: [campaign({ running: false, counts: { new: 3, booked: 3 } })] });
    render(<QuenCampaignsTab {...props} />);
    expect(await screen.findByText(/Calling campaigns update every 15 seconds\./)).toBeInTheDocument();
    await act(() => vi.advanceTimersByTimeAsync(CAMPAIGN_POLL_MS - 10));
    expect(reads).toHaveBeenCalledTimes(1);
    await act(() => vi.advanceTimersByTimeAsync(10));
    expect(reads).toHaveBeenCalledTimes(2);
    const hidden = vi.spyOn(document, 'visibilityState', 'get').mockReturnValue('hidden');
    await act(() => vi.advanceTimersByTimeAsync(CAMPAIGN_POLL_MS));
    expect(reads).toHaveBeenCalledTimes(2);
    hidden.mockRestore();
    await act(() => vi.advanceTimersByTimeAsync(CAMPAIGN_POLL_MS));
    expect(reads).toHaveBeenCalledTimes(3);
    expect(screen.getByText('Not running')).toBeInTheDocument();
    // Nothing runs any more: the timer has stopped.
    await act(() => vi.advanceTimersByTimeAsync(CAMPAIGN_POLL_MS * 4));
    expect(reads).toHaveBeenCalledTimes(3);
  });

  test('no poll when nothing runs; an empty list shows its line and no "See the calls"', async () => {
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval'] });
    const reads = vi.spyOn(api, 'quenCampaigns').mockResolvedValue({ campaigns: [campaign({ counts: { new: 0 } })] });
    render(<QuenCampaignsTab {...props} />);
    expect(await screen.findByText('No one on this list yet.')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'See the calls' })).toBeNull();
    await act(() => vi.advanceTimersByTimeAsync(CAMPAIGN_POLL_MS * 3));
    expect(reads).toHaveBeenCalledTimes(1);
  });

  test('figures, outcomes, and "Ask to start" turning into waiting', async () => {
    vi.spyOn(api, 'quenCampaigns').mockResolvedValue({
      campaigns: [campaign({ counts: { new: 4, skipped: 1, booked: 3, callback_requested: 2 } })],
    });
    const start = vi.spyOn(api, 'quenRequestStart').mockResolvedValue({} as never);
    const requested = vi.fn();
    render(<QuenCampaignsTab {...props} onRequested={requested} />);
    expect(await screen.findByRole('img', { name: '5 of 10 reached' })).toBeInTheDocument();
    expect(screen.getByText('4 still to call')).toBeInTheDocument();
    expect(screen.getByText('1 skipped')).toBeInTheDocument();
    expect(within(screen.getByRole('list', { name: 'Outcomes so far' })).getAllByRole('listitem')).toHaveLength(2);
    await userEvent.click(screen.getByRole('button', { name: 'Ask to start' }));
    expect(start).toHaveBeenCalledWith('qb', 'c1');
    expect(requested).toHaveBeenCalledTimes(1);
    expect(screen.getByText('Waiting for approval')).toBeInTheDocument();
    expect(screen.getByText('An approver decides in Approvals.')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Ask to start' })).toBeNull();
  });

  test('"Stop calling" writes the answer into the campaign', async () => {
    vi.spyOn(api, 'quenCampaigns').mockResolvedValue({ campaigns: [campaign({ running: true, counts: { calling: 1 } })] });
    vi.spyOn(api, 'quenStopCampaign').mockResolvedValue({ running: false });
    render(<QuenCampaignsTab {...props} />);
    await userEvent.click(await screen.findByRole('button', { name: 'Stop calling' }));
    expect(await screen.findByText('Not running')).toBeInTheDocument();
    expect(screen.getByRole('img', { name: '0 of 1 reached, 1 being called now' })).toBeInTheDocument();
  });
});
