import type { IconName } from '../shared/Icon';

export type PageId =
  | 'today'
  | 'approve'
  | 'review'
  | 'calls'
  | 'bookings'
  | 'quen'
  | 'practice'
  | 'office'
  | 'tesh'
  | 'settings'
  | 'features'
  | 'safety'
  | 'plan'
  | 'activity'
  | 'redteam'
  | 'core';

export type SectionId = 'today' | 'approvals' | 'calls' | 'team' | 'settings';

export interface Page {
  id: PageId;
  tab: string;
  title: string;
  section: SectionId | null;
  icon: IconName;
  keywords: string;
  adminOnly: boolean;
}

export interface Section {
  id: SectionId;
  label: string;
  icon: IconName;
  home: PageId;
  key: string;
}

function page(
  id: PageId,
  tab: string,
  title: string,
  section: SectionId | null,
  icon: IconName,
  keywords: string,
  adminOnly = false,
): Page {
  return { id, tab, title, section, icon, keywords, adminOnly };
}

/** Every page of the console, in the order of the command box's "Go to" group and of the sub-navigation. */
export const PAGES: readonly Page[] = [
  page('today', 'Today', 'Today', 'today', 'today', 'home dashboard morning'),
  page('approve', 'Waiting', 'Approvals', 'approvals', 'approve', 'approve reject ok swipe drafts'),
  page('review', 'Follow-ups and requests', 'Follow-ups and requests', 'approvals', 'review', 'review history decided run'),
  page('calls', 'Calls', 'Calls', 'calls', 'calls', 'phone callers leads'),
  page('bookings', 'Bookings', 'Bookings', 'calls', 'bookings', 'jobs appointments'),
  page('quen', 'Receptionist', 'Receptionist', 'calls', 'quen', 'phone number phone line voice greeting what it may say facts prices opening hours campaign campaigns leads'),
  page('practice', 'Practice call', 'Practice call', 'calls', 'practice', 'test try'),
  page('office', 'Office', 'Office', 'team', 'office', 'quote invoice email post design work'),
  page('tesh', 'Team members', 'Team members', 'team', 'tesh', 'employees missions hire talk'),
  page('settings', 'Business', 'Your business', 'settings', 'settings', 'brand logo colours theme opening hours holiday holidays gst account sign out summaries'),
  page('features', 'Features', 'Features', 'settings', 'settings', 'turn on off notifications'),
  page('safety', 'Safety', 'Safety', 'settings', 'redteam', 'pause connected apps rules limits'),
  page('plan', 'Plan', 'Your plan', 'settings', 'plan', 'billing price subscription upgrade'),
  page('activity', 'Activity', 'Activity', 'settings', 'activity', 'audit log history records'),
  page('redteam', 'Security tests', 'Security tests', 'settings', 'redteam', 'red team beta', true),
  page('core', 'Ask ZAVO', 'Ask ZAVO', null, 'core', 'help question'),
];

/** The five sections, in the order of the sidebar and the tab bar. */
export const SECTIONS: readonly Section[] = [
  { id: 'today', label: 'Today', icon: 'today', home: 'today', key: 't' },
  { id: 'approvals', label: 'Approvals', icon: 'approve', home: 'approve', key: 'a' },
  { id: 'calls', label: 'Calls', icon: 'calls', home: 'calls', key: 'c' },
  { id: 'team', label: 'Your team', icon: 'tesh', home: 'office', key: 'y' },
  { id: 'settings', label: 'Settings', icon: 'settings', home: 'settings', key: 's' },
];

export function isPageId(value: string): value is PageId {
  return PAGES.some((entry) => entry.id === value);
}

export function pageById(id: PageId): Page {
  const found = PAGES.find((entry) => entry.id === id);
  if (!found) throw new Error(`Unknown page ${id}`);
  return found;
}

export function sectionOf(id: PageId): Section | null {
  const { section } = pageById(id);
  return SECTIONS.find((entry) => entry.id === section) ?? null;
}

/** The pages of a section this user may see: admin-only pages are left out for everyone but admins. */
export function sectionPages(section: SectionId, isAdmin: boolean): Page[] {
  return PAGES.filter((entry) => entry.section === section && (isAdmin || !entry.adminOnly));
}

export function sectionByKey(key: string): Section | null {
  return SECTIONS.find((entry) => entry.key === key) ?? null;
}
