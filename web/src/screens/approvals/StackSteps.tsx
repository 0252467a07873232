interface StackStepsProps {
  shown: number;
  count: number;
  onMove: (index: number) => void;
}

/** For people who only read: the reading line, and a way through the stack one card at a time. */
export function StackSteps({ shown, count, onMove }: StackStepsProps) {
  // aria-disabled keeps focus on a button that reaches the end, where disabled would drop it.
  const step = (to: number) => ({
    'aria-disabled': to < 0 || to >= count ? true : undefined,
    onClick: () => {
      if (to >= 0 && to < count) onMove(to);
    },
  });
  return (
    <div className="approvals-stack-steps-row">
      <p className="muted approvals-stack-reading">An approver decides. You can still read each one.</p>
      {count > 1 && (
        <nav className="approvals-stack-steps" aria-label="Move through the waiting items">
          <button type="button" {...step(shown - 1)}>
            Previous
          </button>
          <span className="num" aria-live="polite">{`${shown + 1} of ${count}`}</span>
          <button type="button" {...step(shown + 1)}>
            Next
          </button>
        </nav>
      )}
    </div>
  );
}
