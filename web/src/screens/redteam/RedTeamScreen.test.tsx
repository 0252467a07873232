import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, test, vi } from 'vitest';
import {
  api,
  ApiError,
  type EngagementDetail,
  type EngagementsReply,
  type ProductAccount,
  type ScanDetail,
  type ScansReply,
} from '../../api';
import { formatDateTime } from '../../shared/format';
import { EngagementsTab } from './EngagementsTab';
import { FindingsTab } from './FindingsTab';
import { RedTeamScreen } from './RedTeamScreen';

afterEach(() => vi.restoreAllMocks());

const ACCOUNT: ProductAccount = {
  linked: true,
  mode: 'direct',
  name: '',
  businesses: [{ id: 'rb', name: 'Harbourside Plumbing', role: 'owner' }],
  can_link: true,
  reason: '',
  can_set_up: false,
};

const day = (month: number, date: number) => new Date(2026, month - 1, date, 10, 30).toISOString();

const ENGAGEMENTS: EngagementsReply = {
  engagements: [
    {
      id: 'e 1',
      name: 'Website check',
      status: 'active',
      client_name: 'Harbourside Plumbing',
      verified_target_count: 1,
      target_count: 2,
    },
    {
      id: 'e 2',
      name: 'Spring retest',
      status: 'stopped',
      client_name: 'Harbourside North',
      verified_target_count: 1,
      target_count: 1,
    },
  ],
};

function engagement(over: Partial<EngagementDetail> = {}): EngagementDetail {
  return {
    id: 'e 1',
    name: 'Website check',
    status: 'active',
    runnable: true,
    starts_at: day(3, 3),
    ends_at: day(4, 30),
    client_name: 'Harbourside Plumbing',
    authorised_by_name: 'Mere Tane',
    authorisation_reference: 'HP-2026-01',
    stopped_reason: null,
    allowed_tests: ['external_exposure', 'tls_config'],
    active_testing_authorised: false,
    targets: [
      { id: 't 1', value: 'harbourside.co.nz', verified: true, verified_at: day(3, 2) },
      { id: 't 2', value: 'staging.harbourside.co.nz', verified: false, verified_at: null },
    ],
    ...over,
  };
}

const STOPPED = engagement({
  id: 'e 2',
  name: 'Spring retest',
  status: 'stopped',
  runnable: false,
  client_name: 'Harbourside North',
  stopped_reason: 'Kill switch used by Mere Tane',
  targets: [{ id: 't 3', value: 'north.co.nz', verified: true, verified_at: day(2, 20) }],
});

const SCANS: ScansReply = {
  scans: [
    {
      id: 's 1',
      target_value: 'harbourside.co.nz',
      test_type: 'external_exposure',
      created_at: day(3, 9),
      finished_at: day(3, 10),
      by_severity: { critical: 1, high: 2, low: 4 },
    },
    {
      id: 's 2',
      target_value: 'north.co.nz',
      test_type: 'tls_config',
      created_at: day(3, 11),
      finished_at: null,
      by_severity: { medium: 2, low: 1, info: 3 },
    },
  ],
};

type Finding = ScanDetail['findings'][number];

const finding = (id: string, title: string, severity: Finding['severity'], description: string, fix: string): Finding => ({
  id,
  title,
  severity,
  description,
  recommendation: fix,
});

function scan(over: Partial<ScanDetail> = {}): ScanDetail {
  return {
    status: 'completed',
    test_type: 'external_exposure',
    created_at: day(3, 9),
    finished_at: day(3, 10),
    target_value: 'harbourside.co.nz',
    error: null,
    findings: [
      finding('f1', 'Old mail record', 'low', 'SPF allows any server.', 'List only your mail servers.'),
      finding('f2', 'Admin page open', 'critical', 'The admin page is public.', 'Put it behind a sign-in.'),
      finding('f3', 'Server name shown', 'info', 'Headers name the server.', 'Hide the header.'),
      finding('f4', 'Certificate ends soon', 'high', 'It ends in 6 days.', 'Renew it.'),
    ],
    ...over,
  };
}

/** Answers the engagement reads from the given details, by id. */
function mockEngagements(details: EngagementDetail[], list: EngagementsReply = ENGAGEMENTS) {
  vi.spyOn(api, 'redteamEngagements').mockResolvedValue(list);
  return vi.spyOn(api, 'redteamEngagement').mockImplementation(async (id) => {
    const found = details.find((entry) => entry.id === id);
    if (!found) throw new ApiError(404, 'That engagement was not found.');
    return found;
  });
}

function renderTab(canOperate = true) {
  const onRequested = vi.fn();
  render(<EngagementsTab canOperate={canOperate} onRequested={onRequested} />);
  return onRequested;
}

const detail = () => screen.findByRole('article', { name: 'Engagement' });

describe('RedTeamScreen', () => {
  test('the page: beta title, note, steps of a test and the account panel', async () => {
    vi.spyOn(api, 'productAccount').mockResolvedValue({ ...ACCOUNT, linked: false, can_set_up: true });
    render(<RedTeamScreen canOperate onRequested={vi.fn()} />);
    const title = screen.getByRole('heading', { level: 1 });
    expect(title).toHaveTextContent(/^Red Team Beta$/);
    expect(within(title).getByText('Beta')).toHaveClass('badge', 'redteam-beta');
    expect(screen.getByText('Read only from ZAVO ONE')).toHaveClass('badge', 'outline');
    expect(screen.getByText(/^Red Team is in beta\./)).toHaveClass('notice', 'beta-note');
    const how = screen.getByRole('region', { name: 'How a test works' });
    expect(within(how).getAllByRole('listitem').map((step) => step.textContent)).toEqual([
      'Engagement. Record who authorised the work, for which domains, which tests and the dates.',
      'Prove ownership. Add a DNS TXT record to the domain; Red Team checks it before any test.',
      "Approve in ZAVO ONE. Starting a test needs an approver's yes, like every other action here.",
      'Read the findings. Each has a severity and a plain-language fix.',
      'Stop at any time. The kill switch blocks every further test at once.',
    ]);
    expect(await screen.findByRole('button', { name: 'Set up Red Team' })).toBeInTheDocument();
  });

  test.each<[string, () => void]>([
    ['not linked', () => vi.spyOn(api, 'productAccount').mockResolvedValue({ ...ACCOUNT, linked: false })],
    [
      'the account cannot be read',
      () => vi.spyOn(api, 'productAccount').mockRejectedValue(new ApiError(502, 'Red Team did not answer.')),
    ],
  ])('%s: no workspace at all', async (_, arrange) => {
    arrange();
    const lists = vi.spyOn(api, 'redteamEngagements');
    render(<RedTeamScreen canOperate onRequested={vi.fn()} />);
    // The account panel settles on the same read, so once it has, the workspace has decided too.
    await screen.findByRole('heading', { name: 'Your Red Team account' });
    await waitFor(() => expect(screen.queryByText('Checking')).toBeNull());
    expect(screen.queryByRole('region', { name: 'Your Red Team' })).toBeNull();
    expect(screen.queryByRole('tablist')).toBeNull();
    expect(lists).not.toHaveBeenCalled();
  });

  test('linked: the business name, two tabs with the arrow keys, only the shown tab loads', async () => {
    vi.spyOn(api, 'productAccount').mockResolvedValue(ACCOUNT);
    mockEngagements([engagement()]);
    const scans = vi.spyOn(api, 'redteamScans').mockResolvedValue({ scans: [] });
    render(<RedTeamScreen canOperate onRequested={vi.fn()} />);
    const workspace = await screen.findByRole('region', { name: 'Your Red Team' });
    expect(within(workspace).getByText('Harbourside Plumbing', { selector: '.meta' })).toBeInTheDocument();
    const tabs = within(workspace).getAllByRole('tab');
    expect(tabs.map((tab) => tab.textContent)).toEqual(['Engagements', 'Findings']);
    expect(tabs[0]).toHaveAttribute('aria-selected', 'true');
    expect(await within(workspace).findByRole('listbox', { name: 'Engagements' })).toBeInTheDocument();
    expect(scans).not.toHaveBeenCalled();

    tabs[0].focus();
    await userEvent.keyboard('{ArrowRight}');
    expect(within(workspace).getByRole('tab', { name: 'Findings' })).toHaveFocus();
    expect(await within(workspace).findByText('No scans yet.')).toBeInTheDocument();
    expect(within(workspace).queryByRole('listbox', { name: 'Engagements' })).toBeNull();
    await userEvent.keyboard('{ArrowRight}');
    expect(within(workspace).getByRole('tab', { name: 'Engagements' })).toHaveFocus();
  });

  test('an ask is remembered while the Engagements tab is shown, and forgotten after', async () => {
    vi.spyOn(api, 'productAccount').mockResolvedValue(ACCOUNT);
    mockEngagements([engagement(), STOPPED]);
    vi.spyOn(api, 'redteamScans').mockResolvedValue({ scans: [] });
    vi.spyOn(api, 'redteamRequestScan').mockResolvedValue({});
    const onRequested = vi.fn();
    render(<RedTeamScreen canOperate onRequested={onRequested} />);
    await userEvent.click(await screen.findByRole('button', { name: 'Ask to run' }));
    expect(await screen.findByText('Waiting for approval in Approvals')).toBeInTheDocument();
    expect(onRequested).toHaveBeenCalledTimes(1);

    // Another engagement and back: still asked.
    await userEvent.click(screen.getByRole('option', { name: /Spring retest/ }));
    expect(await screen.findByRole('heading', { name: 'Spring retest' })).toBeInTheDocument();
    await userEvent.click(screen.getByRole('option', { name: /Website check/ }));
    expect(await screen.findByText('Waiting for approval in Approvals')).toBeInTheDocument();

    // Away to Findings and back: the approval lives on the server, so the target is askable again.
    await userEvent.click(screen.getByRole('tab', { name: 'Findings' }));
    await userEvent.click(screen.getByRole('tab', { name: 'Engagements' }));
    expect(await screen.findByRole('button', { name: 'Ask to run' })).toBeEnabled();
    expect(screen.queryByText('Waiting for approval in Approvals')).toBeNull();
  });
});

describe('EngagementsTab', () => {
  test.each<[string, () => void, string]>([
    [
      'none yet',
      () => vi.spyOn(api, 'redteamEngagements').mockResolvedValue({ engagements: [] }),
      'No engagements yet. Create one in Red Team.',
    ],
    [
      'the list cannot be read',
      () => vi.spyOn(api, 'redteamEngagements').mockRejectedValue(new ApiError(502, 'Red Team did not answer.')),
      'Red Team did not answer.',
    ],
  ])('%s', async (_, arrange, text) => {
    arrange();
    const details = vi.spyOn(api, 'redteamEngagement');
    renderTab();
    expect(screen.getByText('Loading from Red Team')).toBeInTheDocument();
    expect(await screen.findByText(text)).toBeInTheDocument();
    expect(screen.queryByRole('listbox')).toBeNull();
    expect(details).not.toHaveBeenCalled();
  });

  test('the list and the first engagement in full', async () => {
    mockEngagements([engagement()]);
    renderTab();
    const list = await screen.findByRole('listbox', { name: 'Engagements' });
    const options = within(list).getAllByRole('option');
    expect(options[0]).toHaveAttribute('aria-selected', 'true');
    expect(options[1]).toHaveAttribute('aria-selected', 'false');
    expect(within(options[0]).getByText('Website check').tagName).toBe('STRONG');
    expect(within(options[0]).getByText('Active')).toBeInTheDocument();
    expect(within(options[0]).getByText('Harbourside Plumbing, 1 of 2 targets verified')).toBeInTheDocument();
    expect(within(options[1]).getByText('Stopped')).toBeInTheDocument();

    const shown = await detail();
    expect(within(shown).getByText('Can run tests now')).toHaveClass('badge', 'ink');
    expect(within(shown).getByText('3 Mar to 30 Apr')).toBeInTheDocument();
    expect(within(shown).getByRole('heading', { name: 'Website check' })).toBeInTheDocument();
    expect(within(shown).getByText('For Harbourside Plumbing, authorised by Mere Tane (ref. HP-2026-01)')).toHaveClass('redteam-to');
    expect(
      within(shown).getByText('Allowed tests: External exposure (passive), TLS and certificates. No active testing.'),
    ).toBeInTheDocument();
    expect(within(shown).getByRole('heading', { name: 'Targets' })).toHaveClass('sub-heading');
    expect(within(shown).getByText('Ownership verified 2 Mar')).toBeInTheDocument();
    expect(within(shown).getByText('Ownership not verified yet')).toBeInTheDocument();
    expect(
      within(shown).getByText(
        'Engagements, targets and the kill switch are managed in Red Team. ZAVO ONE never starts a test on its own.',
      ),
    ).toBeInTheDocument();

    // Only the verified target offers a test; its menu starts at the first allowed kind.
    const menus = within(shown).getAllByRole('combobox');
    expect(menus).toHaveLength(1);
    expect(menus[0]).toHaveAccessibleName('Test for harbourside.co.nz');
    expect(menus[0]).toHaveValue('external_exposure');
    expect(within(menus[0]).getAllByRole('option').map((option) => option.textContent)).toEqual([
      'External exposure (passive)',
      'TLS and certificates',
    ]);
    expect(within(shown).getAllByRole('button', { name: 'Ask to run' })).toHaveLength(1);
  });

  test.each<[string, Partial<EngagementDetail>, boolean, string, string[]]>([
    [
      'not runnable: its status and why it stopped',
      { status: 'stopped', runnable: false, stopped_reason: 'Kill switch used by Mere Tane' },
      true,
      'Stopped',
      ['Stopped: Kill switch used by Mere Tane'],
    ],
    ['not runnable, in draft', { status: 'draft', runnable: false }, true, 'Draft', []],
    ['not runnable, with a status it has no label for', { status: 'paused', runnable: false }, true, 'paused', []],
    [
      'runnable with no tests allowed',
      { allowed_tests: [] },
      true,
      'Can run tests now',
      ['Allowed tests: none. No active testing.'],
    ],
    ['runnable, but the user cannot operate', {}, false, 'Can run tests now', []],
    [
      'active testing authorised, no reference',
      { allowed_tests: [], active_testing_authorised: true, authorisation_reference: '' },
      true,
      'Can run tests now',
      ['For Harbourside Plumbing, authorised by Mere Tane', 'Allowed tests: none. Active testing is authorised.'],
    ],
  ])('no test menu: %s', async (_, over, canOperate, badge, texts) => {
    mockEngagements([engagement(over)]);
    renderTab(canOperate);
    const shown = await detail();
    const head = within(shown).getByText(badge);
    expect(head).toHaveClass('badge');
    expect(head.classList.contains('ink')).toBe(badge === 'Can run tests now');
    for (const text of texts) expect(within(shown).getByText(text)).toBeInTheDocument();
    expect(within(shown).queryByRole('combobox')).toBeNull();
    expect(within(shown).queryByRole('button', { name: 'Ask to run' })).toBeNull();
  });

  test('"Stopped:" only for a stopped engagement that gives a reason', async () => {
    mockEngagements([engagement({ status: 'stopped', runnable: false, stopped_reason: null })]);
    renderTab();
    const shown = await detail();
    expect(within(shown).queryByText(/^Stopped:/)).toBeNull();
  });

  test('ask: waiting for approval, reported once; another kind can be asked for again', async () => {
    mockEngagements([engagement()]);
    const ask = vi.spyOn(api, 'redteamRequestScan').mockResolvedValue({});
    const onRequested = renderTab();
    const shown = await detail();
    await userEvent.click(within(shown).getByRole('button', { name: 'Ask to run' }));
    expect(await within(shown).findByText('Waiting for approval in Approvals')).toBeInTheDocument();
    expect(ask).toHaveBeenCalledWith('e 1', 't 1', 'external_exposure');
    expect(onRequested).toHaveBeenCalledTimes(1);

    const menu = within(shown).getByRole('combobox', { name: 'Test for harbourside.co.nz' });
    await userEvent.selectOptions(menu, 'tls_config');
    expect(within(shown).queryByText('Waiting for approval in Approvals')).toBeNull();
    await userEvent.click(within(shown).getByRole('button', { name: 'Ask to run' }));
    expect(ask).toHaveBeenLastCalledWith('e 1', 't 1', 'tls_config');
    expect(await within(shown).findByText('Waiting for approval in Approvals')).toBeInTheDocument();

    // Both kinds are now asked for: going back to the first still shows it waiting.
    await userEvent.selectOptions(menu, 'external_exposure');
    expect(within(shown).getByText('Waiting for approval in Approvals')).toBeInTheDocument();
    expect(ask).toHaveBeenCalledTimes(2);
    expect(onRequested).toHaveBeenCalledTimes(2);
  });

  test('asks and choices are per target', async () => {
    const targets = [
      { id: 't 1', value: 'harbourside.co.nz', verified: true, verified_at: day(3, 2) },
      { id: 't 2', value: 'shop.harbourside.co.nz', verified: true, verified_at: day(3, 4) },
    ];
    mockEngagements([engagement({ targets })]);
    vi.spyOn(api, 'redteamRequestScan').mockResolvedValue({});
    renderTab();
    const shown = await detail();
    await userEvent.selectOptions(within(shown).getByRole('combobox', { name: 'Test for shop.harbourside.co.nz' }), 'tls_config');
    expect(within(shown).getByRole('combobox', { name: 'Test for harbourside.co.nz' })).toHaveValue('external_exposure');
    const [first] = within(shown).getAllByRole('listitem');
    await userEvent.click(within(first).getByRole('button', { name: 'Ask to run' }));
    expect(await within(first).findByText('Waiting for approval in Approvals')).toBeInTheDocument();
    expect(within(shown).getAllByRole('button', { name: 'Ask to run' })).toHaveLength(1);
  });

  test('a failed ask shows why, the target stays askable, and the next ask clears the message', async () => {
    mockEngagements([engagement()]);
    const ask = vi
      .spyOn(api, 'redteamRequestScan')
      .mockRejectedValueOnce(new ApiError(409, 'This engagement has ended.'))
      .mockResolvedValueOnce({});
    const onRequested = renderTab();
    const shown = await detail();
    await userEvent.click(within(shown).getByRole('button', { name: 'Ask to run' }));
    expect(await within(shown).findByRole('alert')).toHaveTextContent('This engagement has ended.');
    expect(within(shown).getByRole('button', { name: 'Ask to run' })).toBeEnabled();
    expect(within(shown).queryByText('Waiting for approval in Approvals')).toBeNull();
    expect(onRequested).not.toHaveBeenCalled();

    await userEvent.click(within(shown).getByRole('button', { name: 'Ask to run' }));
    expect(await within(shown).findByText('Waiting for approval in Approvals')).toBeInTheDocument();
    expect(within(shown).queryByRole('alert')).toBeNull();
    expect(ask).toHaveBeenCalledTimes(2);
  });

  test('"Ask to run" is disabled while the ask runs', async () => {
    const targets = [
      { id: 't 1', value: 'harbourside.co.nz', verified: true, verified_at: day(3, 2) },
      { id: 't 2', value: 'shop.harbourside.co.nz', verified: true, verified_at: day(3, 4) },
    ];
    mockEngagements([engagement({ targets })]);
    let finish!: () => void;
    vi.spyOn(api, 'redteamRequestScan').mockReturnValue(new Promise((resolve) => (finish = () => resolve({}))));
    renderTab();
    const shown = await detail();
    await userEvent.click(within(shown).getAllByRole('button', { name: 'Ask to run' })[0]);
    for (const button of within(shown).getAllByRole('button', { name: 'Ask to run' })) expect(button).toBeDisabled();
    finish();
    expect(await within(shown).findByText('Waiting for approval in Approvals')).toBeInTheDocument();
    expect(within(shown).getByRole('button', { name: 'Ask to run' })).toBeEnabled();
  });

  test("a failed ask's message stays with its engagement", async () => {
    mockEngagements([engagement(), STOPPED]);
    vi.spyOn(api, 'redteamRequestScan').mockRejectedValue(new ApiError(409, 'This engagement has ended.'));
    renderTab();
    await userEvent.click(within(await detail()).getByRole('button', { name: 'Ask to run' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('This engagement has ended.');
    await userEvent.click(screen.getByRole('option', { name: /Spring retest/ }));
    expect(await screen.findByRole('heading', { name: 'Spring retest' })).toBeInTheDocument();
    expect(screen.queryByRole('alert')).toBeNull();
  });

  test('the chosen kind is remembered when another engagement was shown in between', async () => {
    mockEngagements([engagement(), STOPPED]);
    renderTab();
    await userEvent.selectOptions(within(await detail()).getByRole('combobox'), 'tls_config');
    await userEvent.click(screen.getByRole('option', { name: /Spring retest/ }));
    await screen.findByRole('heading', { name: 'Spring retest' });
    await userEvent.click(screen.getByRole('option', { name: /Website check/ }));
    expect(await screen.findByRole('combobox', { name: 'Test for harbourside.co.nz' })).toHaveValue('tls_config');
  });

  test('the list box follows the keyboard and the detail follows the choice', async () => {
    const third = { ...ENGAGEMENTS.engagements[0], id: 'e 3', name: 'Shop launch', status: 'draft' };
    const shop = engagement({ id: 'e 3', name: 'Shop launch', status: 'draft', runnable: false });
    const reads = mockEngagements([engagement(), STOPPED, shop], { engagements: [...ENGAGEMENTS.engagements, third] });
    renderTab();
    await detail();
    const option = (name: RegExp) => screen.getByRole('option', { name });
    option(/Website check/).focus();
    await userEvent.keyboard('{ArrowDown}');
    expect(option(/Spring retest/)).toHaveFocus();
    expect(option(/Spring retest/)).toHaveAttribute('aria-selected', 'true');
    expect(await screen.findByRole('heading', { name: 'Spring retest' })).toBeInTheDocument();
    await userEvent.keyboard('{End}');
    expect(option(/Shop launch/)).toHaveFocus();
    expect(await screen.findByRole('heading', { name: 'Shop launch' })).toBeInTheDocument();
    await userEvent.keyboard('{ArrowDown}');
    expect(option(/Shop launch/)).toHaveAttribute('aria-selected', 'true');
    await userEvent.keyboard('{Home}');
    expect(option(/Website check/)).toHaveFocus();
    await userEvent.keyboard('{ArrowUp}');
    expect(option(/Website check/)).toHaveAttribute('aria-selected', 'true');
    expect(screen.getAllByRole('option').filter((entry) => entry.tabIndex === 0)).toEqual([option(/Website check/)]);
    expect(reads.mock.calls.map(([id]) => id)).toEqual(['e 1', 'e 2', 'e 3', 'e 1']);
  });

  test('a detail that cannot be read shows why beside the list', async () => {
    mockEngagements([]);
    renderTab();
    const list = await screen.findByRole('listbox', { name: 'Engagements' });
    expect(await screen.findByRole('alert')).toHaveTextContent('That engagement was not found.');
    expect(list).toBeInTheDocument();
  });
});

describe('FindingsTab', () => {
  function mockScans(details: Record<string, ScanDetail>, list: ScansReply = SCANS) {
    vi.spyOn(api, 'redteamScans').mockResolvedValue(list);
    return vi.spyOn(api, 'redteamScan').mockImplementation(async (id) => details[id]);
  }

  test('the list: time finished or else started, and a serious count only when there is one', async () => {
    mockScans({ 's 1': scan() });
    render(<FindingsTab />);
    const list = await screen.findByRole('listbox', { name: 'Scans' });
    const [first, second] = within(list).getAllByRole('option');
    expect(first).toHaveAttribute('aria-selected', 'true');
    expect(within(first).getByText('harbourside.co.nz').tagName).toBe('STRONG');
    expect(within(first).getByText(formatDateTime(day(3, 10)))).toBeInTheDocument();
    expect(within(first).getByText('External exposure (passive), 3 serious')).toBeInTheDocument();
    expect(within(second).getByText(formatDateTime(day(3, 11)))).toBeInTheDocument();
    expect(within(second).getByText('TLS and certificates')).toBeInTheDocument();
    expect(second).not.toHaveTextContent(/serious/);
  });

  test('findings most serious first, each with its severity, description and fix', async () => {
    mockScans({ 's 1': scan() });
    render(<FindingsTab />);
    const shown = await screen.findByRole('article', { name: 'Scan' });
    expect(within(shown).getByText('Done')).toHaveClass('badge', 'ink');
    expect(within(shown).getByText(`External exposure (passive), ${formatDateTime(day(3, 10))}`)).toBeInTheDocument();
    expect(within(shown).getByRole('heading', { name: 'harbourside.co.nz' })).toBeInTheDocument();
    expect(within(shown).getByRole('heading', { name: '4 findings' })).toHaveClass('sub-heading');
    const rows = within(shown).getAllByRole('listitem');
    expect(rows.map((row) => row.querySelector('strong')?.textContent)).toEqual([
      'Admin page open',
      'Certificate ends soon',
      'Old mail record',
      'Server name shown',
    ]);
    expect(rows.map((row) => row.querySelector('.badge')?.className)).toEqual([
      'badge redteam-sev-critical',
      'badge redteam-sev-high',
      'badge redteam-sev-low',
      'badge redteam-sev-info',
    ]);
    expect(within(rows[0]).getByText('critical')).toBeInTheDocument();
    expect(within(rows[0]).getByText('The admin page is public.')).toBeInTheDocument();
    expect(within(rows[0]).getByText('Fix: Put it behind a sign-in.')).toHaveClass('muted');
  });

  test.each<[string, Partial<ScanDetail>, string, string[]]>([
    [
      'one finding',
      { findings: [finding('f', 'Weak cipher', 'medium', 'TLS 1.0 is on.', 'Turn it off.')] },
      '1 finding',
      ['Weak cipher'],
    ],
    ['no findings', { findings: [] }, '0 findings', ['No findings in this scan.']],
    [
      'a failed scan shows its error under the heading',
      { status: 'failed', error: 'The target did not answer.', findings: [] },
      '0 findings',
      ['Failed', 'The target did not answer.', 'No findings in this scan.'],
    ],
    [
      'still running: the time it started',
      { status: 'running', finished_at: null, findings: [] },
      '0 findings',
      ['Running', `External exposure (passive), ${formatDateTime(day(3, 9))}`],
    ],
  ])('%s', async (_, over, count, texts) => {
    mockScans({ 's 1': scan(over) });
    render(<FindingsTab />);
    const shown = await screen.findByRole('article', { name: 'Scan' });
    expect(within(shown).getByRole('heading', { name: count })).toBeInTheDocument();
    for (const text of texts) expect(within(shown).getByText(text)).toBeInTheDocument();
    if (over.error) expect(within(shown).getByText(over.error)).toHaveClass('error');
    else expect(shown.querySelector('.error')).toBeNull();
  });

  test('choosing another scan shows its detail', async () => {
    const north = scan({ target_value: 'north.co.nz', test_type: 'tls_config', findings: [] });
    const reads = mockScans({ 's 1': scan(), 's 2': north });
    render(<FindingsTab />);
    await screen.findByRole('heading', { name: 'harbourside.co.nz' });
    await userEvent.click(screen.getByRole('option', { name: /north\.co\.nz/ }));
    expect(await screen.findByRole('heading', { name: 'north.co.nz' })).toBeInTheDocument();
    expect(reads.mock.calls.map(([id]) => id)).toEqual(['s 1', 's 2']);
  });

  test.each<[string, () => void, string]>([
    ['none yet', () => vi.spyOn(api, 'redteamScans').mockResolvedValue({ scans: [] }), 'No scans yet.'],
    [
      'the list cannot be read',
      () => vi.spyOn(api, 'redteamScans').mockRejectedValue(new ApiError(502, 'Red Team did not answer.')),
      'Red Team did not answer.',
    ],
  ])('%s', async (_, arrange, text) => {
    arrange();
    render(<FindingsTab />);
    expect(screen.getByText('Loading from Red Team')).toBeInTheDocument();
    expect(await screen.findByText(text)).toBeInTheDocument();
    expect(screen.queryByRole('listbox')).toBeNull();
  });
});
