import type { Approval } from '../../api';

/** Waiting for a decision. */
export function isOpen(approval: Pick<Approval, 'status'>): boolean {
  return approval.status === 'pending';
}

/** Approved and not run yet: it may be run once. */
export function isRunnable(approval: Pick<Approval, 'status' | 'execution'>): boolean {
  return approval.status === 'approved' && !approval.execution;
}

/** Approved, whether or not it has been run since. */
export function wasApproved(approval: Pick<Approval, 'status'>): boolean {
  return approval.status === 'approved' || approval.status === 'consumed';
}
