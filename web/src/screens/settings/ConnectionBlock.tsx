import type { Connection, Provider } from '../../api';
import { formatDateTime } from '../../shared/format';

export interface ConnectionBlockProps {
  connection: Connection;
  isAdmin: boolean;
  canOperate: boolean;
  busy: boolean;
  onTest: (provider: Provider) => void;
  onRevoke: (provider: Provider) => void;
  onReactivate: (provider: Provider) => void;
}

function badgeText(connection: Connection): string {
  if (connection.built_in) return 'Built in';
  return connection.status === 'active' ? 'Connected' : 'Revoked';
}

/** What the app may do and, for the phone, how its last import went. */
function factsText(connection: Connection): string {
  if (connection.provider !== 'quen') return 'Asks for drafts. Can never send, or change anything in the office.';
  const limits = 'Reads calls and leads. Can never place a call or change anything on the phone.';
  // The import time is that of the last import that worked: a failed one leaves it as it was.
  const lastGood = connection.last_synced_at;
  if (connection.last_sync_status === 'failed') {
    const before = lastGood ? `The last one that worked was ${formatDateTime(lastGood)}.` : 'None has worked yet.';
    return `${limits} The last import failed. ${before}`;
  }
  if (!lastGood) return `${limits} Not imported yet.`;
  return `${limits} Last import worked, ${formatDateTime(lastGood)}.`;
}

/** One connected app: its state, what it may do, and the buttons to test, revoke or reactivate it. */
export function ConnectionBlock(props: ConnectionBlockProps) {
  const { connection, isAdmin, canOperate, busy, onTest, onRevoke, onReactivate } = props;
  const { provider } = connection;
  const active = connection.status === 'active';
  return (
    <div className="settings-conn">
      <div className="settings-conn-head">
        <strong>{provider === 'quen' ? 'Phone' : 'Office'}</strong>
        <span className={active ? 'badge' : 'badge outline'}>{badgeText(connection)}</span>
        {!connection.built_in && (
          <span className="small muted">{connection.mode === 'live' ? 'Live' : 'Demo data'}</span>
        )}
      </div>
      <p className="settings-facts">{factsText(connection)}</p>
      <div className="settings-conn-actions">
        <button type="button" disabled={!canOperate || busy} onClick={() => onTest(provider)}>
          Test
        </button>
        {isAdmin &&
          !connection.built_in &&
          (active ? (
            <button type="button" disabled={busy} onClick={() => onRevoke(provider)}>
              Revoke
            </button>
          ) : (
            <button type="button" disabled={busy} onClick={() => onReactivate(provider)}>
              Reactivate
            </button>
          ))}
      </div>
    </div>
  );
}
