// The practice call, bookings and call summaries.

export interface SafetyCheck {
  verdict: 'hold' | 'replace' | 'allow' | (string & {});
  reason: string;
  checked_by: string;
}

export interface PracticeAnswer {
  answer: string;
  safety: SafetyCheck;
  noted: string[];
  ended: boolean;
  facts: { assistant_name: string; business_name: string; source: 'approved' | (string & {}); note?: string };
}

export interface Booking {
  id: string;
  status: 'requested' | 'confirmed' | 'cancelled';
  customer_name: string;
  job: string;
  starts_at?: string | null;
  duration_minutes?: number | null;
  said_time: string;
  cancel_reason: string | null;
}

export interface BookingsReply {
  bookings: Booking[];
}

export type SummaryWhen = 'every_call' | 'follow_up_only' | 'off';

export interface SummarySettings {
  recipients: string[];
  when: SummaryWhen;
}
