import { useState } from 'react';
import { api, type Scan } from '../../api';
import { formatDateTime } from '../../shared/format';
import { scanCategoryLabel } from '../../shared/labels';
import { LoadNote } from '../../shared/LoadNote';
import { useLoad } from '../../shared/useLoad';
import { ChoiceQueue } from './ChoiceQueue';
import { RED_TEAM_LOADING, seriousCount } from './redteamLabels';
import { ScanDetail } from './ScanDetail';

export function FindingsTab() {
  const { data, error } = useLoad(() => api.redteamScans(), 'scans');
  const [chosen, setChosen] = useState('');
  if (!data) return <LoadNote error={error} loading={RED_TEAM_LOADING} />;
  if (data.scans.length === 0) return <p className="empty">No scans yet.</p>;

  const shown = data.scans.find((scan) => scan.id === chosen) ?? data.scans[0];
  return (
    <div className="pick-layout">
      <ChoiceQueue
        label="Scans"
        items={data.scans}
        selectedId={shown.id}
        idOf={(scan: Scan) => scan.id}
        onChoose={setChosen}
      >
        {(scan) => {
          const serious = seriousCount(scan.by_severity);
          return (
            <>
              <div className="pick-item-top">
                <strong>{scan.target_value}</strong>
                <span className="num muted small">{formatDateTime(scan.finished_at ?? scan.created_at)}</span>
              </div>
              <div className="muted small">
                {`${scanCategoryLabel(scan.test_type)}${serious !== 0 ? `, ${serious} serious` : ''}`}
              </div>
            </>
          );
        }}
      </ChoiceQueue>
      <ScanDetail scanId={shown.id} />
    </div>
  );
}
