import { useState } from 'react';
import { api, type Campaign, type CampaignsReply } from '../../api';
import { outcomeLabel } from '../../shared/labels';
import { LoadNote } from '../../shared/LoadNote';
import { useChange } from '../../shared/useChange';
import { useLoad } from '../../shared/useLoad';
import { campaignCounts } from './campaignCounts';
import { campaignCountLabel } from './quenLabels';

/** How often running campaigns are read again. */
export const CAMPAIGN_POLL_MS = 15000;

function anyCalling(reply: CampaignsReply): boolean {
  return reply.campaigns.some((campaign) => campaign.running);
}

export interface QuenCampaignsTabProps {
  business: string;
  canOperate: boolean;
  onRequested: () => void;
  onSeeCalls: () => void;
}

export function QuenCampaignsTab({ business, canOperate, onRequested, onSeeCalls }: QuenCampaignsTabProps) {
  // Read again while any campaign is calling; the last answer stays on screen meanwhile.
  const { data, error, setData } = useLoad(() => api.quenCampaigns(business), `camp:${business}`, {
    every: CAMPAIGN_POLL_MS,
    repeatWhile: anyCalling,
  });
  const { working, error: changeError, change } = useChange();
  const [asked, setAsked] = useState<ReadonlySet<string>>(new Set());

  if (!data) return <LoadNote error={error} />;

  const writeRunning = (id: string, running: boolean) =>
    setData((loaded: CampaignsReply | null) =>
      loaded && { ...loaded, campaigns: loaded.campaigns.map((c) => (c.id === id ? { ...c, running } : c)) },
    );
  const stop = (campaign: Campaign) =>
    change(async () => {
      const result = await api.quenStopCampaign(business, campaign.id);
      writeRunning(campaign.id, result.running);
    });
  const askToStart = (campaign: Campaign) =>
    change(async () => {
      await api.quenRequestStart(business, campaign.id);
      setAsked((ids) => new Set(ids).add(campaign.id));
      onRequested();
    });

  return (
    <div className="quen-campaigns">
      <p className="muted receptionist-camp-intro">
        Outbound calling lists. Stopping one happens at once. Starting one means your receptionist phones people, so it
        goes to Review for an approver first.
        {anyCalling(data) && ' Calling campaigns update every 15 seconds.'}
      </p>
      {changeError && (
        <p className="error small" role="alert">
          {changeError}
        </p>
      )}
      {data.campaigns.length === 0 ? (
        <p className="empty">No campaigns yet.</p>
      ) : (
        <ul className="receptionist-camps">
          {data.campaigns.map((campaign) => {
            const state = campaign.running ? 'calling' : asked.has(campaign.id) ? 'waiting' : 'idle';
            return (
              <CampaignCard
                key={campaign.id}
                campaign={campaign}
                state={state}
                canOperate={canOperate}
                working={working}
                onStop={() => void stop(campaign)}
                onAskToStart={() => void askToStart(campaign)}
                onSeeCalls={onSeeCalls}
              />
            );
          })}
        </ul>
      )}
    </div>
  );
}

interface CampaignCardProps {
  campaign: Campaign;
  state: 'calling' | 'waiting' | 'idle';
  canOperate: boolean;
  working: boolean;
  onStop: () => void;
  onAskToStart: () => void;
  onSeeCalls: () => void;
}

function CampaignCard({ campaign, state, canOperate, working, onStop, onAskToStart, onSeeCalls }: CampaignCardProps) {
  const figures = campaignCounts(campaign.counts);
  const { total, reached, calling, waiting, skipped, outcomes } = figures;
  const percent = (part: number) => `${(100 * part) / total}%`;
  return (
    <li className={`receptionist-camp receptionist-${state}`}>
      <div className="receptionist-camp-head">
        <strong>{campaign.name || 'Campaign'}</strong>
        <span className={`receptionist-camp-state receptionist-${state}`}>
          {state === 'calling' && <span className="receptionist-camp-dot" aria-hidden="true" />}
          {state === 'calling' ? 'Calling now' : state === 'waiting' ? 'Waiting for approval' : 'Not running'}
        </span>
      </div>
      {campaign.goal && <p className="receptionist-camp-goal">{campaign.goal}</p>}
      {total > 0 ? (
        <>
          <div
            className="receptionist-camp-bar"
            role="img"
            aria-label={`${reached} of ${total} reached${calling > 0 ? `, ${calling} being called now` : ''}`}
          >
            <span className="receptionist-reached" style={{ width: percent(reached) }} />
            <span className="receptionist-now" style={{ width: percent(calling) }} />
          </div>
          <p className="receptionist-camp-figures">
            <span>
              <strong>{reached}</strong>
              {` of ${total} reached`}
            </span>
            {calling > 0 && <span>{`${calling} being called now`}</span>}
            {waiting > 0 && <span>{`${waiting} still to call`}</span>}
            {skipped > 0 && <span>{`${skipped} skipped`}</span>}
          </p>
          {outcomes.length > 0 && (
            <ul className="receptionist-camp-outcomes chips" aria-label="Outcomes so far">
              {outcomes.map(([key, count]) => (
                <li key={key} className="chip">
                  {`${campaignCountLabel(key) ?? outcomeLabel(key)} ${count}`}
                </li>
              ))}
            </ul>
          )}
        </>
      ) : (
        <p className="muted">No one on this list yet.</p>
      )}
      <div className="receptionist-camp-actions">
        <span className="muted small receptionist-camp-limit">{`Up to ${campaign.daily_limit} a day`}</span>
        {reached > 0 && (
          <button type="button" className="link" onClick={onSeeCalls}>
            See the calls
          </button>
        )}
        {canOperate && state === 'calling' && (
          <button type="button" disabled={working} onClick={onStop}>
            Stop calling
          </button>
        )}
        {canOperate && state === 'idle' && (
          <button type="button" className="primary" disabled={working} onClick={onAskToStart}>
            Ask to start
          </button>
        )}
        {state === 'waiting' && <span className="muted small">An approver decides in Approvals.</span>}
      </div>
    </li>
  );
}
