import type { ReviewFilterId } from './reviewFilters';

/** The page before anything has ever waited for a decision. */
export function NoApprovals() {
  return (
    <div className="empty-state">
      <span className="review-empty-mark" aria-hidden="true" />
      <h2>No follow-ups or requests yet</h2>
      <p className="muted">
        Follow-ups your team writes after calls, and requests to start sales calls, wait here for your yes or no. Quotes,
        invoices, emails, posts and designs are in Waiting.
      </p>
      <div className="title-actions">
        <a className="button-like" href="#approve">
          Open Waiting
        </a>
        <a className="button-like" href="#calls">
          Go to Calls
        </a>
      </div>
    </div>
  );
}

/** A list that keeps none of the approvals; for the waiting list that is good news. */
export function NothingKept({ filter }: { filter: ReviewFilterId }) {
  const open = filter === 'open';
  return (
    <div className="empty-state">
      <span className="review-empty-mark review-done" aria-hidden="true" />
      <h2>{open ? 'All caught up' : 'Nothing here'}</h2>
      <p className="muted">
        {open
          ? 'Every draft has been decided. New ones appear here when your team writes them.'
          : 'No drafts in this list yet.'}
      </p>
    </div>
  );
}
