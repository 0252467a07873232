import type { Priority, PriorityLevel } from '../api';

const LEVEL_LABELS: Record<PriorityLevel, string> = { hot: 'Hot', warm: 'Warm', cold: 'Cold' };

function isLevel(level: unknown): level is PriorityLevel {
  return level === 'hot' || level === 'warm' || level === 'cold';
}

/** A follow-up priority as a small pill; the reasons are its tooltip. */
export function PriorityBadge({ priority }: { priority?: Priority | null }) {
  if (!priority || !isLevel(priority.level)) return <span className="muted small">No follow-up</span>;
  return (
    <span className={`prio ${priority.level}`} title={(priority.reasons ?? []).join('. ')}>
      <span className="dot" aria-hidden="true" />
      {LEVEL_LABELS[priority.level]}
    </span>
  );
}
