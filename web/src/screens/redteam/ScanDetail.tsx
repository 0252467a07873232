import { api } from '../../api';
import { formatDateTime } from '../../shared/format';
import { scanCategoryLabel } from '../../shared/labels';
import { countOf } from '../../shared/plural';
import { LoadNote } from '../../shared/LoadNote';
import { useLoad } from '../../shared/useLoad';
import { bySeverity, RED_TEAM_LOADING, redteamStatusLabel } from './redteamLabels';

export function ScanDetail({ scanId }: { scanId: string }) {
  const { data, error } = useLoad(() => api.redteamScan(scanId), `s:${scanId}`);
  if (!data) {
    return (
      <div className="pick-detail">
        <LoadNote error={error} loading={RED_TEAM_LOADING} />
      </div>
    );
  }

  const findings = bySeverity(data.findings);
  return (
    <article className="pick-detail" aria-label="Scan">
      <div className="pick-detail-head">
        <span className="badge ink">{redteamStatusLabel(data.status)}</span>
        <span className="muted small">
          {`${scanCategoryLabel(data.test_type)}, ${formatDateTime(data.finished_at ?? data.created_at)}`}
        </span>
      </div>
      <h3>{data.target_value}</h3>
      {data.error && <p className="error">{data.error}</p>}
      <h4 className="sub-heading redteam-findings-h">{countOf(findings.length, 'finding')}</h4>
      {findings.length === 0 ? (
        <p className="muted">No findings in this scan.</p>
      ) : (
        <ul className="short-list redteam-findings">
          {findings.map((finding) => (
            <li key={finding.id}>
              <strong>{finding.title}</strong>
              <span className={`badge redteam-sev-${finding.severity}`}>{finding.severity}</span>
              <p className="redteam-wide">{finding.description}</p>
              <p className="muted redteam-wide">{`Fix: ${finding.recommendation}`}</p>
            </li>
          ))}
        </ul>
      )}
    </article>
  );
}
