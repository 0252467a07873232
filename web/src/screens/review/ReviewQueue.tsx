import { useEffect, useId, useRef, type KeyboardEvent } from 'react';
import type { Approval } from '../../api';
import { approvalHeadline } from '../../shared/approvalHeadline';
import { PriorityBadge } from '../../shared/PriorityBadge';
import { isRequest } from './reviewOrder';

export interface ReviewQueueProps {
  /** The kept approvals, in review order. */
  approvals: readonly Approval[];
  currentId: string;
  /** A click on an item. */
  onPick: (approval: Approval) => void;
  /** An arrow, Home or End key inside the list. */
  onMove: (approval: Approval) => void;
}

function targetOfKey(key: string, approvals: readonly Approval[], index: number): Approval | undefined {
  switch (key) {
    case 'ArrowDown':
      return approvals[index + 1];
    case 'ArrowUp':
      return approvals[index - 1];
    case 'Home':
      return approvals[0];
    case 'End':
      return approvals[approvals.length - 1];
    default:
      return undefined;
  }
}

/** The list box of drafts and requests; the current one is its active option. */
export function ReviewQueue({ approvals, currentId, onPick, onMove }: ReviewQueueProps) {
  const idBase = useId();
  const optionId = (approval: Pick<Approval, 'id'>) => `${idBase}-${approval.id}`;
  const selected = useRef<HTMLLIElement | null>(null);

  useEffect(() => {
    // jsdom has no scrollIntoView; browsers all do.
    selected.current?.scrollIntoView?.({ block: 'nearest' });
  }, [currentId]);

  const onKeyDown = (event: KeyboardEvent) => {
    const index = approvals.findIndex((approval) => approval.id === currentId);
    const target = targetOfKey(event.key, approvals, index);
    if (!target) return;
    event.preventDefault();
    onMove(target);
  };

  return (
    <ul
      className="review-queue"
      role="listbox"
      aria-label="Drafts"
      tabIndex={0}
      aria-activedescendant={optionId({ id: currentId })}
      onKeyDown={onKeyDown}
    >
      {approvals.map((approval) => {
        const headline = approvalHeadline(approval);
        const isCurrent = approval.id === currentId;
        return (
          <li
            key={approval.id}
            ref={isCurrent ? selected : undefined}
            id={optionId(approval)}
            role="option"
            aria-selected={isCurrent}
            className="review-item"
            onClick={() => onPick(approval)}
          >
            <span className="who">{headline.who}</span>
            {isRequest(approval) ? (
              <span className="muted small">Request</span>
            ) : (
              <PriorityBadge priority={approval.draft?.priority} />
            )}
            <span className="review-subj">{headline.what}</span>
          </li>
        );
      })}
    </ul>
  );
}
