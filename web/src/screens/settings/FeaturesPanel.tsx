import { useState } from 'react';
import { api, errorSentence } from '../../api';
import { useLoad } from '../../shared/useLoad';
import { FeatureList } from './FeatureList';
import { PhoneFeatures } from './PhoneFeatures';
import { useSavingKeys } from './useSavingKeys';

/** The business's features, each switched on or off by an admin, then the phone's own. */
export function FeaturesPanel({ isAdmin }: { isAdmin: boolean }) {
  const {
    data: features,
    error: loadError,
    setData: setFeatures,
  } = useLoad(() => api.features().then((reply) => reply.features));
  const [error, setError] = useState('');
  const { isSaving, mark } = useSavingKeys();

  const choose = async (key: string, on: boolean) => {
    mark(key, true);
    setError('');
    try {
      const updated = await api.chooseFeature(key, on);
      setFeatures((current) => current?.map((feature) => (feature.key === key ? updated : feature)) ?? null);
    } catch (failure) {
      setError(errorSentence(failure));
    } finally {
      mark(key, false);
    }
  };

  const failure = loadError || error;
  return (
    <div className="settings-features-panel">
      {features ? (
        <FeatureList
          features={features}
          canChange={(feature) => isAdmin && feature.available && !isSaving(feature.key)}
          onChoose={(key, on) => void choose(key, on)}
        />
      ) : (
        !loadError && <p className="muted">Loading</p>
      )}
      {failure && (
        <p className="error" role="alert">
          {failure}
        </p>
      )}
      <PhoneFeatures isAdmin={isAdmin} />
      {!isAdmin && <p className="muted">An admin turns these on or off.</p>}
    </div>
  );
}
