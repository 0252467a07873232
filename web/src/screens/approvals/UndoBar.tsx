import { useEffect, useRef } from 'react';
import type { Decision } from './pendingDecision';

/** The line that takes a decision back while it is still waiting to be sent. */
export function UndoBar({ decision, onUndo }: { decision: Decision; onUndo: () => void }) {
  const undo = useRef<HTMLButtonElement>(null);
  // Focus leaves the decided card for Undo, so a second press of the same key cannot decide the next card.
  useEffect(() => undo.current?.focus(), [decision]);
  const done = decision.verdict === 'approve' ? 'Approved' : 'Rejected';
  return (
    <div className="undo-bar" role="status">
      <span>{`${done} ${decision.item.label}.`}</span>
      <button ref={undo} type="button" onClick={onUndo}>
        Undo
      </button>
    </div>
  );
}
