import type { Approval, ApprovalAction, ApprovalDraft, ApprovalExecution } from '../../api';
import { approval } from '../../frame/fixtures';
import type { CampaignAction } from './CampaignRequestDetail';
import type { MissionAction } from './MissionRequestDetail';
import type { ScanAction } from './ScanRequestDetail';

// Small approvals for the review page's tests: follow-ups after calls and the three kinds of request.

export const CALL_TIME = new Date(2026, 2, 5, 8, 5).toISOString();
export const DECIDED_TIME = new Date(2026, 2, 5, 9, 30).toISOString();
export const RUN_TIME = new Date(2026, 2, 5, 10, 15).toISOString();

export function draft(over: Partial<ApprovalDraft> = {}): ApprovalDraft {
  return {
    subject: 'Booking the cylinder repair',
    contact_name: 'Mere Tane',
    need: 'Leaking Hot Water Cylinder',
    content: 'Kia ora Mere, we can come at 2 pm today.\nReply YES to confirm.',
    channel: 'sms',
    priority: { level: 'hot', reasons: ['Asked for a call back today', 'Water is leaking'], score: 80 },
    call_summary: 'Wants someone out this afternoon.',
    generated_by: 'Tama, office assistant',
    confidence: 0.876,
    source_refs: { outcome: 'callback', source_timestamp: CALL_TIME, external_id: '1001' },
    ...over,
  };
}

/** A follow-up whose priority score is `score`, or that has no priority when `score` is null. */
export function followUp(id: string, score: number | null, over: Partial<Approval> = {}): Approval {
  const priority = score === null ? undefined : { level: 'warm' as const, reasons: [`Score ${score}`], score };
  return approval({ id, draft: draft({ contact_name: `Contact ${id}`, subject: `Subject ${id}`, priority }), ...over });
}

export function request(id: string, action: ApprovalAction, over: Partial<Approval> = {}): Approval {
  return approval({ id, requested_by: 'Aroha', action, ...over });
}

export const CAMPAIGN: CampaignAction = {
  kind: 'start_quen_campaign',
  campaign_name: 'Winter heat pumps',
  goal: 'Book winter services',
  daily_limit: 40,
};

export const MISSION: MissionAction = {
  kind: 'start_tesh_mission',
  mission_title: 'Tidy the quotes',
  objective: 'Send every open quote a reminder',
  task_count: 3,
};

export const SCAN: ScanAction = {
  kind: 'request_redteam_scan',
  target_value: 'kowhai.example',
  engagement_name: 'Spring check',
  test_type: 'tls_config',
  active: false,
};

export function execution(over: Partial<ApprovalExecution> = {}): ApprovalExecution {
  return { mode: 'test_outbox', status: 'done', error: null, executed_by: 'Aroha', created_at: RUN_TIME, ...over };
}

/** Approved by Aroha at DECIDED_TIME. */
export const APPROVED: Partial<Approval> = { status: 'approved', decided_by: 'Aroha', decided_at: DECIDED_TIME };
