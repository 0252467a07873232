import type { Approval, ApprovalDraft } from '../../api';
import { formatDateTime } from '../../shared/format';
import { outcomeLabel } from '../../shared/labels';
import { FollowUpHandOff } from '../../shared/FollowUpHandOff';
import { PriorityBadge } from '../../shared/PriorityBadge';
import { wasApproved } from './approvalState';
import { DecisionBar } from './DecisionBar';
import type { DecisionProps } from './decisionProps';
import { RanLine, ranInside } from './RanLine';
import { statusLabel } from './statusLabel';
import { WhyBox } from './WhyBox';

export interface FollowUpDetailProps extends DecisionProps {
  approval: Approval;
}

function FromTheCall({ draft }: { draft: ApprovalDraft }) {
  const source = draft.source_refs;
  const when = [outcomeLabel(source.outcome), formatDateTime(source.source_timestamp)].filter(Boolean).join(', ');
  return (
    <>
      <p>{when}</p>
      {draft.call_summary && <p className="muted small">{draft.call_summary}</p>}
      <p className="muted small">{`Call ${source.external_id}`}</p>
    </>
  );
}

function WhyItMatters({ draft }: { draft: ApprovalDraft }) {
  if (!draft.priority) return <p className="muted">This contact should no longer be followed up.</p>;
  return (
    <ul>
      {(draft.priority.reasons ?? []).map((reason, index) => (
        <li key={`${index}-${reason}`}>{reason}</li>
      ))}
    </ul>
  );
}

function WrittenBy({ draft }: { draft: ApprovalDraft }) {
  const request = draft.source_refs.tesh;
  return (
    <>
      <p>{draft.generated_by}</p>
      {request && <p className="muted small">{`Request ${request.request_id}`}</p>}
      <p className="muted small">{`Confidence ${Math.round(draft.confidence * 100)}%`}</p>
    </>
  );
}

/** A follow-up message written after a call; nothing at all for an approval without a draft. */
export function FollowUpDetail({ approval, ...decision }: FollowUpDetailProps) {
  const { draft } = approval;
  if (!draft) return null;
  return (
    <article className="review-detail" aria-label={`Draft: ${draft.subject}`}>
      <div className="review-detail-head">
        <span className="badge ink">Not sent</span>
        <span className="badge">{statusLabel(approval.status)}</span>
        <PriorityBadge priority={draft.priority} />
        <span className="muted small">{draft.channel === 'sms' ? 'Text message' : 'Email'}</span>
      </div>
      <h2>{draft.subject}</h2>
      <p className="review-to">
        {'To '}
        <strong>{draft.contact_name || 'the caller'}</strong>
        {draft.need && `, about ${draft.need.toLowerCase()}`}
      </p>
      <div className="review-message">{draft.content}</div>
      <WhyBox
        entries={[
          { term: 'From the call', content: <FromTheCall draft={draft} /> },
          { term: 'Why it matters', content: <WhyItMatters draft={draft} /> },
          { term: 'Written by', content: <WrittenBy draft={draft} /> },
        ]}
      />
      <DecisionBar approval={approval} live={false} keyHint {...decision} />
      {approval.execution && <RanLine ran={ranInside(approval.execution, 'Nothing was sent.')} />}
      {wasApproved(approval) && <FollowUpHandOff level={3} standalone={false} message={draft} />}
    </article>
  );
}
