import type { OfficeFeatures } from '../api';
import type { Command } from '../screens/command/commandMatches';
import { PAGES, SECTIONS, type Page, type PageId } from './pages';
import type { Roles } from './roles';

export interface CommandTargets {
  roles: Roles;
  features: Pick<OfficeFeatures, 'posts' | 'designs'> | null;
  navigate: (page: PageId, arg?: string | null) => void;
  importCalls: () => void;
  replayTour: () => void;
  openShortcuts: () => void;
  signOut: () => void;
}

function startCommands({ features, navigate, importCalls }: CommandTargets): Command[] {
  const office = (id: string, label: string, keywords: string, arg: string): Command => ({
    id,
    label,
    group: 'Start',
    icon: 'plus',
    keywords,
    run: () => navigate('office', arg),
  });
  return [
    office('new-quote', 'New quote', 'price estimate job', 'quote'),
    office('new-invoice', 'New invoice', 'bill charge', 'invoice'),
    office('new-email', 'New email or reply', 'message letter answer', 'email'),
    ...(features?.posts ? [office('new-post', 'New social post', 'instagram facebook linkedin', 'post')] : []),
    ...(features?.designs ? [office('new-design', 'New design', 'flyer graphic slides poster', 'design')] : []),
    { id: 'import', label: 'Check for new calls', group: 'Start', icon: 'refresh', keywords: 'import sync', run: importCalls },
  ];
}

function goCommand(page: Page, navigate: CommandTargets['navigate']): Command {
  const section = SECTIONS.find((entry) => entry.id === page.section);
  return {
    id: `go-${page.id}`,
    label: section && section.label !== page.tab ? `${section.label}: ${page.tab}` : page.title,
    group: 'Go to',
    icon: page.icon,
    keywords: [page.title, page.tab, page.keywords].join(' '),
    hint: section?.home === page.id ? `G ${section.key.toUpperCase()}` : undefined,
    run: () => navigate(page.id),
  };
}

/** The command box's list for this user: jobs to start, every page they may open, and help. */
export function frameCommands(targets: CommandTargets): Command[] {
  const { roles, navigate } = targets;
  return [
    ...(roles.canOperate ? startCommands(targets) : []),
    ...PAGES.filter((page) => roles.isAdmin || !page.adminOnly).map((page) => goCommand(page, navigate)),
    {
      id: 'tour',
      label: 'Take the tour',
      group: 'Help',
      icon: 'tour',
      keywords: 'welcome guide help start',
      run: targets.replayTour,
    },
    { id: 'shortcuts', label: 'Keyboard shortcuts', group: 'Help', icon: 'keyboard', hint: '?', run: targets.openShortcuts },
    { id: 'sign-out', label: 'Sign out', group: 'Help', icon: 'settings', keywords: 'log out leave', run: targets.signOut },
  ];
}
