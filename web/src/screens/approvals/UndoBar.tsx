import type { Decision } from './pendingDecision';

/** The line that takes a decision back while it is still waiting to be sent. */
export function UndoBar({ decision, onUndo }: { decision: Decision; onUndo: () => void }) {
  const done = decision.verdict === 'approve' ? 'Approved' : 'Rejected';
  return (
    <div className="undo-bar" role="status">
      <span>{`${done} ${decision.item.label}.`}</span>
      <button type="button" onClick={onUndo}>
        Undo
      </button>
    </div>
  );
}
