import { useEffect, useId, useRef, type KeyboardEvent } from 'react';
import type { Approval } from '../../api';
import { approvalHeadline } from '../../shared/approvalHeadline';
import { PriorityBadge } from '../../shared/PriorityBadge';
import { useWindowedRows, windowRow } from '../../shared/useWindowedRows';
import { WindowBlank } from '../../shared/WindowBlank';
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
  const currentIndex = approvals.findIndex((approval) => approval.id === currentId);
  // The active option stays rendered: the list box's aria-activedescendant names it.
  const rows = useWindowedRows<HTMLUListElement>({
    count: approvals.length,
    estimate: 64,
    scroller: 'self',
    gap: 2,
    keep: [currentIndex],
  });

  useEffect(() => {
    // jsdom has no scrollIntoView; browsers all do.
    selected.current?.scrollIntoView?.({ block: 'nearest' });
  }, [currentId]);

  const onKeyDown = (event: KeyboardEvent) => {
    const target = targetOfKey(event.key, approvals, currentIndex);
    if (!target) return;
    event.preventDefault();
    onMove(target);
  };

  return (
    <ul
      ref={rows.listRef}
      className="review-queue"
      role="listbox"
      aria-label="Drafts"
      tabIndex={0}
      aria-activedescendant={optionId({ id: currentId })}
      onKeyDown={onKeyDown}
    >
      {rows.pieces.map((piece) => {
        if (piece.kind === 'blank') return <WindowBlank key={piece.key} as="li" height={rows.blankHeight(piece)} />;
        const approval = approvals[piece.index];
        const headline = approvalHeadline(approval);
        const isCurrent = approval.id === currentId;
        return (
          <li
            key={approval.id}
            ref={isCurrent ? selected : undefined}
            id={optionId(approval)}
            role="option"
            aria-selected={isCurrent}
            aria-setsize={approvals.length}
            aria-posinset={piece.index + 1}
            {...windowRow(piece.index)}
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
