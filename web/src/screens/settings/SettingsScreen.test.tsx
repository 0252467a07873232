import { render, screen, within } from '@testing-library/react';
import { describe, expect, test, vi } from 'vitest';
import type { AdminStatus, Connection, Profile } from '../../api';
import { SettingsScreen, type SettingsScreenProps } from './SettingsScreen';

// The panels are tested on their own; here each shows only what it was handed.
vi.mock('../../api', async (original) => ({ ...(await original<typeof import('../../api')>()), api: {} }));
vi.mock('./AccountRow', () => ({
  AccountRow: ({ me, onTour, onSignOut }: { me: Profile; onTour?: () => void; onSignOut?: () => void }) => (
    <p>
      Account of {me.display_name}
      {onTour && ', with a tour'}
      {onSignOut && ', with sign-out'}
    </p>
  ),
}));
vi.mock('./BusinessForm', () => ({
  BusinessForm: ({ isAdmin }: { isAdmin: boolean }) => <p>Business form{isAdmin ? ' to change' : ' to read'}</p>,
}));
vi.mock('../../brand/BrandKitPanel', () => ({
  BrandKitPanel: ({ isAdmin }: { isAdmin: boolean }) => <p>Brand kit{isAdmin ? ' to change' : ' to read'}</p>,
}));
vi.mock('./SummarySettingsPanel', () => ({
  SummarySettingsPanel: ({ isAdmin }: { isAdmin: boolean }) => <p>Summaries{isAdmin ? ' to change' : ' to read'}</p>,
}));
vi.mock('./FeaturesPanel', () => ({
  FeaturesPanel: ({ isAdmin }: { isAdmin: boolean }) => <p>Feature boxes{isAdmin ? ' to change' : ' to read'}</p>,
}));
vi.mock('./NotificationsPanel', () => ({ NotificationsPanel: () => <p>Notification choices</p> }));

const ADMIN: Profile = {
  user_id: 'u1',
  organization_id: 'o1',
  organization_name: 'Harbourside Plumbing',
  display_name: 'Mere Tawhiri',
  role: 'admin',
};
const STATUS: AdminStatus = {
  paused: false,
  server_paused: false,
  paused_at: null,
  paused_by: null,
  paused_reason: null,
  usage_today: { tesh_drafts: { used: 1, limit: 20 }, quen_imports: { used: 0, limit: 50 } },
};
const CONNECTIONS: Connection[] = [
  { id: 'c1', provider: 'quen', status: 'active', built_in: false, mode: 'live' },
  { id: 'c2', provider: 'tesh', status: 'active', built_in: true, mode: 'mock' },
];

function show(tab: SettingsScreenProps['tab'], changes: Partial<SettingsScreenProps> = {}) {
  const props: SettingsScreenProps = {
    tab,
    me: ADMIN,
    admin: STATUS,
    connections: CONNECTIONS,
    policy: { execution_mode: 'test_outbox', approval_ttl_hours: 24 },
    busy: false,
    canOperate: true,
    onSignOut: vi.fn(),
    onTour: vi.fn(),
    onPause: vi.fn(),
    onResume: vi.fn(),
    onTest: vi.fn(),
    onRevoke: vi.fn(),
    onReactivate: vi.fn(),
    ...changes,
  };
  return render(<SettingsScreen {...props} />);
}

/** Each row as its heading, its sentence and its content's text. */
function rows() {
  return screen.getAllByRole('region').map((row) => {
    const heading = within(row).getByRole('heading', { level: 2 });
    return { id: heading.id, title: heading.textContent, about: heading.nextElementSibling?.textContent, row };
  });
}

describe('SettingsScreen: headings', () => {
  test.each<[SettingsScreenProps['tab'], string, string]>([
    ['settings', 'Your business', 'Your details, your look and who hears about each call.'],
    ['features', 'Features', 'What is switched on, and notifications on this phone.'],
    ['safety', 'Safety', 'The pause switch, connected apps and the rules ZAVO ONE always keeps.'],
  ])('%s: the page title and its subline', (tab, title, subline) => {
    show(tab);
    const heading = screen.getByRole('heading', { level: 1 });
    expect(heading).toHaveTextContent(title);
    expect(heading.closest('.title-row')).not.toBeNull();
    expect(heading.nextElementSibling).toHaveClass('subline');
    expect(heading.nextElementSibling).toHaveTextContent(subline);
  });

  test.each<[SettingsScreenProps['tab'], [string, string, string][]]>([
    [
      'settings',
      [
        ['s-account', 'You', 'Signed in to Harbourside Plumbing.'],
        [
          's-business',
          'Your business',
          'What you do, where, your hours and your GST. Your receptionist and your team work from these.',
        ],
        ['s-brand', 'Brand kit', 'Your colours, fonts, logo and photos. Every post and design your team makes uses them.'],
        ['s-summaries', 'Call summaries', 'Who gets an email summary after each call, and when.'],
      ],
    ],
    [
      'features',
      [
        [
          's-features',
          'Features',
          "Turn ZAVO ONE's features on or off for Harbourside Plumbing. Everything stays a draft for you to approve.",
        ],
        ['s-notify', 'Phone notifications', 'On this phone: when something needs your OK, or a caller wants a call back.'],
      ],
    ],
    [
      'safety',
      [
        [
          's-apps',
          'Connected apps',
          'The phone and the office are part of ZAVO ONE. Each person uses them with their own ZAVO ONE sign-in.',
        ],
        [
          's-pause',
          'If something goes wrong',
          "Pause everything at once: no new calls checked, drafts or approvals until you resume. Nothing is lost. Also shows today's limits.",
        ],
        ['s-rules', 'What ZAVO ONE may do', 'These rules are built into ZAVO ONE. Settings here cannot loosen them.'],
        ['s-internal', 'Admin tools', 'For admins only. Also the Security tests tab above.'],
      ],
    ],
  ])('%s: its rows in order, each named by its heading', async (tab, expected) => {
    show(tab);
    await screen.findAllByRole('region');
    expect(rows().map(({ id, title, about }) => [id, title, about])).toEqual(expected);
    for (const { row, title } of rows()) {
      expect(row.tagName).toBe('SECTION');
      expect(row).toHaveClass('settings-row');
      expect(screen.getByRole('region', { name: title ?? '' })).toBe(row);
      expect(row.querySelector(':scope > .settings-label > h2')).not.toBeNull();
      expect(row.querySelector(':scope > .settings-content')).not.toBeNull();
    }
  });
});

describe('SettingsScreen: what each row holds', () => {
  test('the business page hands the account, the role and the actions to its panels', async () => {
    show('settings');
    expect(await screen.findByText('Brand kit to change')).toBeInTheDocument();
    expect(await screen.findByText('Summaries to change')).toBeInTheDocument();
    const account = screen.getByRole('region', { name: 'You' });
    expect(account).toHaveTextContent('Account of Mere Tawhiri, with a tour, with sign-out');
    expect(screen.getByRole('region', { name: 'Your business' })).toHaveTextContent('Business form to change');
  });

  test('for an approver every panel is shown to read', async () => {
    show('settings', { me: { ...ADMIN, role: 'approver' } });
    expect(await screen.findByText('Brand kit to read')).toBeInTheDocument();
    expect(await screen.findByText('Summaries to read')).toBeInTheDocument();
    expect(screen.getByText('Business form to read')).toBeInTheDocument();
  });

  test('the features page holds the feature boxes and the notification choices', () => {
    show('features', { me: { ...ADMIN, role: 'operator' } });
    expect(screen.getByRole('region', { name: 'Features' })).toHaveTextContent('Feature boxes to read');
    expect(screen.getByRole('region', { name: 'Phone notifications' })).toHaveTextContent('Notification choices');
  });

  test('the safety page: one block a connection, the pause switch, the rules and the admin link', () => {
    show('safety');
    const apps = screen.getByRole('region', { name: 'Connected apps' });
    expect([...apps.querySelectorAll('.settings-conn strong')].map((name) => name.textContent)).toEqual(['Phone', 'Office']);
    const pause = screen.getByRole('region', { name: 'If something goes wrong' });
    expect(within(pause).getByRole('heading', { level: 3 })).toHaveTextContent('This business is running');
    expect(within(pause).getByRole('button', { name: 'Pause this business' })).toBeInTheDocument();
    expect(within(screen.getByRole('region', { name: 'What ZAVO ONE may do' })).getAllByRole('listitem')).toHaveLength(6);
    const tools = screen.getByRole('region', { name: 'Admin tools' });
    const link = within(tools).getByRole('link', { name: 'Security tests (Beta)' });
    expect(link).toHaveAttribute('href', '#redteam');
    expect(link.parentElement).toHaveTextContent('Security tests (Beta) Authorised tests of systems your business owns.');
  });

  test.each(['approver', 'operator', 'viewer'])('%s: no admin tools and no pause controls', (role) => {
    show('safety', { me: { ...ADMIN, role } });
    expect(screen.queryByRole('region', { name: 'Admin tools' })).toBeNull();
    expect(screen.queryByRole('link')).toBeNull();
    expect(screen.getByText('Only an admin can pause or resume.')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: /Revoke|Reactivate/ })).toBeNull();
  });
});
