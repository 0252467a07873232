import type { Feature } from '../../api';

export interface FeatureListProps {
  features: Feature[];
  /** Whether a feature's box can be changed now. */
  canChange: (feature: Feature) => boolean;
  onChoose: (key: string, on: boolean) => void;
}

/** Features a business can use or already uses; the rest are not offered on its plan. */
export function shownFeatures(features: Feature[]): Feature[] {
  return features.filter((feature) => feature.available || feature.on);
}

/** One box a feature, its title in bold above what it does. */
export function FeatureList({ features, canChange, onChoose }: FeatureListProps) {
  return (
    <ul className="settings-feature-list">
      {shownFeatures(features).map((feature) => (
        <li key={feature.key} className="settings-feature-row">
          <label>
            <input
              type="checkbox"
              checked={feature.on}
              disabled={!canChange(feature)}
              onChange={(event) => onChoose(feature.key, event.target.checked)}
            />
            <span className="settings-feature-text">
              <strong>{feature.title}</strong> <span className="muted">{feature.description}</span>
            </span>
          </label>
        </li>
      ))}
    </ul>
  );
}
