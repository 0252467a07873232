import { api, type Approval, type Provider, type Workflow } from '../api';
import { importSummary } from '../screens/calls/importSummary';
import { workflowSummary } from '../shared/workflowSummary';
import { approvedText, connectionTestText, draftedText, executedText, revokedText } from './actionTexts';
import { TOUCHES } from './sharedParts';
import type { RunAction } from './useActionRunner';

/** A fresh key for each press of a drafting button, so the server can spot a repeated request. */
export function newIdempotencyKey(): string {
  if (typeof crypto.randomUUID === 'function') return crypto.randomUUID();
  // Pages served over plain HTTP from another host have no randomUUID; build a version 4 UUID by hand.
  const bytes = crypto.getRandomValues(new Uint8Array(16));
  bytes[6] = (bytes[6] & 0x0f) | 0x40;
  bytes[8] = (bytes[8] & 0x3f) | 0x80;
  const hex = [...bytes].map((byte) => byte.toString(16).padStart(2, '0')).join('');
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}

/** The frame's actions, each with its label, the shared data it touches and its success text. */
export function frameActions(runAction: RunAction) {
  return {
    importCalls: () => runAction('Import', TOUCHES.importCalls, async () => importSummary(await api.syncQuen())),
    draftFollowUps: () =>
      runAction('Drafting', TOUCHES.draftFollowUps, async () =>
        draftedText(await api.draftFollowUps(newIdempotencyKey())),
      ),
    approve: (approval: Approval) =>
      runAction('Approve', TOUCHES.decideApproval, async () => {
        await api.approve(approval.id, approval.action_digest);
        return approvedText(approval);
      }),
    reject: (approval: Approval) =>
      runAction('Reject', TOUCHES.decideApproval, async () => {
        await api.reject(approval.id);
        return 'Rejected.';
      }),
    execute: (approval: Approval) =>
      runAction('Run', TOUCHES.runApproval, async () => executedText(await api.execute(approval.id))),
    refresh: () => runAction('Refresh', TOUCHES.everything, async () => 'Up to date.'),
    pause: (reason: string) =>
      runAction('Pause', TOUCHES.pauseOrResume, async () => {
        await api.pause(reason);
        return 'Paused. No new work or actions.';
      }),
    resume: () =>
      runAction('Resume', TOUCHES.pauseOrResume, async () => {
        await api.resume();
        return 'Resumed.';
      }),
    testConnection: (provider: Provider) =>
      runAction('Test', TOUCHES.connection, async () =>
        connectionTestText((await api.testConnection(provider)).ok === true),
      ),
    revokeConnection: (provider: Provider) =>
      runAction('Revoke', TOUCHES.connection, async () => {
        await api.revokeConnection(provider);
        return revokedText(provider);
      }),
    reactivateConnection: (provider: Provider) =>
      runAction('Reactivate', TOUCHES.connection, async () => {
        await api.reactivateConnection(provider);
        return 'Reactivated.';
      }),
    checkDraftRequest: (workflow: Workflow, force: boolean) =>
      runAction('Checking the office', TOUCHES.resumeWorkflow, async () =>
        workflowSummary(await api.resumeWorkflow(workflow.id, force)),
      ),
  };
}

export type FrameActions = ReturnType<typeof frameActions>;
