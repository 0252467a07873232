import { useState } from 'react';
import { api, type QuenCall } from '../../api';
import { formatDateTime } from '../../shared/format';
import { outcomeLabel } from '../../shared/labels';
import { LoadNote } from '../../shared/LoadNote';
import { useLoad } from '../../shared/useLoad';
import { QuenCallDetail } from './QuenCallDetail';
import { callerName } from './quenLabels';

export type CallDirection = 'all' | 'inbound' | 'outbound';

const DIRECTIONS: [CallDirection, string][] = [
  ['all', 'All'],
  ['inbound', 'Incoming'],
  ['outbound', 'Outgoing'],
];

/** Outgoing keeps outbound calls; Incoming keeps every other call. */
export function callsGoing(calls: QuenCall[], direction: CallDirection): QuenCall[] {
  if (direction === 'all') return calls;
  return calls.filter((call) => (call.direction === 'outbound') === (direction === 'outbound'));
}

export function QuenCallsTab({ business }: { business: string }) {
  const { data, error } = useLoad(() => api.quenCalls(business), `calls:${business}`);
  const [direction, setDirection] = useState<CallDirection>('all');
  const [chosen, setChosen] = useState('');
  if (!data) return <LoadNote error={error} />;
  if (data.calls.length === 0) return <p className="empty">No calls yet.</p>;

  const passing = callsGoing(data.calls, direction);
  const shown = passing.find((call) => call.id === chosen) ?? passing[0];
  return (
    <div className="receptionist-calls-tab">
      <div className="receptionist-toolbar" role="group" aria-label="Which calls">
        {DIRECTIONS.map(([key, label]) => (
          <button
            key={key}
            type="button"
            className={direction === key ? 'primary' : undefined}
            aria-pressed={direction === key}
            onClick={() => setDirection(key)}
          >
            {label}
          </button>
        ))}
      </div>
      {!shown ? (
        <p className="empty">{`No ${direction === 'outbound' ? 'outgoing' : 'incoming'} calls yet.`}</p>
      ) : (
        <div className="pick-layout">
          <ul className="pick-queue" role="listbox" aria-label="Calls">
            {passing.map((call) => (
              <li
                key={call.id}
                className="pick-item"
                role="option"
                aria-selected={call.id === shown.id}
                tabIndex={call.id === shown.id ? 0 : -1}
                onClick={() => setChosen(call.id)}
                onKeyDown={(event) => {
                  if (event.key === 'Enter' || event.key === ' ') {
                    event.preventDefault();
                    setChosen(call.id);
                  }
                  if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
                    event.preventDefault();
                    const at = passing.findIndex((entry) => entry.id === call.id);
                    const next = passing[at + (event.key === 'ArrowDown' ? 1 : -1)];
                    if (next) {
                      setChosen(next.id);
                      (event.currentTarget.parentElement?.children[at + (event.key === 'ArrowDown' ? 1 : -1)] as HTMLElement | undefined)?.focus();
                    }
                  }
                }}
              >
                <div className="pick-item-top">
                  <strong>{callerName(call)}</strong>
                  <span className="num muted small">{formatDateTime(call.started)}</span>
                </div>
                <div className="muted small">
                  {`${call.direction === 'outbound' ? 'Outgoing' : 'Incoming'}, ${outcomeLabel(call.outcome ?? 'in_progress')}`}
                </div>
                <div className="receptionist-call-summary">{call.summary}</div>
              </li>
            ))}
          </ul>
          <QuenCallDetail business={business} call={shown} name={callerName(shown)} />
        </div>
      )}
    </div>
  );
}
