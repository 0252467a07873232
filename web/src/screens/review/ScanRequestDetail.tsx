import type { Approval, ApprovalAction } from '../../api';
import { requestFacts, requestOutcome } from '../../shared/requestFacts';
import { DecisionBar } from './DecisionBar';
import type { DecisionProps } from './decisionProps';
import { factEntry } from './FactEntry';
import { RanLine, ranInside } from './RanLine';
import { statusLabel } from './statusLabel';
import { WhyBox } from './WhyBox';

export type ScanAction = Extract<ApprovalAction, { kind: 'request_redteam_scan' }>;

export interface ScanRequestDetailProps extends DecisionProps {
  approval: Approval;
  action: ScanAction;
}

/** A request to run a Red Team test against one target. */
export function ScanRequestDetail({ approval, action, ...decision }: ScanRequestDetailProps) {
  return (
    <article className="review-detail" aria-label={`Red Team test: ${action.target_value}`}>
      <div className="review-detail-head">
        <span className="badge ink">Not run</span>
        <span className="badge">{statusLabel(approval.status)}</span>
        <span className="badge review-beta">Beta</span>
        <span className="muted small">Red Team test</span>
      </div>
      <h2>{`Test ${action.target_value}`}</h2>
      <p className="review-to">{`Asked by ${approval.requested_by}, in the engagement ${action.engagement_name}`}</p>
      <WhyBox
        entries={[
          ...requestFacts(action).map(factEntry),
          {
            term: 'Checked before asking',
            content: (
              <p>The engagement is active and in its dates, ownership of the target is verified, and the test is allowed.</p>
            ),
          },
          {
            term: 'What happens',
            content: (
              <>
                <p>{requestOutcome(action)}</p>
                <p className="muted small">For now, running this records it inside ZAVO ONE only. Nothing is scanned.</p>
              </>
            ),
          },
        ]}
      />
      <DecisionBar approval={approval} live={false} {...decision} />
      {approval.execution && <RanLine ran={ranInside(approval.execution, 'Nothing was scanned.')} />}
    </article>
  );
}
