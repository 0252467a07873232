import { useEffect, useLayoutEffect, useRef } from 'react';
import type { Decision } from './pendingDecision';

export interface UndoBarProps {
  decision: Decision;
  onUndo: () => void;
  /** Called when the bar goes away while it holds the focus, so that the page can place it. */
  onLeaveWithFocus: () => void;
}

/** The line that takes a decision back while it is still waiting to be sent. */
export function UndoBar({ decision, onUndo, onLeaveWithFocus }: UndoBarProps) {
  const undo = useRef<HTMLButtonElement>(null);
  // Focus leaves the decided card for Undo, so a second press of the same key cannot decide the next card.
  useEffect(() => undo.current?.focus(), [decision]);
  const leave = useRef(onLeaveWithFocus);
  useLayoutEffect(() => {
    leave.current = onLeaveWithFocus;
  });
  // A layout cleanup runs while the button is still in the page, so it can tell whether it had the focus.
  useLayoutEffect(() => {
    const button = undo.current;
    return () => {
      if (button && button === document.activeElement) leave.current();
    };
  }, []);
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
