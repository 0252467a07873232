import { useState } from 'react';
import { api, type Engagement } from '../../api';
import { LoadNote } from '../../shared/LoadNote';
import { useLoad } from '../../shared/useLoad';
import { useAskMemory } from './askMemory';
import { ChoiceQueue } from './ChoiceQueue';
import { EngagementDetail } from './EngagementDetail';
import { RED_TEAM_LOADING, redteamStatusLabel } from './redteamLabels';

export interface EngagementsTabProps {
  canOperate: boolean;
  onRequested: () => void;
}

export function EngagementsTab({ canOperate, onRequested }: EngagementsTabProps) {
  const { data, error } = useLoad(() => api.redteamEngagements(), 'eng');
  const [chosen, setChosen] = useState('');
  const asks = useAskMemory();
  if (!data) return <LoadNote error={error} loading={RED_TEAM_LOADING} />;
  if (data.engagements.length === 0) return <p className="empty">No engagements yet. Create one in Red Team.</p>;

  const shown = data.engagements.find((engagement) => engagement.id === chosen) ?? data.engagements[0];
  return (
    <div className="pick-layout">
      <ChoiceQueue
        label="Engagements"
        items={data.engagements}
        selectedId={shown.id}
        idOf={(engagement: Engagement) => engagement.id}
        onChoose={setChosen}
      >
        {(engagement) => (
          <>
            <div className="pick-item-top">
              <strong>{engagement.name}</strong>
              <span className="muted small">{redteamStatusLabel(engagement.status)}</span>
            </div>
            <div className="muted small">
              {`${engagement.client_name}, ${engagement.verified_target_count} of ${engagement.target_count} targets verified`}
            </div>
          </>
        )}
      </ChoiceQueue>
      {/* One detail per engagement, so a request's error or progress never shows under another. */}
      <EngagementDetail
        key={shown.id}
        engagementId={shown.id}
        canOperate={canOperate}
        asks={asks}
        onRequested={onRequested}
      />
    </div>
  );
}
