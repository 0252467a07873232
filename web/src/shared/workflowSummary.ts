import type { Workflow } from '../api';

const STATE_TEXTS: Record<string, string> = {
  waiting_for_tesh: 'Your team is writing drafts',
  retryable: 'Some requests for drafts failed and will be retried',
  awaiting_review: 'Drafts ready for review',
  completed_with_failures: 'Done, but some drafts could not be written',
  failed: 'These drafts could not be written',
  completed_no_candidates: 'Nothing needed a draft',
  running: 'Starting',
};

const NEEDS_ATTENTION = new Set(['waiting_for_tesh', 'retryable', 'completed_with_failures', 'failed']);

export function workflowStateText(state: string): string {
  return Object.hasOwn(STATE_TEXTS, state) ? STATE_TEXTS[state] : state;
}

export function workflowNeedsAttention(workflow: Pick<Workflow, 'state'>): boolean {
  return NEEDS_ATTENTION.has(workflow.state);
}

/** One sentence on a drafting request: its state, then how its drafts stand. */
export function workflowSummary(workflow: { state: string; step_counts?: Workflow['step_counts'] | null }): string {
  const counts = workflow.step_counts ?? {};
  const done = counts.done ?? 0;
  const writing = (counts.submitted ?? 0) + (counts.pending ?? 0);
  const retryable = counts.retryable ?? 0;
  const failed = counts.failed ?? 0;
  const details: string[] = [];
  if (done > 0) details.push(`${done} ready`);
  if ((counts.submitted ?? 0) > 0 || (counts.pending ?? 0) > 0) details.push(`${writing} being written`);
  if (retryable > 0) details.push(`${retryable} to retry`);
  if (failed > 0) details.push(`${failed} failed`);
  const text = workflowStateText(workflow.state);
  return details.length > 0 ? `${text} (${details.join(', ')}).` : `${text}.`;
}
