import type { Verdict } from './pendingDecision';
import type { StackItem } from './stackItems';

export interface DecisionButtonsProps {
  item: StackItem;
  canDecide: boolean;
  onDecide: (verdict: Verdict) => void;
}

/** The buttons under the card; people who may not decide get a reading line instead. */
export function DecisionButtons({ item, canDecide, onDecide }: DecisionButtonsProps) {
  if (!canDecide) return <p className="muted approvals-stack-reading">An approver decides. You can still read each one.</p>;
  return (
    <div className="approvals-stack-buttons">
      <button type="button" onClick={() => onDecide('reject')}>
        Reject
      </button>
      <button type="button" onClick={() => item.edit()}>
        Edit
      </button>
      <button type="button" className="primary" disabled={item.held !== null} onClick={() => onDecide('approve')}>
        Approve
      </button>
    </div>
  );
}
