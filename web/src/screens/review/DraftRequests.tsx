import type { Workflow } from '../../api';
import { formatDateTime } from '../../shared/format';
import { workflowSummary } from '../../shared/workflowSummary';

const SHOWN = 3;

export interface DraftRequestsProps {
  workflows: Workflow[];
  canOperate: boolean;
  busy: boolean;
  onResume: (workflow: Workflow, force: boolean) => void;
}

function stepLine(step: Workflow['steps'][number]): string {
  const contact = step.call?.contact_name ? ` (${step.call.contact_name})` : '';
  let line = `Call #${step.call?.quen_call_id ?? ''}${contact}: ${step.last_error ?? ''}`;
  if (step.state === 'retryable' && step.next_attempt_at) {
    line += ` Attempt ${step.attempts} of ${step.max_attempts}; next try after ${formatDateTime(step.next_attempt_at)}.`;
  }
  return line;
}

/** The latest requests to the office for follow-up drafts, with what went wrong and a way to check again. */
export function DraftRequests({ workflows, canOperate, busy, onResume }: DraftRequestsProps) {
  const shown = workflows.filter((workflow) => workflow.state !== 'completed_no_candidates').slice(0, SHOWN);
  if (shown.length === 0) return null;
  return (
    <div className="review-draft-requests stack">
      {shown.map((workflow) => {
        const checkable = workflow.state === 'waiting_for_tesh' || workflow.state === 'retryable';
        const troubled = (workflow.steps ?? []).filter((step) => step.state === 'failed' || step.state === 'retryable');
        return (
          <section key={workflow.id} className="notice draft-request" role="note" aria-label="Draft requests">
            <p>
              <strong>{workflowSummary(workflow)}</strong>
            </p>
            <p className="small">{`Requested ${formatDateTime(workflow.created_at)}`}</p>
            {checkable && (
              <div className="title-actions">
                <button type="button" disabled={!canOperate || busy} onClick={() => onResume(workflow, false)}>
                  Check again
                </button>
                {workflow.state === 'retryable' && (
                  <button type="button" disabled={!canOperate || busy} onClick={() => onResume(workflow, true)}>
                    Retry now
                  </button>
                )}
              </div>
            )}
            {troubled.length > 0 && (
              <ul className="small">
                {troubled.map((step) => (
                  <li key={step.id}>{stepLine(step)}</li>
                ))}
              </ul>
            )}
          </section>
        );
      })}
    </div>
  );
}
