import type { Approval } from '../../api';
import { TabList } from '../../shared/TabList';
import { REVIEW_FILTERS, type ReviewFilterId } from './reviewFilters';

export const REVIEW_VIEW_ID = 'review-view';

const TAB_ID_PREFIX = 'review-tab';

export function reviewTabId(filter: ReviewFilterId): string {
  return `${TAB_ID_PREFIX}-${filter}`;
}

export interface ReviewTabsProps {
  approvals: readonly Approval[];
  filter: ReviewFilterId;
  onChoose: (filter: ReviewFilterId) => void;
}

/** One tab per list, each with how many of all approvals it keeps. */
export function ReviewTabs({ approvals, filter, onChoose }: ReviewTabsProps) {
  return (
    <TabList
      label="Which drafts"
      idPrefix={TAB_ID_PREFIX}
      panelId={REVIEW_VIEW_ID}
      tabs={REVIEW_FILTERS.map((entry) => ({
        id: entry.id,
        label: (
          <>
            {entry.label} <span className="n">{approvals.filter(entry.keeps).length}</span>
          </>
        ),
      }))}
      selected={filter}
      onChoose={onChoose}
    />
  );
}
