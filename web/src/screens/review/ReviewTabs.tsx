import { useRef, type KeyboardEvent } from 'react';
import type { Approval } from '../../api';
import { REVIEW_FILTERS, type ReviewFilterId } from './reviewFilters';

export const REVIEW_VIEW_ID = 'review-view';

export function reviewTabId(filter: ReviewFilterId): string {
  return `review-tab-${filter}`;
}

export interface ReviewTabsProps {
  approvals: readonly Approval[];
  filter: ReviewFilterId;
  onChoose: (filter: ReviewFilterId) => void;
}

/** One tab per list, each with how many of all approvals it keeps. */
export function ReviewTabs({ approvals, filter, onChoose }: ReviewTabsProps) {
  const tabButtons = useRef<(HTMLButtonElement | null)[]>([]);

  const moveWithArrows = (event: KeyboardEvent, index: number) => {
    const step = event.key === 'ArrowRight' ? 1 : event.key === 'ArrowLeft' ? -1 : 0;
    if (step === 0) return;
    event.preventDefault();
    const nextIndex = (index + step + REVIEW_FILTERS.length) % REVIEW_FILTERS.length;
    onChoose(REVIEW_FILTERS[nextIndex].id);
    tabButtons.current[nextIndex]?.focus();
  };

  return (
    <div className="tabs" role="tablist" aria-label="Which drafts">
      {REVIEW_FILTERS.map((entry, index) => (
        <button
          key={entry.id}
          ref={(element) => {
            tabButtons.current[index] = element;
          }}
          type="button"
          role="tab"
          id={reviewTabId(entry.id)}
          aria-selected={filter === entry.id}
          aria-controls={REVIEW_VIEW_ID}
          tabIndex={filter === entry.id ? 0 : -1}
          onClick={() => onChoose(entry.id)}
          onKeyDown={(event) => moveWithArrows(event, index)}
        >
          {entry.label} <span className="n">{approvals.filter(entry.keeps).length}</span>
        </button>
      ))}
    </div>
  );
}
