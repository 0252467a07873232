import { useEffect, useState, type FormEvent } from 'react';
import { api, errorSentence, type SummarySettings, type SummaryWhen } from '../../api';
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
  const [loaded, setLoaded] = useState(false);
  const [loadError, setLoadError] = useState('');
  const [recipients, setRecipients] = useState('');
  const [when, setWhen] = useState<SummaryWhen>('every_call');
  const [saving, setSaving] = useState(false);
  const [saved, setSaved] = useState(false);
  const [error, setError] = useState('');

  const show = (settings: SummarySettings) => {
    setRecipients(settings.recipients.join(', '));
    setWhen(settings.when);
    setLoaded(true);
  };

  useEffect(() => {
    let live = true;
    api.summarySettings().then(
      (settings) => live && show(settings),
      (failure: unknown) => live && setLoadError(errorSentence(failure)),
    );
    return () => {
      live = false;
    };
  }, []);

  if (loadError) {
    return (
      <p className="error" role="alert">
        {loadError}
      </p>
    );
  }
  if (!loaded) return <p className="muted">Loading</p>;

  const save = async (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    setSaving(true);
    setError('');
    setSaved(false);
    try {
      show(await api.saveSummarySettings(splitRecipients(recipients), when));
      setSaved(true);
    } catch (failure) {
      setError(errorSentence(failure));
    } finally {
      setSaving(false);
    }
  };

  const locked = !isAdmin || saving;
  return (
    <form className="fd-form summary-form" aria-label="Call summaries" onSubmit={(event) => void save(event)}>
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
      <fieldset className="choice">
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
      <p className="notice">Saved for when sending is switched on. ZAVO ONE doesn't send these emails yet.</p>
      {error && (
        <p className="error" role="alert">
          {error}
        </p>
      )}
      {isAdmin ? (
        <div className="summary-actions">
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
