import { useState } from 'react';
import type { CallsReply, Connection, ConsoleCall } from '../../api';
import { formatDateTime } from '../../shared/format';
import { outcomeLabel } from '../../shared/labels';
import { PriorityBadge } from '../../shared/PriorityBadge';
import { TabList } from '../../shared/TabList';
import { useWindowedRows, windowRow } from '../../shared/useWindowedRows';
import { WindowBlank } from '../../shared/WindowBlank';

type Tab = 'all' | 'follow-up' | 'none';

const TABS: { id: Tab; label: string; keep: (call: ConsoleCall) => boolean }[] = [
  { id: 'all', label: 'All calls', keep: () => true },
  { id: 'follow-up', label: 'Need a follow-up', keep: (call) => call.needs_follow_up === true },
  { id: 'none', label: 'No follow-up', keep: (call) => call.needs_follow_up !== true },
];

export interface CallsTableProps {
  calls: ConsoleCall[];
  summary: CallsReply['summary'] | null;
  quen: Connection | null;
  loaded: boolean;
}

function sourceLine(summary: CallsReply['summary'] | null, quen: Connection | null): string {
  let line = `${summary?.total ?? 0} imported`;
  if (quen?.last_synced_at) line += `, last checked ${formatDateTime(quen.last_synced_at)}`;
  if (quen) line += ` from ${quen.mode === 'live' ? 'your phone' : 'your phone (demo data)'}`;
  return line;
}

function CallRow({ call, index }: { call: ConsoleCall; index: number }) {
  const reasons = (call.priority?.reasons ?? []).slice(0, 2).join('. ');
  return (
    <tr aria-rowindex={index + 2} {...windowRow(index)}>
      <td data-label="When">
        <span className="num">{formatDateTime(call.source_timestamp)}</span>
        <span className="calls-cell-sub small faint">
          {`${call.direction === 'inbound' ? 'They called' : 'We called'}, call #${call.external_id}`}
        </span>
      </td>
      <td data-label="Who">
        <strong>{call.contact_name || 'Unknown caller'}</strong>
        {call.need && <span className="calls-cell-sub small muted">{call.need}</span>}
      </td>
      <td data-label="What happened">
        {outcomeLabel(call.outcome)}
        {call.summary && <span className="calls-cell-sub small muted">{call.summary}</span>}
      </td>
      <td data-label="Next">
        {call.needs_follow_up ? (
          <>
            <PriorityBadge priority={call.priority} />
            {reasons && <span className="calls-cell-sub small muted">{reasons}</span>}
          </>
        ) : (
          <>
            <span className="muted">No follow-up</span>
            {call.follow_up_reason && <span className="calls-cell-sub small faint">{call.follow_up_reason}</span>}
          </>
        )}
      </td>
    </tr>
  );
}

const COLUMNS = 4;

/** The table of the calls in view; a long list renders only the rows near the page's view. */
function CallsRows({ shown }: { shown: ConsoleCall[] }) {
  const rows = useWindowedRows<HTMLTableSectionElement>({ count: shown.length, estimate: 84, scroller: 'page' });
  return (
    <table className="calls-table" aria-rowcount={shown.length + 1}>
      <thead>
        <tr aria-rowindex={1}>
          <th scope="col">When</th>
          <th scope="col">Who</th>
          <th scope="col">What happened</th>
          <th scope="col">Next</th>
        </tr>
      </thead>
      <tbody ref={rows.listRef} {...rows.focusHandlers}>
        {rows.pieces.map((piece) =>
          piece.kind === 'row' ? (
            <CallRow key={shown[piece.index].id} call={shown[piece.index]} index={piece.index} />
          ) : (
            <WindowBlank key={piece.key} as="tr" columns={COLUMNS} height={rows.blankHeight(piece)} />
          ),
        )}
      </tbody>
    </table>
  );
}

/** Every imported call with what happens next, in three views. */
export function CallsTable({ calls, summary, quen, loaded }: CallsTableProps) {
  const [tab, setTab] = useState<Tab>('all');
  const shown = calls.filter(TABS.find((entry) => entry.id === tab)!.keep);

  return (
    <div className="calls">
      <TabList
        label="Which calls"
        idPrefix="calls-tab"
        panelId="calls-view"
        tabs={TABS.map((entry) => ({
          id: entry.id,
          label: (
            <>
              {entry.label} <span className="n">{calls.filter(entry.keep).length}</span>
            </>
          ),
        }))}
        selected={tab}
        onChoose={setTab}
      />
      <div className="calls-toolbar small">
        {loaded && <span className="muted">{sourceLine(summary, quen)}</span>}
        {summary && <span className="faint">{`${summary.ready_to_draft ?? 0} not drafted yet`}</span>}
      </div>
      <div id="calls-view" role="tabpanel" aria-labelledby={`calls-tab-${tab}`}>
        {!loaded ? (
          <p className="muted small" role="status">
            Loading
          </p>
        ) : calls.length === 0 ? (
          <p className="empty">
            No calls yet. Each call your receptionist answers shows up here by itself, with what to do next. Want to hear
            it first? <a href="#practice">Try a practice call</a>.
          </p>
        ) : shown.length === 0 ? (
          <p className="empty">Nothing in this view.</p>
        ) : (
          <CallsRows key={tab} shown={shown} />
        )}
      </div>
    </div>
  );
}
