import { useState, type FormEvent } from 'react';
import { api, type SummarySettings, type SummaryWhen } from '../../api';
import { useChange } from '../../shared/useChange';
import { useLoad } from '../../shared/useLoad';
import { SUMMARY_WHEN_CHOICES } from './summaryWhenChoices';
import './summary-settings.css';

export interface SummarySettingsPanelProps {
  isAdmin: boolean;
}

/** Addresses as typed: separated by any run of commas, semicolons and spaces. */
export function splitRecipients(text: string): string[] {
  return text.split(/[\s,;]+/).filter((part) => part !== '');
}

/** Who gets an email summary after calls, and when. Only admins change it. */
export function SummarySettingsPanel({ isAdmin }: SummarySettingsPanelProps) {
  const { data: settings, error: loadError } = useLoad(() => api.summarySettings());
  if (loadError) {
    return (
      <p className="error" role="alert">
        {loadError}
      </p>
    );
  }
  if (!settings) return <p className="muted">Loading</p>;
  return <SummaryForm settings={settings} isAdmin={isAdmin} />;
}

function SummaryForm({ settings, isAdmin }: { settings: SummarySettings; isAdmin: boolean }) {
  const [recipients, setRecipients] = useState(settings.recipients.join(', '));
  const [when, setWhen] = useState<SummaryWhen>(settings.when);
  const [saved, setSaved] = useState(false);
  const { working: saving, error, change } = useChange();

  const save = async (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    setSaved(false);
    await change(async () => {
      const stored = await api.saveSummarySettings(splitRecipients(recipients), when);
      setRecipients(stored.recipients.join(', '));
      setWhen(stored.when);
      setSaved(true);
    });
  };

  const locked = !isAdmin || saving;
  return (
    <form className="field-form settings-summary-form" aria-label="Call summaries" onSubmit={(event) => void save(event)}>
      <label>
        <span>Email the summary to</span>
        <input
          value={recipients}
          placeholder="you@example.nz, office@example.nz"
          autoComplete="off"
          spellCheck={false}
          disabled={locked}
          onChange={(event) => setRecipients(event.target.value)}
        />
      </label>
      <fieldset className="settings-choice">
        <legend>When</legend>
        {SUMMARY_WHEN_CHOICES.map((choice) => (
          <label key={choice.when}>
            <input
              type="radio"
              name="summary-when"
              value={choice.when}
              checked={when === choice.when}
              disabled={locked}
              onChange={() => setWhen(choice.when)}
            />
            <span>{choice.label}</span>
          </label>
        ))}
      </fieldset>
      <p className="notice">
        ZAVO ONE doesn't send these emails yet. Each summary is kept in this server's outbox, and nobody gets it by
        email.
      </p>
      {error && (
        <p className="error" role="alert">
          {error}
        </p>
      )}
      {isAdmin ? (
        <div className="settings-summary-actions">
          <button type="submit" className="primary" disabled={saving}>
            {saving ? 'Saving' : 'Save'}
          </button>
          {saved && (
            <p className="small muted" role="status">
              Saved.
            </p>
          )}
        </div>
      ) : (
        <p className="muted">Only an admin can change this.</p>
      )}
    </form>
  );
}
