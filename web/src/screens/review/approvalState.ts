import type { Approval } from '../../api';

/** Waiting for a decision. */
export function isOpen(approval: Pick<Approval, 'status'>): boolean {
  return approval.status === 'pending';
}

/** Approved and not run yet: it may be run once. */
export function isRunnable(approval: Pick<Approval, 'status' | 'execution'>): boolean {
  return approval.status === 'approved' && !approval.execution;
}
