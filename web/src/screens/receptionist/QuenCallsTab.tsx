import { useState } from 'react';
import { api, type QuenCall } from '../../api';
import { formatDateTime } from '../../shared/format';
import { outcomeLabel } from '../../shared/labels';
import { LoadNote } from '../../shared/LoadNote';
import { useLoad } from '../../shared/useLoad';
import { useWindowedRows, windowRow } from '../../shared/useWindowedRows';
import { WindowBlank } from '../../shared/WindowBlank';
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

interface CallQueueProps {
  calls: QuenCall[];
  chosen: QuenCall;
  onChoose: (callId: string) => void;
}

/** The list box of calls: the arrows move the choice and the focus with it. */
function CallQueue({ calls, chosen, onChoose }: CallQueueProps) {
  const chosenIndex = calls.indexOf(chosen);
  // The chosen call is the one the Tab key reaches, so it stays rendered.
  const rows = useWindowedRows<HTMLUListElement>({
    count: calls.length,
    estimate: 96,
    scroller: 'self',
    gap: 2,
    keep: [chosenIndex],
  });
  return (
    <ul ref={rows.listRef} className="pick-queue" role="listbox" aria-label="Calls" {...rows.focusHandlers}>
      {rows.pieces.map((piece) => {
        if (piece.kind === 'blank') return <WindowBlank key={piece.key} as="li" height={rows.blankHeight(piece)} />;
        const call = calls[piece.index];
        return (
          <li
            key={call.id}
            className="pick-item"
            role="option"
            aria-selected={call.id === chosen.id}
            aria-setsize={calls.length}
            aria-posinset={piece.index + 1}
            {...windowRow(piece.index)}
            tabIndex={call.id === chosen.id ? 0 : -1}
            onClick={() => onChoose(call.id)}
            onKeyDown={(event) => {
              if (event.key === 'Enter' || event.key === ' ') {
                event.preventDefault();
                onChoose(call.id);
              }
              if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
                event.preventDefault();
                const at = piece.index + (event.key === 'ArrowDown' ? 1 : -1);
                const next = calls[at];
                if (next) {
                  onChoose(next.id);
                  rows.focusRow(at);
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
        );
      })}
    </ul>
  );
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
          <CallQueue calls={passing} chosen={shown} onChoose={setChosen} />
          <QuenCallDetail business={business} call={shown} name={callerName(shown)} />
        </div>
      )}
    </div>
  );
}
