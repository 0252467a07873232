import type { AuditEvent } from '../../api';

export const AUDIT_CATEGORY_LABELS: Readonly<Record<string, string>> = {
  auth: 'Sign-in',
  quen: 'Phone',
  workflow: 'Workflows',
  tesh: 'Your team',
  draft: 'Follow-ups',
  approval: 'Approvals',
  action: 'Actions run or refused',
  connection: 'Connections',
  admin: 'Admin and access',
  core: 'Ask ZAVO',
  product: 'Accounts',
  office: 'Quotes and invoices',
  booking: 'Bookings',
  brand: 'Brand kit',
  call_summaries: 'Call summaries',
  phone: 'Phone line',
  push: 'Notifications',
  redteam: 'Security tests',
};

/** A category's label; a category without one shows its code. */
export function categoryLabel(code: string): string {
  return Object.hasOwn(AUDIT_CATEGORY_LABELS, code) ? AUDIT_CATEGORY_LABELS[code] : code;
}

/** The style class of an event's dot: `stop` for refusals and failures, `ok` for things done, none otherwise. */
export function auditTone(action: string): 'stop' | 'ok' | '' {
  if (action === 'action.denied' || action.endsWith('.failed')) return 'stop';
  if (action === 'action.executed' || action === 'approval.approved') return 'ok';
  return '';
}

function asText(value: unknown): string {
  if (value === undefined || value === null) return '';
  return typeof value === 'string' ? value : JSON.stringify(value);
}

/** The extra line some events carry: why an action was refused, or what failed. */
export function auditDetail(event: Pick<AuditEvent, 'action' | 'metadata'>): string {
  const { metadata } = event;
  switch (event.action) {
    case 'action.denied':
      return `Refused (${asText(metadata.rule)}): ${asText(metadata.reason)}`;
    case 'quen.sync.failed':
    case 'workflow.step.failed':
      return asText(metadata.error);
    default:
      return '';
  }
}

/** The detail line under a stop-marked event, unless it is empty or the sentence already says it. */
export function shownDetail(event: AuditEvent): string {
  if (auditTone(event.action) !== 'stop') return '';
  const detail = auditDetail(event);
  return detail && !(event.sentence ?? '').includes(detail) ? detail : '';
}

/** Day, short month, hour, minute and second in the viewer's time zone; empty for an unreadable time. */
export function auditTime(value: string): string {
  const date = new Date(value);
  return Number.isNaN(date.getTime())
    ? ''
    : date.toLocaleString('en-NZ', { day: 'numeric', month: 'short', hour: 'numeric', minute: '2-digit', second: '2-digit' });
}

/** The first 12 characters of a request id, enough to tell requests apart. */
export function shortRef(correlationId: string): string {
  return correlationId.slice(0, 12);
}
