import { useState } from 'react';
import { api, errorSentence, type Feature } from '../../api';
import { useLoad } from '../../shared/useLoad';
import { FeatureList, shownFeatures } from './FeatureList';
import { useSavingKeys } from './useSavingKeys';

interface PhoneDesk {
  business: string;
  features: Feature[];
}

async function loadPhoneDesk(): Promise<PhoneDesk | null> {
  const account = await api.productAccount('quen');
  const business = account.linked ? account.businesses[0]?.id : undefined;
  if (!business) return null;
  const desk = await api.quenFrontDesk(business);
  return { business, features: desk.phone_features ?? [] };
}

/** The receptionist's own features, for a business whose phone is linked. */
export function PhoneFeatures({ isAdmin }: { isAdmin: boolean }) {
  // Without the phone's answer there is nothing to switch here; the rest of the page still works.
  const { data: desk, setData: setDesk } = useLoad(loadPhoneDesk);
  const [error, setError] = useState('');
  const { isSaving, mark } = useSavingKeys();

  if (!desk || (shownFeatures(desk.features).length === 0 && !error)) return null;

  const choose = async (key: string, on: boolean) => {
    mark(key, true);
    setError('');
    try {
      const reply = await api.quenSetCaller(desk.business, { features: { [key]: on } });
      setDesk({ business: desk.business, features: reply.phone_features ?? [] });
    } catch (failure) {
      setError(errorSentence(failure));
    } finally {
      mark(key, false);
    }
  };

  return (
    <div className="settings-feature-group">
      <h3>Phone</h3>
      <FeatureList
        features={desk.features}
        // A feature no longer on the plan can still be switched off.
        canChange={(feature) => isAdmin && (feature.available || feature.on) && !isSaving(feature.key)}
        onChoose={(key, on) => void choose(key, on)}
      />
      {error && (
        <p className="error" role="alert">
          {error}
        </p>
      )}
    </div>
  );
}
