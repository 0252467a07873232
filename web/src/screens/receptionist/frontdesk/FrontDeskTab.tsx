import { useEffect, useId, useRef, useState, type FormEvent } from 'react';
import { api, errorSentence, type CallerSettings, type Facts, type FrontDesk, type Voice } from '../../../api';
import { useLoad } from '../../../shared/useLoad';
import { FactsEditor } from './FactsEditor';
import { FactsView } from './FactsView';
import { PhoneLinePanel } from './PhoneLinePanel';

/** The fewest characters of typed details worth drafting from. */
const MIN_DETAILS = 20;

type FrontDeskAction = 'learn' | 'edit' | 'caller' | 'answer' | 'discard' | 'approve' | 'save' | 'voice' | '';
type CallerFields = Pick<CallerSettings, 'assistant_name' | 'greeting' | 'transfer_phone'>;

export interface FrontDeskTabProps {
  business: string;
  canChange: boolean;
}

/**
 * The receptionist's Set up tab. A new business gets a new tab, so nothing typed, open or still on
 * its way for the previous business shows up under it.
 */
export function FrontDeskTab({ business, canChange }: FrontDeskTabProps) {
  return <FrontDeskSetup key={business} business={business} canChange={canChange} />;
}

function callerFieldsOf(desk: FrontDesk): CallerFields {
  const { assistant_name, greeting, transfer_phone } = desk.caller;
  return { assistant_name, greeting, transfer_phone };
}

/** An action that failed and what it says; `round` tells one failure from the next. */
interface Failure {
  action: FrontDeskAction;
  sentence: string;
  round: number;
}

/**
 * The sentence of a failed action, shown beside the buttons that run it, in a tab long enough that
 * a line at its top would go unseen; focus moves to it so it is read out and scrolled to.
 */
function ActionError({ failure, actions }: { failure: Failure | null; actions: readonly FrontDeskAction[] }) {
  const line = useRef<HTMLParagraphElement>(null);
  const shown = failure !== null && actions.includes(failure.action);
  const round = failure?.round;
  useEffect(() => {
    if (shown) line.current?.focus();
  }, [shown, round]);
  if (!shown) return null;
  return (
    <p ref={line} className="error" role="alert" tabIndex={-1}>
      {failure.sentence}
    </p>
  );
}

function nameOr(name: string, fallback: string): string {
  return name.trim() === '' ? fallback : name;
}

function FrontDeskSetup({ business, canChange }: FrontDeskTabProps) {
  const loaded = useLoad(() => api.quenFrontDesk(business), business);
  const voices = useLoad(
    () =>
      api.quenVoices(business).then(
        (reply) => reply.voices,
        // Without the voice service the block simply offers no voices.
        (): Voice[] => [],
      ),
    business,
  ).data;
  const desk = loaded.data;
  const [failure, setFailure] = useState<Failure | null>(null);
  const [running, setRunning] = useState<FrontDeskAction>('');
  const [website, setWebsite] = useState('');
  // Null while the fields show what the server holds; every front desk answer sets it back to null.
  const [typedCaller, setTypedCaller] = useState<CallerFields | null>(null);
  const [detailsOpen, setDetailsOpen] = useState(false);
  const [details, setDetails] = useState('');
  const [editing, setEditing] = useState(false);
  const detailsId = useId();

  if (!desk) {
    return (
      <div className="receptionist-frontdesk">
        {loaded.error ? (
          <p className="error" role="alert">
            {loaded.error}
          </p>
        ) : (
          <p className="muted">Loading your front desk</p>
        )}
      </div>
    );
  }

  const apply = (reply: FrontDesk) => {
    loaded.setData(reply);
    if (!reply.draft) setEditing(false);
    setTypedCaller(null);
  };
  const run = async (name: FrontDeskAction, request: () => Promise<FrontDesk>, after?: (reply: FrontDesk) => void) => {
    setRunning(name);
    setFailure(null);
    try {
      const reply = await request();
      apply(reply);
      after?.(reply);
    } catch (reason) {
      setFailure((last) => ({ action: name, sentence: errorSentence(reason), round: (last?.round ?? 0) + 1 }));
    } finally {
      setRunning('');
    }
  };

  const locked = !canChange || running !== '';
  const caller = typedCaller ?? callerFieldsOf(desk);
  const typeCaller = (field: keyof CallerFields, value: string) =>
    setTypedCaller((typed) => ({ ...(typed ?? callerFieldsOf(desk)), [field]: value }));

  const learn = (event: FormEvent) => {
    event.preventDefault();
    void run('learn', () => api.quenLearn(business, website.trim()));
  };
  const learnText = (event: FormEvent) => {
    event.preventDefault();
    void run('learn', () => api.quenLearnText(business, details.trim()));
  };
  const saveCaller = (event: FormEvent) => {
    event.preventDefault();
    void run('caller', () => api.quenSetCaller(business, caller));
  };
  const saveFacts = (facts: Facts) =>
    void run('save', () => api.quenSaveFacts(business, facts), () => setEditing(false));
  const openEditor = () =>
    void run('edit', () => api.quenEditFacts(business), (reply) => setEditing(reply.draft !== undefined));

  const assistant = desk.caller.assistant_name;
  const done = desk.steps.filter((step) => step.done).length;
  const answering = desk.caller.answering;
  const draft = desk.draft;
  const questions = draft?.facts.questions_for_owner ?? [];
  return (
    <div className="receptionist-frontdesk">
      {!canChange && (
        <p className="notice small">
          Only an admin can change how your receptionist answers. You can see everything here.
        </p>
      )}

      <section className="receptionist-setup-steps" aria-labelledby="fd-steps-h">
        <div className="panel-head">
          <h2 id="fd-steps-h">{`Getting ${nameOr(assistant, 'your caller')} ready`}</h2>
          <span className="meta num">{`${done} of ${desk.steps.length} done`}</span>
        </div>
        <ol>
          {desk.steps.map((step) => (
            <li key={step.key} className={step.done ? 'receptionist-done' : undefined}>
              <span className="receptionist-tick" aria-hidden="true" />
              <span className="receptionist-fd-step">
                <strong>{step.title}</strong>
                {step.text && (
                  <>
                    {' '}
                    <span className="muted">{step.text}</span>
                  </>
                )}
              </span>
              <span className="receptionist-fd-state">{step.done ? 'Done' : 'To do'}</span>
            </li>
          ))}
        </ol>
      </section>

      <section className="receptionist-fd-block" aria-labelledby="fd-facts-h">
        <h2 id="fd-facts-h">{`What ${nameOr(assistant, 'your receptionist')} may say on calls`}</h2>
        <p className="muted">
          Your receptionist reads your website, or details you type in, and drafts the facts. You can change hours,
          prices and answers by hand. Nothing is said on calls until you approve it.
        </p>
        <form className="receptionist-actions receptionist-fd-learn" noValidate onSubmit={learn}>
          <input
            type="url"
            aria-label="Your website address"
            placeholder="https://yourbusiness.co.nz"
            value={website}
            disabled={locked}
            onChange={(event) => setWebsite(event.target.value)}
          />
          <button
            type="submit"
            className={desk.facts_approved ? undefined : 'primary'}
            disabled={locked || website.trim() === ''}
          >
            {running === 'learn' && !detailsOpen ? 'Reading your website' : 'Read my website'}
          </button>
          <button
            type="button"
            className="link"
            aria-expanded={detailsOpen}
            aria-controls={detailsOpen ? detailsId : undefined}
            disabled={locked}
            onClick={() => setDetailsOpen(!detailsOpen)}
          >
            {detailsOpen ? 'Hide' : 'No website? Type your details'}
          </button>
        </form>
        {detailsOpen && (
          <form className="field-form" id={detailsId} onSubmit={learnText}>
            <label>
              <span>Your business in your own words</span>
              <textarea
                rows={5}
                maxLength={4000}
                placeholder="What you do, where you work, your hours, your prices, and questions callers often ask."
                value={details}
                disabled={locked}
                onChange={(event) => setDetails(event.target.value)}
              />
            </label>
            <div className="receptionist-actions">
              <button type="submit" className="primary" disabled={locked || details.trim().length < MIN_DETAILS}>
                {running === 'learn' ? 'Drafting' : 'Draft from my details'}
              </button>
            </div>
          </form>
        )}
        <ActionError failure={failure} actions={['learn']} />

        {draft ? (
          <div className="receptionist-fd-draft">
            <h3>{`Draft from ${nameOr(draft.source, 'your details')}`}</h3>
            <div className="receptionist-actions">
              <button
                type="button"
                disabled={locked}
                onClick={() => void run('discard', () => api.quenDiscardDraft(business))}
              >
                Discard
              </button>
              {!editing && (
                <button type="button" disabled={locked} onClick={() => setEditing(true)}>
                  Edit
                </button>
              )}
              <button
                type="button"
                className="primary"
                disabled={locked}
                onClick={() => void run('approve', () => api.quenApproveFacts(business))}
              >
                {running === 'approve' ? 'Approving' : 'Approve and use on calls'}
              </button>
            </div>
            <ActionError failure={failure} actions={['discard', 'approve']} />
            {editing ? (
              <FactsEditor
                facts={draft.facts}
                disabled={locked}
                saving={running === 'save'}
                onSave={saveFacts}
                onCancel={() => setEditing(false)}
              />
            ) : (
              <FactsView facts={draft.facts} />
            )}
            <ActionError failure={failure} actions={['save']} />
            {questions.length > 0 && (
              <div className="receptionist-fd-questions">
                <h4>Still to answer: add these by hand</h4>
                <ul>
                  {questions.map((question, index) => (
                    <li key={index}>{question}</li>
                  ))}
                </ul>
              </div>
            )}
          </div>
        ) : desk.facts_approved ? (
          <>
            <FactsView facts={desk.facts} />
            <div className="receptionist-actions">
              <button type="button" disabled={locked} onClick={openEditor}>
                {running === 'edit' ? 'Opening' : 'Edit hours, prices and answers'}
              </button>
            </div>
            <ActionError failure={failure} actions={['edit']} />
          </>
        ) : (
          <p className="empty">
            Nothing approved yet. Enter your website above, or type in your details, then check the draft.
          </p>
        )}
      </section>

      <section className="receptionist-fd-block" aria-labelledby="fd-caller-h">
        <h2 id="fd-caller-h">Name, greeting and answering</h2>
        <form className="field-form" onSubmit={saveCaller}>
          <label>
            <span>Caller's name</span>
            <input
              type="text"
              maxLength={30}
              value={caller.assistant_name}
              disabled={locked}
              onChange={(event) => typeCaller('assistant_name', event.target.value)}
            />
          </label>
          <label>
            <span>Greeting</span>
            <textarea
              rows={2}
              maxLength={500}
              value={caller.greeting}
              disabled={locked}
              onChange={(event) => typeCaller('greeting', event.target.value)}
            />
          </label>
          <label>
            <span>Put callers through to</span>
            <input
              type="tel"
              maxLength={30}
              placeholder="021 555 0199"
              value={caller.transfer_phone}
              disabled={locked}
              onChange={(event) => typeCaller('transfer_phone', event.target.value)}
            />
          </label>
          <div className="receptionist-actions">
            <button type="submit" className="primary" disabled={locked}>
              {running === 'caller' ? 'Saving' : 'Save'}
            </button>
            <button
              type="button"
              disabled={locked}
              onClick={() => void run('answer', () => api.quenSetCaller(business, { answering: !answering }))}
            >
              {answering ? 'Stop answering calls' : 'Start answering calls'}
            </button>
            {answering ? (
              <span className="receptionist-live">Answering calls</span>
            ) : (
              <span className="muted">Not answering calls</span>
            )}
          </div>
          <ActionError failure={failure} actions={['caller', 'answer']} />
        </form>
      </section>

      <section className="receptionist-fd-block" aria-labelledby="fd-voice-h">
        <h2 id="fd-voice-h">Voice</h2>
        <ActionError failure={failure} actions={['voice']} />
        {voices === null ? (
          <p className="muted">Loading voices</p>
        ) : voices.length === 0 ? (
          <p className="empty">Voices appear here once the voice service is connected.</p>
        ) : (
          <ul className="receptionist-voice-list">
            {voices.map((voice) => {
              const current = voice.voice_id === desk.caller.voice_id;
              const about = [voice.accent, voice.gender].filter((detail) => detail).join(', ');
              return (
                <li key={voice.voice_id} className={current ? 'receptionist-current' : undefined}>
                  <div>
                    <strong>{voice.name}</strong>
                    {about && (
                      <>
                        {' '}
                        <span className="muted">{about}</span>
                      </>
                    )}
                  </div>
                  {voice.preview_url && (
                    <audio controls preload="none" src={voice.preview_url} aria-label={`Hear ${voice.name}`} />
                  )}
                  <div className="receptionist-fd-pick">
                    {current ? (
                      <span className="receptionist-live">In use</span>
                    ) : (
                      <button
                        type="button"
                        disabled={locked}
                        onClick={() => void run('voice', () => api.quenChooseVoice(business, voice.voice_id))}
                      >
                        Use this voice
                      </button>
                    )}
                  </div>
                </li>
              );
            })}
          </ul>
        )}
      </section>

      <PhoneLinePanel business={business} canChange={canChange} />

      <section className="receptionist-fd-block" aria-labelledby="fd-plan-h">
        <h2 id="fd-plan-h">Plan</h2>
        <p>
          {desk.plan.active ? (
            <>
              You're on <strong>{desk.plan.name}</strong>.
            </>
          ) : (
            'No plan yet.'
          )}{' '}
          <a href="#plan">{desk.plan.active ? 'See your plan' : 'Choose a plan'}</a>
        </p>
        <p className="muted">Setting up and practice calls are free. A plan switches on real calls.</p>
      </section>
    </div>
  );
}
