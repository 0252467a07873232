import type { Approval, Connection, OfficeDraft, Provider } from '../api';

/** What waits for the user: pending approvals plus office drafts not yet decided. */
export function waitingCount(approvals: readonly Approval[], officeDraftCount: number): number {
  return approvals.filter((approval) => approval.status === 'pending').length + officeDraftCount;
}

export function countOfficeDrafts(drafts: readonly Pick<OfficeDraft, 'status'>[]): number {
  return drafts.filter((draft) => draft.status === 'draft').length;
}

export function connectionOf(connections: readonly Connection[], provider: Provider): Connection | null {
  return connections.find((connection) => connection.provider === provider) ?? null;
}
