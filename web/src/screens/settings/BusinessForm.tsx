import { useId, useState, type FormEvent } from 'react';
import {
  api,
  errorSentence,
  type BusinessChanges,
  type BusinessDetails,
  type Holiday,
  type OpeningHours,
  type Weekday,
} from '../../api';
import { useLoad } from '../../shared/useLoad';
import { completeHours, hoursProblems, USUAL_HOURS, WEEKDAYS, type Day } from './businessHours';
import { holidayDateLabel } from './holidayDate';
import './business-form.css';

/** How many coming public holidays the list shows. */
export const HOLIDAYS_SHOWN = 14;
const HOURS_ERROR = 'Some opening hours need fixing before you can save.';
const SAVED = 'Saved. Your team uses these from now on.';

/** The seven fields the form edits and sends; nothing else goes back to the server. */
function changesOf(details: BusinessChanges): BusinessChanges {
  return {
    trade: details.trade,
    area: details.area,
    hours: completeHours(details.hours),
    holiday_region: details.holiday_region,
    closed_on_holidays: details.closed_on_holidays,
    gst_registered: details.gst_registered,
    gst_number: details.gst_number,
  };
}

/** The choices of a list, with a value saved earlier but no longer offered kept rather than silently lost. */
function withCurrent<T>(choices: T[], current: string, keyOf: (choice: T) => string, make: (key: string) => T): T[] {
  return current && !choices.some((choice) => keyOf(choice) === current) ? [make(current), ...choices] : choices;
}

interface DayRowProps {
  day: Day;
  times: [string, string] | null;
  problem: string | undefined;
  disabled: boolean;
  onChange: (times: [string, string] | null) => void;
}

function DayRow({ day, times, problem, disabled, onChange }: DayRowProps) {
  const id = useId();
  const problemId = `${id}-problem`;
  const described = problem ? problemId : undefined;
  return (
    <div className="settings-business-day">
      <label className="settings-business-day-name">
        <input
          type="checkbox"
          checked={times !== null}
          disabled={disabled}
          onChange={(event) => onChange(event.target.checked ? [USUAL_HOURS[0], USUAL_HOURS[1]] : null)}
        />
        <span>{day.name}</span>
      </label>
      {times ? (
        <span className="settings-business-times">
          <label className="sr-only" htmlFor={`${id}-opens`}>
            {day.name} opens
          </label>
          <input
            id={`${id}-opens`}
            type="time"
            value={times[0]}
            disabled={disabled}
            aria-invalid={problem ? true : undefined}
            aria-describedby={described}
            onChange={(event) => onChange([event.target.value, times[1]])}
          />
          <span className="muted">to</span>
          <label className="sr-only" htmlFor={`${id}-closes`}>
            {day.name} closes
          </label>
          <input
            id={`${id}-closes`}
            type="time"
            value={times[1]}
            disabled={disabled}
            aria-invalid={problem ? true : undefined}
            aria-describedby={described}
            onChange={(event) => onChange([times[0], event.target.value])}
          />
        </span>
      ) : (
        <span className="muted">Closed</span>
      )}
      {problem && (
        <p id={problemId} className="error small settings-business-day-problem">
          {problem}
        </p>
      )}
    </div>
  );
}

function HolidayList({ holidays }: { holidays: Holiday[] }) {
  const first = holidays[0];
  return (
    <details className="settings-business-holiday-list">
      <summary>
        Coming up: {first.name}, {holidayDateLabel(first.date)}
      </summary>
      <ul>
        {holidays.slice(0, HOLIDAYS_SHOWN).map((holiday) => (
          <li key={`${holiday.date} ${holiday.name}`}>
            <time dateTime={holiday.date}>{holidayDateLabel(holiday.date)}</time>
            <span>{holiday.name}</span>
          </li>
        ))}
      </ul>
    </details>
  );
}

/** The business's trade, area, hours, public holidays and GST. Only admins change them. */
export function BusinessForm({ isAdmin }: { isAdmin: boolean }) {
  const { data: loaded, error: loadError } = useLoad(() => api.business());
  if (loadError) {
    return (
      <p className="error" role="alert">
        {loadError}
      </p>
    );
  }
  if (!loaded) return <p className="muted">Opening your details.</p>;
  return <DetailsForm loaded={loaded} isAdmin={isAdmin} />;
}

function DetailsForm({ loaded, isAdmin }: { loaded: BusinessDetails; isAdmin: boolean }) {
  const [details, setDetails] = useState(loaded);
  const [form, setForm] = useState(() => changesOf(loaded));
  const [working, setWorking] = useState(false);
  const [status, setStatus] = useState('');
  const [error, setError] = useState('');
  const gstId = useId();

  const problems = hoursProblems(form.hours);
  const hasProblems = Object.keys(problems).length > 0;

  const set = <K extends keyof BusinessChanges>(field: K, value: BusinessChanges[K]) =>
    setForm({ ...form, [field]: value });
  const setDay = (key: Weekday, times: [string, string] | null) => {
    const hours: OpeningHours = { ...form.hours, [key]: times };
    set('hours', hours);
    // The refusal lasts only until the hours are right again.
    if (error === HOURS_ERROR && Object.keys(hoursProblems(hours)).length === 0) setError('');
  };

  const save = async (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    if (hasProblems) {
      setStatus('');
      setError(HOURS_ERROR);
      return;
    }
    const sent = changesOf(form);
    setWorking(true);
    setStatus('');
    setError('');
    try {
      const reply = await api.saveBusiness(sent);
      // A reply may leave out the lists and holidays; what it leaves out stays as it was.
      const next = { ...details, ...sent, ...reply };
      setDetails(next);
      setForm(changesOf(next));
      setStatus(SAVED);
    } catch (failure) {
      setError(errorSentence(failure));
    } finally {
      setWorking(false);
    }
  };

  const locked = !isAdmin || working;
  const trades = withCurrent(details.trades, form.trade, (trade) => trade, (trade) => trade);
  const regions = withCurrent(
    details.regions,
    form.holiday_region,
    (region) => region.key,
    (key) => ({ key, name: key, covers: '' }),
  );
  return (
    <form
      className="settings-business-form"
      aria-label="Your business details"
      aria-busy={working}
      onSubmit={(event) => void save(event)}
    >
      {!details.saved && (
        <p className="notice">
          These are the usual settings for a New Zealand trade. Change what's different and save.
        </p>
      )}
      <label className="settings-business-field">
        <span>Your trade</span>
        <select value={form.trade} disabled={locked} onChange={(event) => set('trade', event.target.value)}>
          <option value="">Choose your trade</option>
          {trades.map((trade) => (
            <option key={trade} value={trade}>
              {trade}
            </option>
          ))}
        </select>
      </label>
      <label className="settings-business-field">
        <span>Where you work</span>
        <input
          value={form.area}
          maxLength={120}
          placeholder="Lower Hutt and Wellington"
          autoComplete="off"
          disabled={locked}
          onChange={(event) => set('area', event.target.value)}
        />
      </label>
      <fieldset className="business-hours">
        <legend>Opening hours</legend>
        {WEEKDAYS.map((day) => (
          <DayRow
            key={day.key}
            day={day}
            times={form.hours[day.key]}
            problem={problems[day.key]}
            disabled={locked}
            onChange={(times) => setDay(day.key, times)}
          />
        ))}
      </fieldset>
      <fieldset className="business-holidays">
        <legend>Public holidays</legend>
        <label className="settings-business-check">
          <input
            type="checkbox"
            checked={form.closed_on_holidays}
            disabled={locked}
            onChange={(event) => set('closed_on_holidays', event.target.checked)}
          />
          <span>Closed on public holidays</span>
        </label>
        <label className="settings-business-field">
          <span>Your anniversary day</span>
          <select
            value={form.holiday_region}
            disabled={locked}
            onChange={(event) => set('holiday_region', event.target.value)}
          >
            <option value="">Choose your region</option>
            {regions.map((region) => (
              <option key={region.key} value={region.key}>
                {region.covers ? `${region.name} (${region.covers})` : region.name}
              </option>
            ))}
          </select>
        </label>
        {details.holidays.length > 0 && <HolidayList holidays={details.holidays} />}
      </fieldset>
      <fieldset className="business-gst">
        <legend>GST</legend>
        <label className="settings-business-check">
          <input
            type="checkbox"
            checked={form.gst_registered}
            disabled={locked}
            onChange={(event) => set('gst_registered', event.target.checked)}
          />
          <span>Registered for GST (ZAVO ONE adds 15% to every quote and invoice)</span>
        </label>
        {form.gst_registered && (
          <div className="settings-business-field">
            <label htmlFor={`${gstId}-number`}>GST number</label>
            <input
              id={`${gstId}-number`}
              value={form.gst_number}
              inputMode="numeric"
              maxLength={14}
              placeholder="123-456-789"
              autoComplete="off"
              spellCheck={false}
              disabled={locked}
              aria-describedby={`${gstId}-note`}
              onChange={(event) => set('gst_number', event.target.value)}
            />
            <p id={`${gstId}-note`} className="small muted">
              On your IRD letters. With it, your invoices are tax invoices.
            </p>
          </div>
        )}
      </fieldset>
      {error && (
        <p className="error" role="alert">
          {error}
        </p>
      )}
      {status && (
        <p className="small muted" role="status">
          {status}
        </p>
      )}
      {isAdmin ? (
        <div className="settings-business-actions">
          <button type="submit" className="primary" disabled={working}>
            {working ? 'Saving' : 'Save your details'}
          </button>
        </div>
      ) : (
        <p className="muted">Your business's admin changes these.</p>
      )}
    </form>
  );
}
