import { describe, expect, test, vi } from 'vitest';
import { frameCommands, type CommandTargets } from './commands';
import { commandMatches } from '../screens/command/commandMatches';
import { rolesOf } from './roles';

function targets(role: string, features: CommandTargets['features'] = null) {
  return {
    roles: rolesOf(role as never),
    features,
    navigate: vi.fn(),
    importCalls: vi.fn(),
    replayTour: vi.fn(),
    openShortcuts: vi.fn(),
    signOut: vi.fn(),
  };
}

const byId = (list: ReturnType<typeof frameCommands>, id: string) => {
  const found = list.find((command) => command.id === id);
  if (!found) throw new Error(`no command ${id}`);
  return found;
};

describe('the command list', () => {
  test('an admin gets Start, every page and Help, in that order', () => {
    const list = frameCommands(targets('admin'));
    expect(list.map((command) => `${command.group}|${command.id}|${command.label}|${command.hint ?? ''}`)).toEqual([
      'Start|new-quote|New quote|',
      'Start|new-invoice|New invoice|',
      'Start|new-email|New email or reply|',
      'Start|import|Check for new calls|',
      'Go to|go-today|Today|G T',
      'Go to|go-approve|Approvals: Waiting|G A',
      'Go to|go-review|Approvals: Follow-ups and requests|',
      'Go to|go-calls|Calls|G C',
      'Go to|go-bookings|Calls: Bookings|',
      'Go to|go-quen|Calls: Receptionist|',
      'Go to|go-practice|Calls: Practice call|',
      'Go to|go-office|Your team: Office|G Y',
      'Go to|go-tesh|Your team: Team members|',
      'Go to|go-settings|Settings: Business|G S',
      'Go to|go-features|Settings: Features|',
      'Go to|go-safety|Settings: Safety|',
      'Go to|go-plan|Settings: Plan|',
      'Go to|go-activity|Settings: Activity|',
      'Go to|go-redteam|Settings: Security tests|',
      'Go to|go-core|Ask ZAVO|',
      'Help|tour|Take the tour|',
      'Help|shortcuts|Keyboard shortcuts|?',
      'Help|sign-out|Sign out|',
    ]);
  });

  test.each([
    ['admin', true, true],
    ['approver', true, false],
    ['operator', true, false],
    ['viewer', false, false],
    ['someone', false, false],
  ])('a %s: Start group %s, Security tests %s', (role, start, securityTests) => {
    const list = frameCommands(targets(role));
    expect(list.some((command) => command.group === 'Start')).toBe(start);
    expect(list.some((command) => command.id === 'go-redteam')).toBe(securityTests);
    expect(list.filter((command) => command.group === 'Help')).toHaveLength(3);
  });

  test.each([
    [{ posts: false, designs: false }, []],
    [{ posts: true, designs: false }, ['new-post']],
    [{ posts: false, designs: true }, ['new-design']],
    [{ posts: true, designs: true }, ['new-post', 'new-design']],
  ])('office features %o add %j before the import', (features, extra) => {
    const start = frameCommands(targets('operator', features)).filter((command) => command.group === 'Start');
    expect(start.map((command) => command.id)).toEqual(['new-quote', 'new-invoice', 'new-email', ...extra, 'import']);
  });

  test.each([
    ['new-quote', ['office', 'quote']],
    ['new-invoice', ['office', 'invoice']],
    ['new-email', ['office', 'email']],
    ['new-post', ['office', 'post']],
    ['new-design', ['office', 'design']],
    ['go-approve', ['approve']],
    ['go-core', ['core']],
  ])('%s goes to %j', (id, call) => {
    const frame = targets('admin', { posts: true, designs: true });
    byId(frameCommands(frame), id).run();
    expect(frame.navigate.mock.calls).toEqual([call]);
  });

  test.each([
    ['import', 'importCalls'],
    ['tour', 'replayTour'],
    ['shortcuts', 'openShortcuts'],
    ['sign-out', 'signOut'],
  ] as const)('%s runs %s', (id, handler) => {
    const frame = targets('admin');
    byId(frameCommands(frame), id).run();
    expect(frame[handler]).toHaveBeenCalledTimes(1);
    expect(frame.navigate).not.toHaveBeenCalled();
  });

  test('icons and keywords: a page has its title, tab and keywords; jobs and help have their own', () => {
    const list = frameCommands(targets('admin'));
    expect(byId(list, 'go-approve')).toMatchObject({ icon: 'approve', keywords: 'Approvals Waiting approve reject ok swipe drafts' });
    expect(byId(list, 'new-invoice')).toMatchObject({ icon: 'plus', keywords: 'bill charge' });
    expect(byId(list, 'import')).toMatchObject({ icon: 'refresh', keywords: 'import sync' });
    expect(byId(list, 'tour')).toMatchObject({ icon: 'tour', keywords: 'welcome guide help start' });
    expect(byId(list, 'shortcuts')).toMatchObject({ icon: 'keyboard' });
    expect(byId(list, 'sign-out')).toMatchObject({ icon: 'settings', keywords: 'log out leave' });
  });
});

describe('the words owners type find the page', () => {
  test.each<[string, string[]]>([
    ['opening hours', ['go-quen', 'go-settings']],
    ['holiday', ['go-settings']],
    ['phone line', ['go-quen']],
    ['greeting', ['go-quen']],
    ['prices', ['go-quen']],
    ['campaign', ['go-quen']],
    ['upgrade', ['go-plan']],
    ['theme', ['go-settings']],
  ])('%j', (query, pages) => {
    const found = frameCommands(targets('admin'))
      .filter((command) => command.id.startsWith('go-') && commandMatches(command, query))
      .map((command) => command.id);
    expect(found).toEqual(pages);
  });
});
