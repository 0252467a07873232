import { useState } from 'react';
import { api, type AuditEvent, type AuditFilters } from '../../api';
import { useLoad } from '../../shared/useLoad';
import { useWindowedRows, windowRow } from '../../shared/useWindowedRows';
import { WindowBlank } from '../../shared/WindowBlank';
import { auditTime, auditTone, categoryLabel, shortRef, shownDetail } from './auditDetail';
import './Activity.css';

export interface AuditTimelineProps {
  refreshKey: number;
}

interface AuditEntryProps {
  event: AuditEvent;
  index: number;
  count: number;
  onRequest: (correlationId: string) => void;
}

function AuditEntry({ event, index, count, onRequest }: AuditEntryProps) {
  const detail = shownDetail(event);
  const tone = auditTone(event.action);
  return (
    <li className="activity-audit-entry" aria-setsize={count} aria-posinset={index + 1} {...windowRow(index)}>
      <span className={tone ? `activity-audit-dot activity-${tone}` : 'activity-audit-dot'} aria-hidden="true" />
      <div className="activity-audit-body">
        <time className="small faint num" dateTime={event.created_at}>
          {auditTime(event.created_at)}
        </time>
        <p className="activity-audit-text">
          {event.sentence ? (
            event.sentence
          ) : (
            <>
              <code className="mono">{event.action}</code>
              {` by ${event.actor_name || 'System'}`}
            </>
          )}
        </p>
        {detail && <p className="small muted">{detail}</p>}
        {event.correlation_id && (
          <button
            type="button"
            className="link small faint"
            title="Show everything from this request"
            onClick={() => onRequest(event.correlation_id)}
          >
            {`ref ${shortRef(event.correlation_id)}`}
          </button>
        )}
      </div>
    </li>
  );
}

/** The feed of events; a long one renders only the entries near the page's view. */
function AuditFeed({ events, onRequest }: { events: AuditEvent[]; onRequest: (correlationId: string) => void }) {
  const rows = useWindowedRows<HTMLOListElement>({ count: events.length, estimate: 90, scroller: 'page' });
  return (
    <ol ref={rows.listRef} className="activity-audit-feed" {...rows.focusHandlers}>
      {rows.pieces.map((piece) =>
        piece.kind === 'row' ? (
          <AuditEntry
            key={events[piece.index].id}
            event={events[piece.index]}
            index={piece.index}
            count={events.length}
            onRequest={onRequest}
          />
        ) : (
          <WindowBlank key={piece.key} as="li" height={rows.blankHeight(piece)} />
        ),
      )}
    </ol>
  );
}

function auditFilters(category: string | null, request: string | null): AuditFilters {
  const filters: AuditFilters = {};
  if (category) filters.category = category;
  if (request) filters.correlation_id = request;
  return filters;
}

/** The business's audit log, newest first, filtered by category or by the request that caused it. */
export function AuditTimeline({ refreshKey }: AuditTimelineProps) {
  const [category, setCategory] = useState<string | null>(null);
  const [request, setRequest] = useState<string | null>(null);
  // The filters stay usable while the log loads again: the last reply stays until the next one.
  const { data: reply, error } = useLoad(
    () => api.audit(auditFilters(category, request)),
    JSON.stringify([category, request, refreshKey]),
    { keep: true },
  );
  // Null until the first reply, so an empty log is not claimed before it is known.
  const events = reply?.events ?? null;
  const categories = reply?.categories ?? [];

  return (
    <div className="activity-audit-timeline">
      <div className="chips" role="group" aria-label="Filter the audit log">
        <button type="button" className="chip" aria-pressed={category === null} onClick={() => setCategory(null)}>
          Everything
        </button>
        {categories.map((code) => (
          <button key={code} type="button" className="chip" aria-pressed={category === code} onClick={() => setCategory(code)}>
            {categoryLabel(code)}
          </button>
        ))}
      </div>
      {request && (
        <p className="activity-audit-request small">
          {`Showing one request (ref ${shortRef(request)}). `}
          <button type="button" className="link" onClick={() => setRequest(null)}>
            Show all
          </button>
        </p>
      )}
      {error && (
        <p className="error" role="alert">
          {error}
        </p>
      )}
      {events?.length === 0 && !error && <p className="empty">Nothing recorded here yet.</p>}
      {events && events.length > 0 && (
        <AuditFeed events={events} onRequest={setRequest} />
      )}
    </div>
  );
}
