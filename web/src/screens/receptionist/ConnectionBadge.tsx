import type { Connection } from '../../api';

export function ConnectionBadge({ connection, name }: { connection: Connection | null | undefined; name: string }) {
  if (!connection) return null;
  // A new business's demo connection has brought nothing yet: calling it connected would say more
  // than is true.
  if (connection.status === 'active' && connection.mode === 'mock' && !connection.last_synced_at) {
    return <span className="badge">{`${name} not set up yet`}</span>;
  }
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
