import type { Approval, OfficeDraft } from '../../api';

// Small sample records for the approvals tests: one plumbing business's waiting work.

export function officeDraft(over: Partial<OfficeDraft> = {}): OfficeDraft {
  return {
    id: 'd1',
    kind: 'quote',
    number: 'Q-0007',
    status: 'draft',
    customer_name: 'Mere Tane',
    subject: 'Replacing the hot water cylinder',
    body: 'Kia ora Mere,\nHere is the quote we talked about.',
    about: '',
    safety: { verdict: 'allow', reason: '', checked_by: 'rules' },
    content_digest: 'digest-d1',
    line_items: [],
    subtotal_cents: 107353,
    gst_cents: 16103,
    total_cents: 123456,
    gst_rate: '0.15',
    due_date: null,
    paid_at: null,
    reminder_for: null,
    stand_in: false,
    written_by: null,
    error: null,
    writer_note: null,
    figures_changed: false,
    decided_at: null,
    ...over,
  };
}

export function pendingApproval(over: Partial<Approval> = {}): Approval {
  return {
    id: 'a1',
    status: 'pending',
    action_digest: 'digest-a1',
    requested_by: 'system',
    decided_by: null,
    decided_at: null,
    decision_reason: null,
    draft: {
      subject: 'Call back about the leak',
      contact_name: 'Sam Lee',
      need: 'Leaking tap',
      content: 'Hi Sam, we can come at 3pm today.',
      channel: 'sms',
      call_summary: 'Tap leaking in the kitchen.',
      generated_by: 'tesh',
      confidence: 0.9,
      source_refs: { outcome: 'callback', source_timestamp: '2026-03-05T08:05:00Z', external_id: '1001' },
    },
    ...over,
  };
}
