// Today, calls, workflows, approvals and the audit log.

export type OutcomeCode =
  | 'booked'
  | 'lead_captured'
  | 'interested'
  | 'callback'
  | 'info_only'
  | 'transferred'
  | 'not_interested'
  | 'opted_out'
  | 'wrong_number'
  | 'no_answer'
  | 'other'
  | 'in_progress'
  | (string & {});

export type PriorityLevel = 'hot' | 'warm' | 'cold';

export interface Priority {
  level: PriorityLevel;
  reasons: string[];
  /** Sort key, on approval drafts. */
  score?: number;
}

export interface TodayReply {
  pipeline: { stage: string; label: string; count: number }[];
  strip: { id: string; at: string; contact: string | null; outcome: OutcomeCode; level: PriorityLevel | null }[];
  window: { start: string; end: string; is_latest_day: boolean };
  finding: string;
  next_action: { target: 'approve' | 'review' | 'draft' | 'practice' | (string & {}); label: string };
  attention: { kind: string; text: string }[];
  queue: { approval_id: string; contact: string; priority: Priority; waiting_hours: number }[];
  queue_total: number;
  /** Everything waiting for a decision: pending approvals and undecided office drafts. */
  waiting: number;
}

export interface ConsoleCall {
  id: string;
  source_timestamp: string;
  direction: 'inbound' | (string & {});
  external_id: string;
  contact_name: string;
  need: string;
  outcome: OutcomeCode;
  summary: string;
  needs_follow_up: boolean;
  priority: Priority | null;
  follow_up_reason: string;
}

export interface CallsReply {
  calls: ConsoleCall[];
  summary: {
    total: number;
    ready_to_draft: number;
    by_outcome: Record<string, number>;
    needs_follow_up: number;
  };
}

export interface ImportResult {
  imported: number;
  updated: number;
  in_progress: number;
  skipped_practice: number;
  abandoned: number;
  more_to_fetch: boolean;
}

export type WorkflowState =
  | 'waiting_for_tesh'
  | 'retryable'
  | 'awaiting_review'
  | 'completed_with_failures'
  | 'failed'
  | 'completed_no_candidates'
  | 'running'
  | (string & {});

export interface WorkflowStep {
  id: string;
  state: 'failed' | 'retryable' | (string & {});
  call: { quen_call_id: string; contact_name: string };
  last_error: string | null;
  attempts: number;
  max_attempts: number;
  next_attempt_at: string | null;
}

export interface Workflow {
  id: string;
  created_at: string;
  state: WorkflowState;
  step_counts: { done?: number; submitted?: number; pending?: number; retryable?: number; failed?: number };
  steps: WorkflowStep[];
}

export interface WorkflowsReply {
  workflows: Workflow[];
}

export type ApprovalStatus = 'pending' | 'approved' | 'rejected' | 'expired' | 'consumed' | (string & {});

export type ApprovalAction =
  | { kind: 'start_quen_campaign'; campaign_name: string; goal: string; daily_limit: number }
  | { kind: 'start_tesh_mission'; mission_title: string; objective: string; task_count: number }
  | { kind: 'request_redteam_scan'; target_value: string; engagement_name: string; test_type: string; active: boolean };

export interface ApprovalDraft {
  subject: string;
  contact_name: string;
  need: string;
  content: string;
  channel: 'sms' | (string & {});
  /** Where the caller asked to be answered, when the call gave it. */
  contact_email?: string | null;
  contact_phone?: string | null;
  priority?: Priority;
  call_summary: string;
  generated_by: string;
  confidence: number;
  source_refs: {
    outcome: OutcomeCode;
    source_timestamp: string;
    external_id: string;
    tesh?: { request_id: string };
  };
}

export interface ApprovalExecution {
  mode: 'live' | (string & {});
  status: 'started' | 'failed' | (string & {});
  error: string | null;
  executed_by: string;
  created_at: string;
}

export interface Approval {
  id: string;
  status: ApprovalStatus;
  action_digest: string;
  requested_by: string;
  decided_by: string | null;
  decided_at: string | null;
  decision_reason: string | null;
  action?: ApprovalAction;
  draft?: ApprovalDraft;
  execution?: ApprovalExecution;
}

export interface ApprovalsReply {
  approvals: Approval[];
}

export interface ExecuteReply {
  execution: { mode: string; status: string; error: string | null };
}

export interface AuditFilters {
  category?: string;
  correlation_id?: string;
}

export interface AuditEvent {
  id: string;
  created_at: string;
  sentence?: string;
  actor_name?: string;
  correlation_id: string;
  /** A dotted code such as "approval.approved". */
  action: string;
  metadata: Record<string, unknown>;
}

export interface AuditReply {
  events: AuditEvent[];
  categories: string[];
}
