import type { CallsReply, Connection, ConsoleCall } from '../../api';
import { countOf } from '../../shared/plural';
import { CallsTable } from './CallsTable';
import './Calls.css';

export interface CallsPageProps {
  calls: ConsoleCall[];
  summary: CallsReply['summary'] | null;
  quen: Connection | null;
  /** False until the first complete load: until then no count or empty text is true yet. */
  loaded: boolean;
  canOperate: boolean;
  busy: boolean;
  onImport: () => void;
  onDraftFollowUps: () => void;
}

/** The Calls page: the import and drafting buttons over the table of calls. */
export function CallsPage({ calls, summary, quen, loaded, canOperate, busy, onImport, onDraftFollowUps }: CallsPageProps) {
  const ready = summary?.ready_to_draft ?? 0;
  return (
    <div className="calls-page">
      <div className="title-row">
        <div>
          <h1>Calls</h1>
          <p className="subline">Every call your receptionist handled, in plain words, and what happens next.</p>
        </div>
        <div className="title-actions">
          <button type="button" disabled={!canOperate || busy} onClick={onImport}>
            Check for new calls
          </button>
          <button type="button" className="primary" disabled={!canOperate || busy || ready === 0} onClick={onDraftFollowUps}>
            {ready > 0 ? `Draft ${countOf(ready, 'follow-up')}` : 'Draft follow-ups'}
          </button>
        </div>
      </div>
      {quen?.last_sync_status === 'failed' && quen.last_sync_error && (
        <p className="toast bad" role="alert">{`Last import failed: ${quen.last_sync_error}`}</p>
      )}
      <CallsTable calls={calls} summary={summary} quen={quen} loaded={loaded} />
    </div>
  );
}
