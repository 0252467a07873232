import type { Verdict } from './pendingDecision';
import type { StackItem } from './stackItems';
import { useSettled } from './useSettled';

export interface DecisionButtonsProps {
  item: StackItem;
  onDecide: (verdict: Verdict) => void;
}

/** The buttons under the card, for people who may decide. Mount one per item, so each card settles anew. */
export function DecisionButtons({ item, onDecide }: DecisionButtonsProps) {
  const settled = useSettled();
  // aria-disabled rather than disabled: the buttons keep their look for the short moment they wait.
  const unsettled = settled ? undefined : true;
  const press = (action: () => void) => () => {
    if (settled) action();
  };
  return (
    <div className="approvals-stack-buttons">
      <button type="button" aria-disabled={unsettled} onClick={press(() => onDecide('reject'))}>
        Reject
      </button>
      <button type="button" aria-disabled={unsettled} onClick={press(() => item.edit())}>
        Edit
      </button>
      <button
        type="button"
        className="primary"
        aria-disabled={unsettled}
        disabled={item.held !== null}
        onClick={press(() => onDecide('approve'))}
      >
        Approve
      </button>
    </div>
  );
}
