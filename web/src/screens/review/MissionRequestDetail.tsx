import type { Approval, ApprovalAction } from '../../api';
import { requestFacts, requestOutcome } from '../../shared/requestFacts';
import { DecisionBar } from './DecisionBar';
import type { DecisionProps } from './decisionProps';
import { factEntry } from './FactEntry';
import { RanLine, ranInside } from './RanLine';
import { statusLabel } from './statusLabel';
import { WhyBox } from './WhyBox';

export type MissionAction = Extract<ApprovalAction, { kind: 'start_tesh_mission' }>;

export interface MissionRequestDetailProps extends DecisionProps {
  approval: Approval;
  action: MissionAction;
}

/** A request to start a mission of the automated team. */
export function MissionRequestDetail({ approval, action, ...decision }: MissionRequestDetailProps) {
  return (
    <article className="review-detail" aria-label={`Start mission: ${action.mission_title}`}>
      <div className="review-detail-head">
        <span className="badge ink">Not started</span>
        <span className="badge">{statusLabel(approval.status)}</span>
        <span className="muted small">Office work</span>
      </div>
      <h2>{`Start “${action.mission_title}”`}</h2>
      <p className="review-to">{`Asked by ${approval.requested_by}`}</p>
      <WhyBox
        entries={[
          ...requestFacts(action).map(factEntry),
          {
            term: 'What happens',
            content: (
              <>
                <p>{requestOutcome(action)}</p>
                <p className="muted small">For now, running this records it inside ZAVO ONE only. Nothing starts.</p>
              </>
            ),
          },
        ]}
      />
      <DecisionBar approval={approval} live={false} {...decision} />
      {approval.execution && <RanLine ran={ranInside(approval.execution, 'Nothing was started.')} />}
    </article>
  );
}
