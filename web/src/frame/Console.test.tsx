import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { api, ApiError, type Profile } from '../api';
import { Console } from './Console';
import { officeDraft } from '../screens/approvals/fixtures';
import { approval, call, callsReply, PHONE, PROFILE, todayReply, workflow } from './fixtures';

const changeListeners: (() => void)[] = [];

vi.mock('../api', async (original) => ({
  ...(await original<typeof import('../api')>()),
  onDataChanged: (listener: () => void) => {
    changeListeners.push(listener);
    return () => changeListeners.splice(changeListeners.indexOf(listener), 1);
  },
  api: {
    today: vi.fn(),
    calls: vi.fn(),
    approvals: vi.fn(),
    connections: vi.fn(),
    policy: vi.fn(),
    workflows: vi.fn(),
    adminStatus: vi.fn(),
    officeDrafts: vi.fn(),
    officeFeatures: vi.fn(),
    onboarding: vi.fn(),
    syncQuen: vi.fn(),
    draftFollowUps: vi.fn(),
    tour: vi.fn(),
    tourDone: vi.fn(),
  },
}));

const mocked = vi.mocked(api);

function serveDay() {
  mocked.today.mockResolvedValue(todayReply());
  mocked.calls.mockResolvedValue(callsReply([call()], { ready_to_draft: 1 }));
  mocked.approvals.mockResolvedValue({
    approvals: [approval({ id: 'a1' }), approval({ id: 'a2' }), approval({ id: 'a3', status: 'approved' })],
  });
  mocked.connections.mockResolvedValue({ connections: [PHONE] });
  mocked.policy.mockResolvedValue({ execution_mode: 'test_outbox', live_actions: [] });
  mocked.workflows.mockResolvedValue({ workflows: [workflow()] });
  mocked.adminStatus.mockResolvedValue({
    paused: false,
    server_paused: false,
    paused_at: null,
    paused_by: null,
    paused_reason: null,
    usage_today: { tesh_drafts: { used: 0, limit: 50 }, quen_imports: { used: 0, limit: 50 } },
  });
  mocked.officeDrafts.mockResolvedValue({
    drafts: ['draft', 'draft', 'writing', 'draft', 'approved'].map((status, i) => ({ id: `d${i}`, status })) as never,
  });
  mocked.officeFeatures.mockResolvedValue({
    designs: false,
    reminders: false,
    posts: false,
    weekly_summary: false,
    onboarding: false,
    work_floor: false,
  });
  mocked.tour.mockResolvedValue({ done: true });
  mocked.tourDone.mockResolvedValue({});
}

async function openConsole(me: Profile = PROFILE, hash = '#today') {
  window.history.replaceState(null, '', hash);
  const onSignOut = vi.fn();
  render(<Console me={me} demo onSignOut={onSignOut} />);
  // The first complete load shows its time in the top bar; a failed one says so in the result line.
  await screen.findByText(/^(Updated |Loading failed)/, {}, { timeout: 3000 });
  return onSignOut;
}

beforeEach(() => {
  changeListeners.length = 0;
  for (const method of Object.values(mocked)) vi.mocked(method).mockReset();
  serveDay();
});

afterEach(() => {
  vi.useRealTimers();
});

// Whole-frame renders in jsdom take a few seconds each on a busy two-core machine.
describe('the console frame', { timeout: 20_000 }, () => {
  test('opens Today with the shared data and counts what waits: 2 approvals and 3 drafts make 5', async () => {
    await openConsole();
    expect(screen.getByText('3 calls. 1 waiting for you.')).toBeInTheDocument();
    const approvalsLink = within(screen.getByRole('navigation', { name: 'Navigation' })).getByRole('link', {
      name: /Approvals/,
    });
    await waitFor(() => expect(approvalsLink).toHaveTextContent('5 waiting'));
    expect(screen.getByText('Demo data')).toBeInTheDocument();
    expect(screen.getByText(/^Updated /)).toBeInTheDocument();
    expect(screen.getByText('You are an admin')).toBeInTheDocument();
    expect(screen.getByText('AN')).toBeInTheDocument();
    expect(screen.queryByRole('navigation', { name: 'Today pages' })).not.toBeInTheDocument();
  });

  test('a reload with one failing call keeps every part of the old data', async () => {
    await openConsole();
    mocked.today.mockResolvedValue(todayReply({ pipeline: [{ stage: 'calls', label: 'Calls', count: 9 }] }));
    mocked.policy.mockRejectedValue(new ApiError(500, 'The policy service is down.'));
    await userEvent.click(screen.getByRole('button', { name: 'Refresh' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('Refresh failed: The policy service is down.');
    expect(screen.getByText('3 calls. 1 waiting for you.')).toBeInTheDocument();
  });

  test('the first load reports its failure instead of leaving a blank page', async () => {
    mocked.approvals.mockRejectedValue(new ApiError(0, "ZAVO ONE can't be reached right now."));
    await openConsole();
    expect(await screen.findByRole('alert')).toHaveTextContent("Loading failed: ZAVO ONE can't be reached right now.");
  });

  test.each([
    [
      'a successful import',
      () => mocked.syncQuen.mockResolvedValue({ imported: 2, updated: 1, in_progress: 0, skipped_practice: 0, abandoned: 0, more_to_fetch: false }),
      'status',
      'Imported 2 new, updated 1. Read only: nothing was sent anywhere.',
    ],
    [
      'a failed import',
      () => mocked.syncQuen.mockRejectedValue(new ApiError(429, 'Too many imports today.')),
      'alert',
      'Import failed: Too many imports today.',
    ],
  ])('%s shows its result line as a %s and reloads', async (_label, arrange, role, text) => {
    arrange();
    await openConsole(PROFILE, '#calls');
    const loads = mocked.today.mock.calls.length;
    await userEvent.click(await screen.findByRole('button', { name: 'Check for new calls' }));
    expect(await screen.findByText(text)).toHaveAttribute('role', role);
    await waitFor(() => expect(mocked.today.mock.calls.length).toBe(loads + 1));
  });

  test('an import that works while the reload after it fails reports the reload\'s failure', async () => {
    mocked.syncQuen.mockResolvedValue({ imported: 0, updated: 0, in_progress: 0, skipped_practice: 0, abandoned: 0, more_to_fetch: false });
    await openConsole(PROFILE, '#calls');
    mocked.today.mockRejectedValue(new ApiError(504, 'ZAVO ONE is taking too long to answer.'));
    await userEvent.click(screen.getByRole('button', { name: 'Check for new calls' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('Import failed: ZAVO ONE is taking too long to answer.');
  });

  test('Ask ZAVO and Today have no sub-navigation', async () => {
    await openConsole(PROFILE, '#core');
    expect(screen.getByRole('navigation', { name: 'You are here' })).toHaveTextContent('Ask ZAVO');
    expect(screen.queryByRole('navigation', { name: / pages$/ })).not.toBeInTheDocument();
  });

  test('drafting sends a fresh key each time and says nothing is sent', async () => {
    mocked.draftFollowUps.mockResolvedValue(workflow({ steps: [{ id: 's' } as never] }));
    await openConsole(PROFILE, '#calls');
    const draft = await screen.findByRole('button', { name: 'Draft 1 follow-up' });
    await userEvent.click(draft);
    expect(
      await screen.findByText('Asked the office for 1 draft. Your team is writing drafts (1 being written). Nothing is sent.'),
    ).toBeInTheDocument();
    await userEvent.click(draft);
    const [first, second] = mocked.draftFollowUps.mock.calls.map(([key]) => key);
    expect(first).toMatch(/^[0-9a-f-]{36}$/);
    expect(second).not.toBe(first);
  });

  test('a reader sees no enabled action buttons and no security tests', async () => {
    const viewer = { ...PROFILE, role: 'viewer' };
    mocked.today.mockResolvedValue(todayReply({ next_action: { target: 'draft', label: 'Draft 2 follow-ups' } }));
    await openConsole(viewer, '#today');
    expect(await screen.findByRole('button', { name: 'Draft 2 follow-ups' })).toBeDisabled();
    expect(screen.getByText('You are a viewer')).toBeInTheDocument();
    act(() => {
      window.location.hash = '#calls';
      window.dispatchEvent(new HashChangeEvent('hashchange'));
    });
    expect(await screen.findByRole('button', { name: 'Check for new calls' })).toBeDisabled();
    expect(screen.getByRole('button', { name: 'Draft 1 follow-up' })).toBeDisabled();
    act(() => {
      window.location.hash = '#redteam';
      window.dispatchEvent(new HashChangeEvent('hashchange'));
    });
    expect(
      await screen.findByText("Security tests are for admins. Ask your business's admin if you need them."),
    ).toBeInTheDocument();
    const settingsPages = screen.getByRole('navigation', { name: 'Settings pages' });
    expect(within(settingsPages).getAllByRole('link').map((link) => link.textContent)).toEqual([
      'Business',
      'Features',
      'Safety',
      'Plan',
      'Activity',
    ]);
  });

  test('opening a page fetches each shared list once and the office drafts once; the next page only the drafts', async () => {
    mocked.officeDrafts.mockResolvedValue({
      drafts: [officeDraft({ id: 'd1', kind: 'quote', number: 'Q-1', customer_name: 'Mere Tane' })],
    });
    await openConsole(PROFILE, '#approve');
    expect(await screen.findByRole('article', { name: 'Quote Q-1, Mere Tane' })).toBeInTheDocument();
    const lists = [
      mocked.today,
      mocked.calls,
      mocked.approvals,
      mocked.connections,
      mocked.policy,
      mocked.workflows,
      mocked.adminStatus,
    ];
    expect(lists.map((load) => load.mock.calls.length)).toEqual([1, 1, 1, 1, 1, 1, 1]);
    expect(mocked.officeDrafts).toHaveBeenCalledOnce();
    act(() => {
      window.location.hash = '#calls';
      window.dispatchEvent(new HashChangeEvent('hashchange'));
    });
    expect(await screen.findByRole('button', { name: 'Check for new calls' })).toBeInTheDocument();
    expect(lists.map((load) => load.mock.calls.length)).toEqual([1, 1, 1, 1, 1, 1, 1]);
    expect(mocked.officeDrafts).toHaveBeenCalledTimes(2);
  });

  test('announcements from other windows reload once, 300 ms after the last one', async () => {
    await openConsole();
    vi.useFakeTimers();
    const loads = mocked.today.mock.calls.length;
    act(() => {
      for (const listener of [...changeListeners]) listener();
    });
    act(() => vi.advanceTimersByTime(200));
    act(() => {
      for (const listener of [...changeListeners]) listener();
    });
    act(() => vi.advanceTimersByTime(299));
    expect(mocked.today.mock.calls.length).toBe(loads);
    const drafts = mocked.officeDrafts.mock.calls.length;
    await act(async () => vi.advanceTimersByTime(1));
    expect(mocked.today.mock.calls.length).toBe(loads + 1);
    expect(mocked.officeDrafts.mock.calls.length).toBe(drafts + 1);
  });

  test('going offline shows the offline bar; coming back reloads', async () => {
    await openConsole();
    const loads = mocked.today.mock.calls.length;
    act(() => void window.dispatchEvent(new Event('offline')));
    expect(screen.getByText(/^You're offline\./)).toBeInTheDocument();
    act(() => void window.dispatchEvent(new Event('online')));
    expect(screen.queryByText(/^You're offline\./)).not.toBeInTheDocument();
    await waitFor(() => expect(mocked.today.mock.calls.length).toBe(loads + 1));
  });

  test('"g" then "c" opens Calls, "?" opens the shortcuts unless typed in a field', async () => {
    await openConsole();
    fireEvent.keyDown(window, { key: 'g' });
    fireEvent.keyDown(window, { key: 'c' });
    expect(await screen.findByRole('heading', { name: 'Calls', level: 1 })).toBeInTheDocument();
    expect(window.location.hash).toBe('#calls');
    expect(screen.getByRole('navigation', { name: 'You are here' })).toHaveTextContent('Calls');

    act(() => {
      window.location.hash = '#today';
      window.dispatchEvent(new HashChangeEvent('hashchange'));
    });
    const field = await screen.findByRole('textbox', { name: 'Ask ZAVO a question' });
    fireEvent.keyDown(field, { key: '?' });
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
    fireEvent.keyDown(document.body, { key: '?' });
    expect(await screen.findByRole('dialog', { name: 'Keyboard shortcuts' })).toBeInTheDocument();
    fireEvent.keyDown(window, { key: 'k', ctrlKey: true });
    expect(await screen.findByRole('dialog', { name: 'Search' })).toBeInTheDocument();
    expect(screen.queryByRole('dialog', { name: 'Keyboard shortcuts' })).not.toBeInTheDocument();
  });

  test('a page of a section shows the sub-navigation and the breadcrumb back to its home', async () => {
    await openConsole(PROFILE, '#review/a2');
    const crumbs = screen.getByRole('navigation', { name: 'You are here' });
    expect(within(crumbs).getByRole('link', { name: 'Approvals' })).toHaveAttribute('href', '#approve');
    expect(crumbs).toHaveTextContent('Approvals/Follow-ups and requests');
    const pages = screen.getByRole('navigation', { name: 'Approvals pages' });
    await waitFor(() => expect(within(pages).getByRole('link', { name: /Waiting/ })).toHaveTextContent('Waiting5'));
    expect(await screen.findByRole('heading', { level: 1, name: 'Follow-ups and requests' })).toBeInTheDocument();
  });

  test('Ctrl+K lists what this user may do; running a job closes the box and opens it', async () => {
    await openConsole({ ...PROFILE, role: 'viewer' });
    fireEvent.keyDown(window, { key: 'k', ctrlKey: true });
    const box = await screen.findByRole('dialog', { name: 'Search' });
    expect(within(box).queryByRole('group', { name: 'Start' })).not.toBeInTheDocument();
    expect(within(box).queryByRole('option', { name: /Security tests/ })).not.toBeInTheDocument();
    await userEvent.type(within(box).getByRole('combobox'), 'calls phone{Enter}');
    expect(screen.queryByRole('dialog', { name: 'Search' })).not.toBeInTheDocument();
    expect(await screen.findByRole('heading', { name: 'Calls', level: 1 })).toBeInTheDocument();
    expect(window.location.hash).toBe('#calls');
  });

  test('a new user gets the tour, which turns the shortcuts off; Done tells the server and goes to Today', async () => {
    localStorage.clear();
    sessionStorage.clear();
    localStorage.setItem(`zavo.tour.${PROFILE.user_id}.${PROFILE.organization_id}`, '6');
    mocked.tour.mockResolvedValue({ done: false });
    await openConsole(PROFILE, '#calls');
    const card = await screen.findByRole('dialog', { name: 'Settings' });
    await waitFor(() => expect(window.location.hash).toBe('#settings'));
    fireEvent.keyDown(document.body, { key: 'k', ctrlKey: true });
    // The command box's code loads on first use, so give it the chance to appear before saying it did not.
    await expect(screen.findByRole('dialog', { name: 'Search' }, { timeout: 1000 })).rejects.toThrow();
    await userEvent.click(within(card).getByRole('button', { name: 'Done' }));
    expect(screen.queryByRole('dialog', { name: 'Settings' })).not.toBeInTheDocument();
    expect(mocked.tourDone).toHaveBeenCalledWith('finished');
    await waitFor(() => expect(window.location.hash).toBe('#today'));
    expect(localStorage.getItem(`zavo.tour.${PROFILE.user_id}.${PROFILE.organization_id}`)).toBeNull();
  });

  test('the safety note says whether approved campaigns really call', async () => {
    mocked.policy.mockResolvedValue({ live_actions: ['start_quen_campaign'] });
    await openConsole();
    expect(
      await screen.findByText('Approved sales call campaigns really call. Every other approved action stays inside ZAVO ONE.'),
    ).toBeInTheDocument();
  });
});
