import { useState } from 'react';
import type { Approval, Workflow } from '../../api';
import { NoApprovals, NothingKept } from './ReviewEmpty';
import { ReviewDetail } from './ReviewDetail';
import { filterKeeps, type ReviewFilterId } from './reviewFilters';
import type { ReviewKeyCommand } from './reviewKeys';
import { inReviewOrder } from './reviewOrder';
import { ReviewQueue } from './ReviewQueue';
import { REVIEW_VIEW_ID, ReviewTabs, reviewTabId } from './ReviewTabs';
import { FIRST_VIEW, followRoute } from './reviewView';
import { useReviewKeys } from './useReviewKeys';
import { DraftRequests } from './DraftRequests';
import { workflowNeedsAttention } from '../../shared/workflowSummary';
import './Review.css';

export interface ReviewScreenProps {
  approvals: Approval[];
  workflows: Workflow[];
  canDecide: boolean;
  canOperate: boolean;
  busy: boolean;
  executionMode: string;
  liveActions: string[];
  focusId: string | null;
  onFocus: (approvalId: string) => void;
  onApprove: (approval: Approval) => void;
  onReject: (approval: Approval) => void;
  onExecute: (approval: Approval) => void;
  onResume: (workflow: Workflow, force: boolean) => void;
}

/** Follow-ups and requests: the queue of what the automated staff want to do, and the user's yes or no. */
export function ReviewScreen(props: ReviewScreenProps) {
  const { approvals, workflows, canDecide, canOperate, busy, focusId, onFocus, onApprove, onReject } = props;
  const [storedView, setView] = useState(() => followRoute(FIRST_VIEW, focusId, approvals));
  // Taking over a new route id during render, so the first paint already shows the routed approval.
  const view = followRoute(storedView, focusId, approvals);
  if (view !== storedView) setView(view);

  const kept = inReviewOrder(approvals).filter((approval) => filterKeeps(view.filter, approval));
  const current = kept.find((approval) => approval.id === view.focusedId) ?? kept[0] ?? null;

  const focusOn = (approval: Approval) => setView((before) => ({ ...before, focusedId: approval.id }));
  const chooseFilter = (filter: ReviewFilterId) => setView((before) => ({ ...before, filter }));

  const onCommand = (command: ReviewKeyCommand) => {
    if (!current) return;
    const index = kept.indexOf(current);
    if (command === 'next' && index + 1 < kept.length) focusOn(kept[index + 1]);
    else if (command === 'previous' && index > 0) focusOn(kept[index - 1]);
    else if (command === 'approve') onApprove(current);
    else if (command === 'reject') onReject(current);
  };
  useReviewKeys({ decidable: current?.status === 'pending' && canDecide && !busy, onCommand });

  return (
    <div className="review-page">
      <div className="title-row">
        <div>
          <h1>Follow-ups and requests</h1>
          <p className="subline">
            Follow-ups your team wrote, hottest first, and requests to start calls, office work or security tests.
            Nothing is sent: approving records your decision.
          </p>
        </div>
      </div>
      <DraftRequests
        workflows={workflows.filter(workflowNeedsAttention)}
        canOperate={canOperate}
        busy={busy}
        onResume={props.onResume}
      />
      <ReviewTabs approvals={approvals} filter={view.filter} onChoose={chooseFilter} />
      <div id={REVIEW_VIEW_ID} role="tabpanel" aria-labelledby={reviewTabId(view.filter)}>
        {approvals.length === 0 ? (
          <NoApprovals />
        ) : !current ? (
          <NothingKept filter={view.filter} />
        ) : (
          <div className="review">
            <ReviewQueue
              approvals={kept}
              currentId={current.id}
              onPick={(approval) => {
                focusOn(approval);
                onFocus(approval.id);
              }}
              onMove={focusOn}
            />
            <ReviewDetail
              approval={current}
              canDecide={canDecide}
              busy={busy}
              executionMode={props.executionMode}
              liveActions={props.liveActions}
              onApprove={onApprove}
              onReject={onReject}
              onExecute={props.onExecute}
            />
          </div>
        )}
      </div>
    </div>
  );
}
