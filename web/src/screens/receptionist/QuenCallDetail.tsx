import { useId } from 'react';
import { api, type QuenCall } from '../../api';
import { formatDateTime } from '../../shared/format';
import { outcomeLabel } from '../../shared/labels';
import { LoadNote } from '../../shared/LoadNote';
import { useLoad } from '../../shared/useLoad';
import { callLength } from './quenLabels';

export function QuenCallDetail({ business, call, name }: { business: string; call: QuenCall; name: string }) {
  const transcriptId = useId();
  const { data, error } = useLoad(() => api.quenCall(business, call.id), `call:${business}:${call.id}`);
  if (!data) {
    return (
      <div className="pick-detail">
        <LoadNote error={error} />
      </div>
    );
  }
  const line = [
    formatDateTime(data.started),
    callLength(data.duration_secs),
    data.channel === 'browser' ? '' : data.caller,
  ]
    .filter(Boolean)
    .join(', ');
  const made = data.made ?? [];
  const transcript = data.transcript ?? [];
  return (
    <article className="pick-detail" aria-label="Call">
      <div className="pick-detail-head">
        <span className="badge ink">{outcomeLabel(data.outcome ?? 'in_progress')}</span>
        <span className="muted small">{line}</span>
      </div>
      <h3>{data.who || name}</h3>
      <p>{data.summary}</p>
      {made.length > 0 && (
        <ul className="receptionist-attention receptionist-made-list">
          {made.map((item, index) => (
            <li key={index}>
              <span className="badge outline">{item.kind === 'booking' ? 'Booking' : 'Lead'}</span>{' '}
              {[item.name, item.detail].filter(Boolean).join(': ')}
            </li>
          ))}
        </ul>
      )}
      <h4 id={transcriptId} className="sub-heading receptionist-transcript-h">
        Transcript
      </h4>
      {transcript.length === 0 ? (
        <p className="muted">No transcript for this call.</p>
      ) : (
        // A long call scrolls, so the list takes focus to be read with the keyboard.
        <ol className="receptionist-transcript" tabIndex={0} aria-labelledby={transcriptId}>
          {transcript.map((entry, index) => {
            const them = entry.speaker === 'caller' || entry.speaker === 'user';
            return (
              <li key={index} className={them ? 'receptionist-them' : 'quen'}>
                <span className="receptionist-speaker">{them ? 'Caller' : 'Receptionist'}</span>
                <span className="said">{entry.text}</span>
              </li>
            );
          })}
        </ol>
      )}
    </article>
  );
}
