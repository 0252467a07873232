import { api } from '../../api';
import { formatShortDate } from '../../shared/format';
import { scanCategoryLabel } from '../../shared/labels';
import { LoadNote } from '../../shared/LoadNote';
import { useChange } from '../../shared/useChange';
import { useLoad } from '../../shared/useLoad';
import type { AskMemory } from './askMemory';
import { RED_TEAM_LOADING, redteamStatusLabel } from './redteamLabels';

export interface EngagementDetailProps {
  engagementId: string;
  canOperate: boolean;
  asks: AskMemory;
  onRequested: () => void;
}

export function EngagementDetail({ engagementId, canOperate, asks, onRequested }: EngagementDetailProps) {
  const { data, error } = useLoad(() => api.redteamEngagement(engagementId), `e:${engagementId}`);
  const request = useChange();
  if (!data) {
    return (
      <div className="pick-detail">
        <LoadNote error={error} loading={RED_TEAM_LOADING} />
      </div>
    );
  }

  const allowed = data.allowed_tests;
  const allowedLine = allowed.length > 0 ? allowed.map(scanCategoryLabel).join(', ') : 'none';
  const activeLine = data.active_testing_authorised ? '. Active testing is authorised.' : '. No active testing.';
  // Whether a target can be tested is the server's word (runnable, verified), never worked out here.
  const offersTests = canOperate && data.runnable && allowed.length > 0;

  const ask = (target: string, kind: string) =>
    request.change(async () => {
      await api.redteamRequestScan(data.id, target, kind);
      asks.remember(data.id, target, kind);
      onRequested();
    });

  return (
    <article className="pick-detail" aria-label="Engagement">
      <div className="pick-detail-head">
        {data.runnable ? (
          <span className="badge ink">Can run tests now</span>
        ) : (
          <span className="badge">{redteamStatusLabel(data.status)}</span>
        )}
        <span className="muted small">{`${formatShortDate(data.starts_at)} to ${formatShortDate(data.ends_at)}`}</span>
      </div>
      <h3>{data.name}</h3>
      <p className="redteam-to">
        {`For ${data.client_name}, authorised by ${data.authorised_by_name}`}
        {data.authorisation_reference && ` (ref. ${data.authorisation_reference})`}
      </p>
      {data.status === 'stopped' && data.stopped_reason && (
        <p className="muted">{`Stopped: ${data.stopped_reason}`}</p>
      )}
      <p className="muted redteam-allowed">{`Allowed tests: ${allowedLine}${activeLine}`}</p>
      {request.error && (
        <p className="error small" role="alert">
          {request.error}
        </p>
      )}
      <h4 className="sub-heading redteam-targets-h">Targets</h4>
      <ul className="short-list">
        {data.targets.map((target) => {
          const kind = asks.kindFor(data.id, target.id, allowed);
          return (
            <li key={target.id}>
              <strong>{target.value}</strong>
              <span className="muted small">
                {target.verified
                  ? `Ownership verified ${formatShortDate(target.verified_at)}`.trimEnd()
                  : 'Ownership not verified yet'}
              </span>
              {offersTests && target.verified && (
                <div className="redteam-actions small">
                  <select
                    aria-label={`Test for ${target.value}`}
                    value={kind}
                    onChange={(event) => asks.choose(data.id, target.id, event.target.value)}
                  >
                    {allowed.map((code) => (
                      <option key={code} value={code}>
                        {scanCategoryLabel(code)}
                      </option>
                    ))}
                  </select>
                  {asks.wasAsked(data.id, target.id, kind) ? (
                    <span className="muted">Waiting for approval in Approvals</span>
                  ) : (
                    <button type="button" disabled={request.working} onClick={() => void ask(target.id, kind)}>
                      Ask to run
                    </button>
                  )}
                </div>
              )}
            </li>
          );
        })}
      </ul>
      <p className="muted redteam-closing">
        Engagements, targets and the kill switch are managed in Red Team. ZAVO ONE never starts a test on its own.
      </p>
    </article>
  );
}
