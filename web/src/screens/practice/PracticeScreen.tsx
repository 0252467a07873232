import { useEffect, useRef, useState, type FormEvent } from 'react';
import { api, type PracticeAnswer } from '../../api';
import { useChange } from '../../shared/useChange';
import { useLoad } from '../../shared/useLoad';
import { safetyWords } from './safetyWords';
import './practice.css';

export interface PracticeScreenProps {
  canOperate: boolean;
}

type Facts = PracticeAnswer['facts'];

/** One line of a practice call, kept only on this page. */
export type PracticeLine =
  | { who: 'caller'; text: string }
  | {
      who: 'receptionist';
      text: string;
      /** Why the safety check held the planned answer; only when it did. */
      held?: string;
      noted: string[];
      /** Who ran the check; only when the answer was let through. */
      checkedBy?: string;
    };

function receptionistLine(answer: PracticeAnswer): PracticeLine {
  const held = answer.safety.verdict === 'hold';
  return {
    who: 'receptionist',
    text: answer.answer,
    noted: answer.noted ?? [],
    ...(held ? { held: answer.safety.reason } : { checkedBy: answer.safety.checked_by }),
  };
}

function LineDetails({ line }: { line: PracticeLine }) {
  if (line.who === 'caller') return null;
  const passed = safetyWords('allow', line.checkedBy);
  return (
    <>
      {line.held !== undefined && (
        <span className="small notice">{`The safety check held the planned answer: ${line.held}`}</span>
      )}
      {passed && <span className="small muted safety-ok">{passed}</span>}
      {line.noted.map((note, index) => (
        <span key={index} className="small muted">{`Would note: ${note} (practice: nothing is saved)`}</span>
      ))}
    </>
  );
}

/** A practice call in text: the person plays the caller, the receptionist answers as on a real call. */
export function PracticeScreen({ canOperate }: PracticeScreenProps) {
  // Null means practising without a business.
  const { data: practiceBusiness } = useLoad(() =>
    api.productAccount('quen').then(
      (account) => ({ id: account.businesses[0]?.id ?? null }),
      () => ({ id: null }),
    ),
  );
  // undefined until the product account answers.
  const business = practiceBusiness?.id;
  const [facts, setFacts] = useState<Facts | null>(null);
  const [lines, setLines] = useState<PracticeLine[]>([]);
  const [hungUp, setHungUp] = useState(false);
  const [said, setSaid] = useState('');
  const { working: awaiting, error, change } = useChange();
  const newest = useRef<HTMLLIElement>(null);
  const field = useRef<HTMLInputElement>(null);

  const going = lines.length > 0 && !hungUp;

  useEffect(() => {
    newest.current?.scrollIntoView?.({ block: 'nearest' });
  }, [lines.length]);

  // The field is disabled while an answer is awaited, which takes the focus away; give it back.
  useEffect(() => {
    if (going && !awaiting) field.current?.focus();
  }, [going, awaiting]);

  const ask = (words: string) =>
    change(async () => {
      const answer = await api.practice(words, business ?? null);
      setFacts(answer.facts);
      setLines((current) => [
        ...current,
        ...(words ? [{ who: 'caller', text: words } as const] : []),
        receptionistLine(answer),
      ]);
      setHungUp(answer.ended);
    });

  const start = () => {
    setLines([]);
    setHungUp(false);
    void ask('');
  };

  const say = (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    const words = said.trim();
    if (!words) return;
    setSaid('');
    void ask(words);
  };

  const receptionist = facts?.assistant_name || 'Receptionist';
  return (
    <div className="practice-page">
      <div className="title-row">
        <div>
          <h1>Practice call</h1>
          <p className="subline">
            Try your receptionist before going live. Type what a caller would say. No one is called, nothing is booked
            or sent, and it costs nothing.
          </p>
        </div>
        <div className="title-actions">
          <button
            type="button"
            className={going ? undefined : 'primary'}
            disabled={!canOperate || awaiting || business === undefined}
            onClick={start}
          >
            {going ? 'Start again' : 'Start a practice call'}
          </button>
        </div>
      </div>
      {!canOperate && <p className="notice">Practice calls need the operator role or higher.</p>}
      {error && (
        <p className="error" role="alert">
          {error}
        </p>
      )}
      <section className="panel practice" aria-labelledby="practice-h">
        <div className="practice-head">
          <h2 id="practice-h">{facts ? `${facts.assistant_name || 'Your receptionist'}, ${facts.business_name}` : 'Your receptionist'}</h2>
          <span className="badge outline">{facts?.source === 'approved' ? 'Your approved facts' : 'Demo facts'}</span>
        </div>
        {facts?.note && <p className="muted small">{facts.note}</p>}
        {lines.length === 0 ? (
          <p className="empty">Start a practice call to hear how your receptionist answers.</p>
        ) : (
          // Focusable, since it scrolls: keyboard users can read back up the call.
          <ol className="practice-transcript" aria-label="Practice call" tabIndex={0}>
            {lines.map((line, index) => (
              <li
                key={index}
                ref={index === lines.length - 1 ? newest : undefined}
                className={line.who === 'caller' ? 'practice-them' : 'quen'}
              >
                <span className="practice-speaker">{line.who === 'caller' ? 'You, as the caller' : receptionist}</span>
                <span className="said">{line.text}</span>
                <LineDetails line={line} />
              </li>
            ))}
          </ol>
        )}
        {hungUp && <p className="muted">The caller hung up. Start again to try something else.</p>}
        {going && (
          <form className="practice-say" onSubmit={say}>
            <input
              ref={field}
              aria-label="What the caller says"
              maxLength={500}
              placeholder="How much to clear a blocked drain?"
              value={said}
              disabled={awaiting}
              onChange={(event) => setSaid(event.target.value)}
            />
            <button type="submit" className="primary" disabled={awaiting || !said.trim()}>
              {awaiting ? 'Answering' : 'Say it'}
            </button>
          </form>
        )}
        <p className="muted practice-foot">
          Every answer goes through the safety check first, as it will on real calls.
        </p>
      </section>
    </div>
  );
}
