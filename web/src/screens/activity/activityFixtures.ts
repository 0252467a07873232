import type { AuditEvent } from '../../api';

// A small sample record for the activity tests.

export function auditEvent(over: Partial<AuditEvent> = {}): AuditEvent {
  return {
    id: 'e1',
    created_at: new Date(2026, 2, 5, 9, 7, 3).toISOString(),
    sentence: 'Aroha approved the follow-up to Sam Lee.',
    actor_name: 'Aroha',
    correlation_id: 'req-0123456789abcdef',
    action: 'approval.approved',
    metadata: {},
    ...over,
  };
}
