import type { Approval } from '../../api';
import { formatDateTime } from '../../shared/format';
import { isOpen, isRunnable } from './approvalState';
import type { DecisionProps } from './decisionProps';
import { statusLabel } from './statusLabel';

export interface DecisionBarProps extends DecisionProps {
  approval: Approval;
  /** Running this really starts calling: a campaign while live calling is on. */
  live: boolean;
  /** Show the page's keys beside the buttons. */
  keyHint?: boolean;
}

/** Who decided and when, and why when a reason was given; null while undecided. */
export function decidedLine(
  approval: Pick<Approval, 'status' | 'decided_by' | 'decided_at' | 'decision_reason'>,
): string | null {
  if (isOpen(approval) || !approval.decided_by) return null;
  // A consumed approval was approved first; "Done, not sent" describes the run, not the decision.
  const label = statusLabel(approval.status === 'consumed' ? 'approved' : approval.status);
  const time = formatDateTime(approval.decided_at);
  let line = `${label} by ${approval.decided_by}`;
  if (time) line += `, ${time}`;
  if (approval.decision_reason) line += `. Reason: ${approval.decision_reason}`;
  return line;
}

function KeyHint() {
  return (
    <p className="review-hint small muted">
      <kbd>A</kbd>
      {' approve '}
      <kbd>R</kbd>
      {' reject '}
      <kbd>J</kbd>
      {' '}
      <kbd>K</kbd>
      {' move'}
    </p>
  );
}

/** Approve and Reject while open, the run button once approved, then who decided. */
export function DecisionBar({
  approval,
  canDecide,
  busy,
  executionMode,
  live,
  keyHint = false,
  onApprove,
  onReject,
  onExecute,
}: DecisionBarProps) {
  const decided = decidedLine(approval);
  const runOff = executionMode === 'disabled';
  const cannotRun = !canDecide || busy || !onExecute;
  const run = () => onExecute?.(approval);
  return (
    <>
      {isOpen(approval) && (
        <div className="review-decide">
          <button
            type="button"
            className="primary"
            disabled={!canDecide || busy}
            aria-keyshortcuts="a"
            onClick={() => onApprove(approval)}
          >
            Approve
          </button>
          <button type="button" disabled={!canDecide || busy} aria-keyshortcuts="r" onClick={() => onReject(approval)}>
            Reject
          </button>
          <p className="muted small">
            {canDecide
              ? 'Approving records your decision. Nothing runs until someone presses Run.'
              : 'Only an approver or admin can decide.'}
          </p>
          {keyHint && canDecide && <KeyHint />}
        </div>
      )}
      {isRunnable(approval) &&
        (live ? (
          <div className="review-decide">
            <button type="button" className="primary" disabled={cannotRun} onClick={run}>
              Start calling now
            </button>
            <p className="muted small">Runs once. ZAVO ONE checks the campaign again first; if it changed, ask again.</p>
          </div>
        ) : (
          <div className="review-decide">
            <button type="button" className="primary" disabled={cannotRun || runOff} onClick={run}>
              Run inside ZAVO ONE
            </button>
            <p className="muted small">
              {runOff
                ? 'Running approved actions is turned off on this server.'
                : 'Runs once, after every rule is checked again. It stays inside ZAVO ONE: nothing is sent.'}
            </p>
          </div>
        ))}
      {decided && <p className="review-decided muted">{decided}</p>}
    </>
  );
}
