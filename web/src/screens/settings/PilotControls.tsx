import { useState, type FormEvent } from 'react';
import type { AdminStatus, UsageCount } from '../../api';

export interface PilotControlsProps {
  admin: AdminStatus | null;
  isAdmin: boolean;
  busy: boolean;
  onPause: (reason: string) => void;
  onResume: () => void;
}

const MIN_REASON = 3;

function pausedAtText(value: string): string {
  const date = new Date(value);
  return Number.isNaN(date.getTime())
    ? value
    : date.toLocaleString('en-NZ', { dateStyle: 'medium', timeStyle: 'short' });
}

function UsageStat({ label, usage }: { label: string; usage: UsageCount }) {
  return (
    <div className="settings-stat">
      <span className="settings-stat-value">
        {usage.used} / {usage.limit}
      </span>
      <span className="small muted">
        {label} today{usage.used >= usage.limit && ', limit reached until midnight UTC'}
      </span>
    </div>
  );
}

function PauseForm({ busy, onPause }: Pick<PilotControlsProps, 'busy' | 'onPause'>) {
  const [reason, setReason] = useState('');
  const trimmed = reason.trim();
  const ready = !busy && trimmed.length >= MIN_REASON;

  const submit = (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    if (!ready) return;
    onPause(trimmed);
    setReason('');
  };

  return (
    <form className="settings-pause-form" onSubmit={submit}>
      <label htmlFor="pause-reason">Reason</label>
      <div className="settings-pause-line">
        <input
          id="pause-reason"
          value={reason}
          placeholder="For example: checking a wrong draft"
          maxLength={300}
          autoComplete="off"
          onChange={(event) => setReason(event.target.value)}
        />
        <button type="submit" disabled={!ready}>
          Pause this business
        </button>
      </div>
      <p className="small muted">Stops new imports, drafts, decisions and actions. Reading still works.</p>
    </form>
  );
}

/** The pause switch for this business, who paused it and why, and today's usage against its limits. */
export function PilotControls({ admin, isAdmin, busy, onPause, onResume }: PilotControlsProps) {
  if (!admin) return null;
  const { paused } = admin;
  return (
    <div className="settings-card settings-pilot">
      <h3>
        {paused ? 'This business is paused' : 'This business is running'}
        {admin.server_paused && ' (the whole server is paused too)'}
      </h3>
      {paused && admin.paused_at && (
        <p className="muted">
          By {admin.paused_by || 'an admin'}, {pausedAtText(admin.paused_at)}
          {admin.paused_reason ? `: ${admin.paused_reason}` : ''}
        </p>
      )}
      <div className="settings-stats">
        <UsageStat label="Office drafts" usage={admin.usage_today.tesh_drafts} />
        <UsageStat label="Call imports" usage={admin.usage_today.quen_imports} />
      </div>
      {!isAdmin ? (
        <p className="muted">Only an admin can pause or resume.</p>
      ) : paused ? (
        <div>
          <button type="button" className="primary" disabled={busy} onClick={onResume}>
            Resume
          </button>
        </div>
      ) : (
        <PauseForm busy={busy} onPause={onPause} />
      )}
    </div>
  );
}
