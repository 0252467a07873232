import { useEffect, useState, type ReactNode } from 'react';
import { api, type PushKind, type PushSubscriptionBody } from '../../api';
import { isDesktopShell } from '../../auth/shell';
import { useChange } from '../../shared/useChange';
import { useLoad } from '../../shared/useLoad';
import {
  browserPush,
  currentSubscription,
  subscribeThisBrowser,
  type PushPlatform,
  type PushSubscriptionLike,
} from './pushSupport';

const KINDS: { kind: PushKind; label: string }[] = [
  { kind: 'approvals', label: 'Something needs your OK' },
  { kind: 'callbacks', label: 'A caller wants a call back' },
];
const ALL_KINDS = KINDS.map((choice) => choice.kind);

const NOT_SENT = "It couldn't be sent. Try turning notifications off and on again.";

function subscriptionBody(subscription: PushSubscriptionLike, kinds: PushKind[]): PushSubscriptionBody {
  return { endpoint: subscription.endpoint, keys: subscription.toJSON().keys ?? {}, kinds };
}

/** The kinds with one switched on or off, in their usual order. */
function withKind(kinds: PushKind[], kind: PushKind, on: boolean): PushKind[] {
  return ALL_KINDS.filter((each) => (each === kind ? on : kinds.includes(each)));
}

export interface NotificationsPanelProps {
  push?: PushPlatform;
}

/** Push notifications on this phone: whether they are on, for what, and a test. */
export function NotificationsPanel({ push = browserPush }: NotificationsPanelProps) {
  // Without the server's answer the panel stays hidden; the rest of the page still works.
  const { data: state } = useLoad(() => api.push());
  const [subscription, setSubscription] = useState<PushSubscriptionLike | null>(null);
  const [kinds, setKinds] = useState<PushKind[]>(ALL_KINDS);
  const { working, error, change } = useChange();
  const [done, setDone] = useState('');
  const inShell = isDesktopShell();
  const usable = !inShell && push.supported();

  useEffect(() => {
    if (!usable) return;
    let live = true;
    void currentSubscription(push).then((found) => live && setSubscription(found));
    return () => {
      live = false;
    };
  }, [push, usable]);

  if (!state?.available) return null;

  const run = (action: () => Promise<string>) => {
    setDone('');
    return change(async () => setDone(await action()));
  };

  const turnOn = () =>
    run(async () => {
      const created = await subscribeThisBrowser(push, state.public_key);
      await api.pushSubscribe(subscriptionBody(created, kinds));
      setSubscription(created);
      return 'Notifications are on for this phone.';
    });

  const turnOff = () =>
    run(async () => {
      if (subscription) {
        await api.pushUnsubscribe(subscription.endpoint);
        try {
          await subscription.unsubscribe();
        } catch {
          // The server no longer sends to it; a subscription the browser keeps receives nothing.
        }
      }
      setSubscription(null);
      return 'Notifications are off for this phone.';
    });

  const sendTest = () =>
    run(async () => {
      const reply = subscription ? await api.pushTest(subscription.endpoint) : null;
      return reply?.sent ? 'Sent. It should arrive in a few seconds.' : NOT_SENT;
    });

  const chooseKind = (kind: PushKind, on: boolean) => {
    const before = kinds;
    const next = withKind(kinds, kind, on);
    setKinds(next);
    if (!subscription) return;
    void run(async () => {
      try {
        await api.pushSubscribe(subscriptionBody(subscription, next));
      } catch (failure) {
        setKinds(before);
        throw failure;
      }
      return 'Saved.';
    });
  };

  let body: ReactNode;
  if (inShell) {
    body = (
      <p className="muted">
        Notifications go to your phone. Open ZAVO ONE on your phone and turn them on in Settings there.
      </p>
    );
  } else if (usable && subscription) {
    body = (
      <>
        <p>
          <strong>On for this phone.</strong> Tell me when:
        </p>
        <ul className="settings-notify-kinds">
          {KINDS.map(({ kind, label }) => (
            <li key={kind}>
              <label>
                <input
                  type="checkbox"
                  checked={kinds.includes(kind)}
                  disabled={working}
                  onChange={(event) => chooseKind(kind, event.target.checked)}
                />
                <span>{label}</span>
              </label>
            </li>
          ))}
        </ul>
        <div className="settings-notify-actions">
          <button type="button" disabled={working} onClick={() => void sendTest()}>
            Send a test
          </button>
          <button type="button" disabled={working} onClick={() => void turnOff()}>
            Turn off
          </button>
        </div>
      </>
    );
  } else if (usable) {
    body = (
      <>
        <p className="muted">
          A notification on this phone when something needs your OK, or a caller wants a call back. It never shows a
          customer's name.
        </p>
        <div className="settings-notify-actions">
          <button type="button" className="primary" disabled={working} onClick={() => void turnOn()}>
            Turn on notifications
          </button>
        </div>
      </>
    );
  } else {
    body = (
      <p className="muted">
        This browser can't show notifications. On iPhone, add ZAVO ONE to your Home Screen first (Share, then Add to
        Home Screen), open it from there, and turn them on here.
      </p>
    );
  }

  return (
    <div className="settings-notify-panel">
      {body}
      {done && (
        <p className="small muted" role="status">
          {done}
        </p>
      )}
      {error && (
        <p className="error" role="alert">
          {error}
        </p>
      )}
    </div>
  );
}
