import type { Connection } from '../../api';

export function ConnectionBadge({ connection, name }: { connection: Connection | null | undefined; name: string }) {
  if (!connection) return null;
  const active = connection.status === 'active';
  const state = active ? 'connected' : connection.status;
  const mode = connection.mode === 'mock' ? 'demo data' : connection.mode;
  const healthy = active && connection.last_sync_status !== 'failed';
  return (
    <span className={healthy ? 'badge ink' : 'badge'} title={connection.last_sync_error ?? undefined}>
      {`${name} ${state}, ${mode}`}
    </span>
  );
}
