import type { Approval } from '../../api';

export type ReviewFilterId = 'open' | 'approved' | 'done' | 'all';

export interface ReviewFilter {
  id: ReviewFilterId;
  label: string;
  keeps: (approval: Pick<Approval, 'status'>) => boolean;
}

const DONE_STATUSES = new Set(['consumed', 'rejected', 'expired']);

/** The lists of the page, in the order of its tabs; the first is the one shown at start. */
export const REVIEW_FILTERS: readonly ReviewFilter[] = [
  { id: 'open', label: 'To review', keeps: (approval) => approval.status === 'pending' },
  { id: 'approved', label: 'Approved, not run', keeps: (approval) => approval.status === 'approved' },
  { id: 'done', label: 'Done', keeps: (approval) => DONE_STATUSES.has(approval.status) },
  { id: 'all', label: 'All', keeps: () => true },
];

export function filterKeeps(id: ReviewFilterId, approval: Pick<Approval, 'status'>): boolean {
  return REVIEW_FILTERS.find((filter) => filter.id === id)?.keeps(approval) ?? false;
}
