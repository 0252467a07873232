import type { Approval } from '../../api';
import { CampaignRequestDetail } from './CampaignRequestDetail';
import type { DecisionProps } from './decisionProps';
import { FollowUpDetail } from './FollowUpDetail';
import { MissionRequestDetail } from './MissionRequestDetail';
import { ScanRequestDetail } from './ScanRequestDetail';

export interface ReviewDetailProps extends DecisionProps {
  approval: Approval;
  /** The policy's kinds of action that really happen outside ZAVO ONE when run. */
  liveActions: readonly string[];
}

/** The detail that fits the approval: one per kind of request, else the follow-up draft. */
export function ReviewDetail({ approval, liveActions, ...decision }: ReviewDetailProps) {
  const action = approval.action;
  switch (action?.kind) {
    case 'start_tesh_mission':
      return <MissionRequestDetail approval={approval} action={action} {...decision} />;
    case 'request_redteam_scan':
      return <ScanRequestDetail approval={approval} action={action} {...decision} />;
    case 'start_quen_campaign':
      return (
        <CampaignRequestDetail
          approval={approval}
          action={action}
          live={liveActions.includes('start_quen_campaign')}
          {...decision}
        />
      );
    default:
      return <FollowUpDetail approval={approval} {...decision} />;
  }
}
