import type { Approval } from '../../api';

/** The sort key of an approval: its draft's priority score, or -1 so requests and unprioritised drafts go last. */
export function draftScore(approval: Pick<Approval, 'draft'>): number {
  return approval.draft?.priority?.score ?? -1;
}

/** Hottest first; the sort is stable, so equal scores keep the frame's order. */
export function inReviewOrder(approvals: readonly Approval[]): Approval[] {
  return [...approvals].sort((a, b) => draftScore(b) - draftScore(a));
}

/** Whether the approval asks to start something rather than to send a follow-up. */
export function isRequest(approval: Pick<Approval, 'action'>): boolean {
  return Boolean(approval.action);
}
