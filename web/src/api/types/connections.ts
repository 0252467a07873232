// The safety switch and the connected products.

export interface Policy {
  execution_mode?: 'disabled' | 'test_outbox' | (string & {});
  live_actions?: string[];
  approval_ttl_hours?: number;
}

export interface UsageCount {
  used: number;
  limit: number;
}

export interface AdminStatus {
  paused: boolean;
  server_paused: boolean;
  paused_at: string | null;
  paused_by: string | null;
  paused_reason: string | null;
  usage_today: { tesh_drafts: UsageCount; quen_imports: UsageCount };
}

export type Provider = 'quen' | 'tesh';

export interface Connection {
  id: string;
  provider: Provider;
  status: 'active' | (string & {});
  built_in: boolean;
  mode: 'live' | 'mock' | (string & {});
  last_synced_at?: string | null;
  last_sync_status?: 'ok' | 'failed' | (string & {}) | null;
  last_sync_error?: string | null;
}

export interface ConnectionsReply {
  connections: Connection[];
}

export interface ConnectionTest {
  ok: boolean;
}
