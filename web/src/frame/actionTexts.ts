import type { Approval, ExecuteReply, Provider, Workflow } from '../api';
import { approvalHeadline } from '../shared/approvalHeadline';
import { countOf } from '../shared/plural';
import { workflowSummary } from '../shared/workflowSummary';

export function draftedText(workflow: Workflow): string {
  return `Asked the office for ${countOf(workflow.steps?.length ?? 0, 'draft')}. ${workflowSummary(workflow)} Nothing is sent.`;
}

export function approvedText(approval: Approval): string {
  if (approval.action) {
    return `Approved starting ${approvalHeadline(approval).what}. Nothing starts until someone presses Run.`;
  }
  return `Approved the follow-up to ${approval.draft?.contact_name || 'the caller'}. Not sent.`;
}

export function executedText(reply: ExecuteReply): string {
  const execution = reply.execution;
  if (execution?.mode !== 'live') return 'Done inside ZAVO ONE. Nothing was sent.';
  if (execution.status === 'started') return 'Calling started.';
  return `Calling did not start: ${execution.error || 'no reason given'}.`;
}

export function connectionTestText(ok: boolean): string {
  return ok ? 'Connection works.' : 'Connection failed.';
}

export function revokedText(provider: Provider): string {
  return `${provider === 'quen' ? 'Phone' : 'Office'} revoked. ZAVO ONE will not use it until reactivated.`;
}
