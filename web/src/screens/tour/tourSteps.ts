import type { PageId, SectionId } from '../../frame/pages';

export interface TourFlags {
  mac: boolean;
  designs: boolean;
  /** The set-up checklist is on. */
  checklist: boolean;
}

export interface TourStep {
  id: string;
  title: string;
  /** The page the stop opens, if any. */
  page: PageId | null;
  /** The `data-tour` value of the frame element the stop is about, if any. */
  target: SectionId | 'search' | null;
  text: (flags: TourFlags) => string;
}

/** The seven stops of the tour, in order. */
export const TOUR_STEPS: readonly TourStep[] = [
  {
    id: 'welcome',
    title: 'Welcome to ZAVO ONE',
    page: 'today',
    target: null,
    text: ({ checklist }) =>
      `A quick look around: seven stops, about a minute. Skip it any time${
        checklist ? '. The set-up checklist on Today has your next steps' : ''
      }.`,
  },
  {
    id: 'today',
    title: 'Today',
    page: 'today',
    target: 'today',
    text: () => 'What needs you this morning: new calls, drafts waiting for your OK, and what your team did.',
  },
  {
    id: 'approvals',
    title: 'Approvals',
    page: 'approve',
    target: 'approvals',
    text: () => 'Nothing goes out without your OK. Approve, reject or edit each draft here. On a phone, swipe right to approve.',
  },
  {
    id: 'calls',
    title: 'Calls',
    page: 'calls',
    target: 'calls',
    text: () => 'Every call your receptionist takes, with what to do next. Try a practice call any time; nobody is rung.',
  },
  {
    id: 'team',
    title: 'Your team',
    page: 'office',
    target: 'team',
    text: ({ designs }) =>
      `Ask your team for a quote, invoice, email or post and watch them draft it.${
        designs ? ' Designs open in the editor, so you can change anything.' : ''
      } You approve it before it's used.`,
  },
  {
    id: 'search',
    title: 'Find anything',
    page: null,
    target: 'search',
    text: ({ mac }) => `Press ${mac ? 'Cmd K' : 'Ctrl K'} or tap Search to go anywhere, start a quote or ask ZAVO a question.`,
  },
  {
    id: 'settings',
    title: 'Settings',
    page: 'settings',
    target: 'settings',
    text: () => 'Your business, brand, features and the pause switch. You can take this tour again from here or from Help.',
  },
];

export const LAST_TOUR_STOP = TOUR_STEPS.length - 1;
