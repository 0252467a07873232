import type { Approval, CallsReply, Connection, ConsoleCall, Profile, TodayReply, Workflow } from '../api';

// Sample replies for the console's tests: one small business's morning.

export const PROFILE: Profile = {
  user_id: 'u-aroha',
  organization_id: 'o-kowhai',
  organization_name: 'Kōwhai Plumbing',
  display_name: 'Aroha Ngata (Owner)',
  role: 'admin',
};

const at = (hour: number, minute: number) => new Date(2026, 2, 5, hour, minute).toISOString();

export function todayReply(over: Partial<TodayReply> = {}): TodayReply {
  return {
    pipeline: [
      { stage: 'calls', label: 'Calls', count: 3 },
      { stage: 'needs', label: 'Need a follow-up', count: 2 },
      { stage: 'waiting', label: 'Waiting for you', count: 1 },
      { stage: 'drafted', label: 'Drafted', count: 1 },
    ],
    strip: [
      { id: 'c1', at: at(8, 5), contact: 'Mere Tane', outcome: 'callback', level: 'hot' },
      { id: 'c2', at: at(9, 40), contact: null, outcome: 'wrong_number', level: null },
      { id: 'c3', at: at(11, 15), contact: 'Sam Lee', outcome: 'lead_captured', level: 'warm' },
    ],
    window: { start: at(0, 0), end: at(23, 59), is_latest_day: true },
    waiting: 1,
    finding: 'Mere wants a call back about a leaking hot water cylinder.',
    next_action: { target: 'review', label: 'Check 1 draft' },
    attention: [],
    queue: [
      {
        approval_id: 'a1',
        contact: 'Mere Tane',
        priority: { level: 'hot', reasons: ['Asked for a call back today'] },
        waiting_hours: 2.5,
      },
    ],
    queue_total: 1,
    ...over,
  };
}

export function call(over: Partial<ConsoleCall> = {}): ConsoleCall {
  return {
    id: 'call-1',
    source_timestamp: at(8, 5),
    direction: 'inbound',
    external_id: '1001',
    contact_name: 'Mere Tane',
    need: 'Leaking hot water cylinder',
    outcome: 'callback',
    summary: 'Wants someone out this afternoon.',
    needs_follow_up: true,
    priority: { level: 'hot', reasons: ['Asked for a call back today', 'Water is leaking', 'Third reason'] },
    follow_up_reason: '',
    ...over,
  };
}

export function callsReply(calls: ConsoleCall[] = [call()], summary: Partial<CallsReply['summary']> = {}): CallsReply {
  return {
    calls,
    summary: { total: calls.length, ready_to_draft: 1, by_outcome: {}, needs_follow_up: 1, ...summary },
  };
}

export function approval(over: Partial<Approval> = {}): Approval {
  return {
    id: 'a1',
    status: 'pending',
    action_digest: 'digest-1',
    requested_by: 'system',
    decided_by: null,
    decided_at: null,
    decision_reason: null,
    ...over,
  };
}

export const PHONE: Connection = {
  id: 'conn-quen',
  provider: 'quen',
  status: 'active',
  built_in: true,
  mode: 'mock',
  last_synced_at: at(11, 30),
  last_sync_status: 'ok',
  last_sync_error: null,
};

export function workflow(over: Partial<Workflow> = {}): Workflow {
  return {
    id: 'wf-1',
    created_at: at(10, 0),
    state: 'waiting_for_tesh',
    step_counts: { pending: 1 },
    steps: [],
    ...over,
  };
}
