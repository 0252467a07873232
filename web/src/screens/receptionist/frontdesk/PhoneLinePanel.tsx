import { useState, type FormEvent } from 'react';
import { api, errorSentence, type PhoneNumber, type PhoneRecord } from '../../../api';
import { formatPhone } from '../../../shared/format';
import { useLoad } from '../../../shared/useLoad';

/** Where owners sign in to Twilio; the first how-to step links to it. */
export const TWILIO_CONSOLE_URL = 'https://console.twilio.com';

type PhoneAction = 'connect' | 'numbers' | 'number' | 'disconnect' | '';

export interface PhoneLinePanelProps {
  business: string;
  canChange: boolean;
}

/**
 * The phone line block. A new business gets a new panel, so nothing typed, listed or still on its way
 * for the previous business shows up under it.
 */
export function PhoneLinePanel({ business, canChange }: PhoneLinePanelProps) {
  return <PhoneLine key={business} business={business} canChange={canChange} />;
}

function PhoneLine({ business, canChange }: PhoneLinePanelProps) {
  const { data: record, error: loadError, setData: setRecord } = useLoad(() => api.quenPhone(business), business);
  const [numbers, setNumbers] = useState<PhoneNumber[] | null>(null);
  const [accountSid, setAccountSid] = useState('');
  const [authToken, setAuthToken] = useState('');
  const [note, setNote] = useState('');
  const [error, setError] = useState('');
  const [running, setRunning] = useState<PhoneAction>('');
  const [chosen, setChosen] = useState('');

  const run = async (name: PhoneAction, action: () => Promise<void>) => {
    setRunning(name);
    setError('');
    try {
      await action();
    } catch (reason) {
      setError(errorSentence(reason));
    } finally {
      setRunning('');
    }
  };

  const readNumbers = async () => {
    setRunning('numbers');
    setNumbers((await api.quenPhoneNumbers(business)).numbers);
  };
  const connect = (event: FormEvent) => {
    event.preventDefault();
    void run('connect', async () => {
      setRecord(await api.quenConnectTwilio(business, accountSid.trim(), authToken.trim()));
      setAccountSid('');
      setAuthToken('');
      // A failed list leaves the account shown with the error and "Choose a number" offered again.
      await readNumbers();
    });
  };
  const choose = (number: string) => {
    setChosen(number);
    void run('number', async () => {
      const reply = await api.quenChooseNumber(business, number);
      setRecord(reply);
      setNote(reply.note ?? '');
    });
  };
  const disconnect = () =>
    void run('disconnect', async () => {
      setRecord(await api.quenDisconnectTwilio(business));
      setNumbers(null);
      setNote('');
    });

  const locked = !canChange || running !== '';
  const shownError = error || loadError;
  return (
    <section className="receptionist-fd-block" aria-labelledby="fd-line-h">
      <h2 id="fd-line-h">Phone line</h2>
      {shownError && (
        <p className="error small" role="alert">
          {shownError}
        </p>
      )}
      {!record ? (
        !shownError && <p className="muted">Loading your phone line</p>
      ) : record.zavo_line ? (
        <ZavoLine record={record} />
      ) : (
        <>
          <NumberLines record={record} note={note} />
          {record.twilio ? (
            <div className="receptionist-fd-twilio">
              <p>
                {'Twilio account '}
                {record.twilio.name && <strong>{record.twilio.name}</strong>}{' '}
                <span className="muted">{record.twilio.account}</span>
              </p>
              {record.twilio.last_error && <p className="error small">{record.twilio.last_error}</p>}
              {numbers === null ? (
                <div className="receptionist-actions">
                  <button type="button" disabled={locked} onClick={() => void run('numbers', readNumbers)}>
                    {running === 'numbers'
                      ? 'Reading your numbers'
                      : record.phone_number
                        ? 'Change number'
                        : 'Choose a number'}
                  </button>
                </div>
              ) : numbers.length === 0 ? (
                <p className="empty">
                  No numbers in this Twilio account yet. Buy one in the Twilio console, then try again.
                </p>
              ) : (
                <NumberList
                  numbers={numbers}
                  inUse={record.phone_number}
                  choosing={running === 'number' ? chosen : ''}
                  locked={locked}
                  onChoose={choose}
                />
              )}
              <div className="receptionist-actions">
                <button type="button" disabled={locked} onClick={disconnect}>
                  {running === 'disconnect' ? 'Disconnecting' : 'Disconnect Twilio'}
                </button>
              </div>
            </div>
          ) : (
            <form className="field-form" autoComplete="off" onSubmit={connect}>
              <ol className="receptionist-fd-howto">
                <li>
                  {'Sign in to your Twilio account at '}
                  <a href={TWILIO_CONSOLE_URL} target="_blank" rel="noreferrer">
                    {new URL(TWILIO_CONSOLE_URL).host}
                  </a>
                  {' (or create one).'}
                </li>
                <li>Buy a phone number that can take voice calls, under Phone Numbers.</li>
                <li>Copy the Account SID and Auth Token from the account dashboard into the boxes below.</li>
              </ol>
              {!record.ready && (
                <p className="notice small">Phone accounts can't be stored safely right now. ZAVO is fixing this.</p>
              )}
              <label>
                <span>Account SID</span>
                <input
                  type="text"
                  maxLength={64}
                  spellCheck={false}
                  autoComplete="off"
                  placeholder="AC followed by 32 letters and numbers"
                  value={accountSid}
                  disabled={locked || !record.ready}
                  onChange={(event) => setAccountSid(event.target.value)}
                />
              </label>
              <label>
                <span>Auth Token</span>
                <input
                  type="password"
                  maxLength={64}
                  autoComplete="new-password"
                  value={authToken}
                  disabled={locked || !record.ready}
                  onChange={(event) => setAuthToken(event.target.value)}
                />
              </label>
              <div className="receptionist-actions">
                <button
                  type="submit"
                  className="primary"
                  disabled={locked || !record.ready || accountSid.trim() === '' || authToken.trim() === ''}
                >
                  {running === 'connect' ? 'Connecting' : 'Connect Twilio'}
                </button>
              </div>
            </form>
          )}
        </>
      )}
    </section>
  );
}

function ZavoLine({ record }: { record: PhoneRecord }) {
  return record.phone_number ? (
    <p>
      Calls come in on <strong>{formatPhone(record.phone_number)}</strong>, ZAVO's own line.
    </p>
  ) : (
    <p>This business runs on ZAVO's own line.</p>
  );
}

function NumberLines({ record, note }: { record: PhoneRecord; note: string }) {
  const number = record.phone_number;
  return (
    <>
      {number ? (
        <p>
          Calls to <strong>{formatPhone(number)}</strong> reach your receptionist.
        </p>
      ) : (
        <p>
          No phone number yet. Your receptionist answers on your own Twilio number, so the number and its call costs
          stay yours.
        </p>
      )}
      {note && (
        <p className="notice small" role="status">
          {note}
        </p>
      )}
      {number && (
        <p className="muted">
          To have your receptionist answer your existing business number, ask your phone company to forward calls to{' '}
          {formatPhone(number)} when you're busy or after hours.
        </p>
      )}
    </>
  );
}

interface NumberListProps {
  numbers: PhoneNumber[];
  inUse: string | undefined;
  /** The number a running choice is for, or empty. */
  choosing: string;
  locked: boolean;
  onChoose: (number: string) => void;
}

function NumberList({ numbers, inUse, choosing, locked, onChoose }: NumberListProps) {
  return (
    <ul className="receptionist-voice-list receptionist-number-list">
      {numbers.map((number) => {
        const current = number.phone_number === inUse;
        return (
          <li key={number.phone_number} className={current ? 'receptionist-current' : undefined}>
            <div>
              <strong>{formatPhone(number.phone_number)}</strong> <span className="muted">{number.name}</span>
            </div>
            <div className="receptionist-fd-pick">
              {current ? (
                <span className="receptionist-live">In use</span>
              ) : number.voice ? (
                <button type="button" disabled={locked} onClick={() => onChoose(number.phone_number)}>
                  {choosing === number.phone_number ? 'Connecting' : 'Use this number'}
                </button>
              ) : (
                <span className="muted">No voice calls</span>
              )}
            </div>
          </li>
        );
      })}
    </ul>
  );
}
