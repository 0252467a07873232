import type { Approval, ApprovalAction, ApprovalExecution } from '../../api';
import { requestFacts, requestOutcome } from '../../shared/requestFacts';
import { isOpen, isRunnable } from './approvalState';
import { DecisionBar } from './DecisionBar';
import type { DecisionProps } from './decisionProps';
import { factEntry } from './FactEntry';
import { RanLine, ranByAndWhen, ranInside, type Ran } from './RanLine';
import { statusLabel } from './statusLabel';
import { WhyBox } from './WhyBox';

export type CampaignAction = Extract<ApprovalAction, { kind: 'start_quen_campaign' }>;

export interface CampaignRequestDetailProps extends DecisionProps {
  approval: Approval;
  action: CampaignAction;
  /** Live calling is switched on for campaigns. */
  live: boolean;
}

/** What became of running the campaign: inside ZAVO ONE only, or really calling. */
export function campaignRan(execution: ApprovalExecution): Ran {
  if (execution.mode !== 'live') return ranInside(execution, 'No one was called.');
  switch (execution.status) {
    case 'started':
      return {
        text: `Calling started. Run by ${ranByAndWhen(execution)}. Stop it any time from Campaigns.`,
        bad: false,
      };
    case 'failed':
      return {
        text: `Calling did not start: ${execution.error || 'no reason given'}. Ask to start it again when that is fixed.`,
        bad: true,
      };
    default:
      return { text: 'Calling did not start. Check the campaign in Campaigns.', bad: true };
  }
}

/** A request to start a sales call campaign. */
export function CampaignRequestDetail({ approval, action, live, ...decision }: CampaignRequestDetailProps) {
  const { execution } = approval;
  const ranLive = execution?.mode === 'live';
  return (
    <article className="review-detail" aria-label={`Start campaign: ${action.campaign_name}`}>
      <div className="review-detail-head">
        <span className="badge ink">{ranLive && execution.status === 'started' ? 'Calling' : 'Not started'}</span>
        <span className="badge">{ranLive ? 'Ran for real' : statusLabel(approval.status)}</span>
        <span className="muted small">Sales call campaign</span>
      </div>
      <h2>{`Start “${action.campaign_name}”`}</h2>
      <p className="review-to">{`Asked by ${approval.requested_by}`}</p>
      <WhyBox
        entries={[
          ...requestFacts(action).map(factEntry),
          {
            term: 'What happens',
            content: (
              <>
                <p>{requestOutcome(action)}</p>
                <p className="muted small">
                  {live
                    ? 'Live calling is on: running this starts calling for real.'
                    : 'For now, running this records it inside ZAVO ONE only. No one is called.'}
                </p>
              </>
            ),
          },
        ]}
      />
      {live && (isOpen(approval) || isRunnable(approval)) && (
        <p className="review-live-warning" role="note">
          {`Calls will really start. Your receptionist phones up to ${action.daily_limit} people a day from this list, under its own rules: only people who agreed to be called, never anyone on the do-not-call list, and only in calling hours.`}
        </p>
      )}
      <DecisionBar approval={approval} live={live} {...decision} />
      {execution && <RanLine ran={campaignRan(execution)} />}
    </article>
  );
}
