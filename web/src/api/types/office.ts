import type { SafetyCheck } from './phoneTools';

// Office drafts, posts and reminders.

export type Platform = 'instagram' | 'facebook' | 'linkedin';

export interface PostCardRecord {
  platform: Platform;
  width: number;
  height: number;
  background: string;
  accent: string;
  heading_font: string;
  headline: string;
  photo_id?: string;
  logo: boolean;
}

export type OfficeDraftKind = 'quote' | 'invoice' | 'email' | 'post' | 'summary' | 'design' | (string & {});

export interface LineItem {
  description: string;
  quantity: string;
  unit_price_cents: number;
  total_cents: number;
}

export interface OfficeDraft {
  id: string;
  kind: OfficeDraftKind;
  number: string;
  status: 'writing' | 'draft' | 'approved' | 'rejected' | (string & {});
  customer_name: string;
  subject: string;
  body: string;
  about: string;
  safety: SafetyCheck;
  content_digest: string;
  line_items: LineItem[];
  subtotal_cents: number;
  gst_cents: number;
  total_cents: number;
  gst_rate: string | number;
  due_date: string | null;
  paid_at: string | null;
  reminder_for: unknown;
  stand_in: boolean;
  written_by: unknown;
  error: string | null;
  writer_note: string | null;
  figures_changed: boolean;
  decided_at: string | null;
  card?: PostCardRecord;
  design?: { version: number; label?: string; width?: number; height?: number; score?: number };
}

export interface OfficeDraftsReply {
  drafts: OfficeDraft[];
}

export interface OfficeFeatures {
  designs: boolean;
  reminders: boolean;
  posts: boolean;
  weekly_summary: boolean;
  onboarding: boolean;
  work_floor: boolean;
}

export interface QuoteLine {
  description: string;
  quantity: string;
  unit_price: string;
}

export type OfficeRequest =
  | { kind: 'quote' | 'invoice'; customer_name: string; about: string; lines: QuoteLine[]; due_date?: string }
  | { kind: 'email'; customer_name: string; about: string };

export interface DraftEdit {
  subject: string;
  body: string;
}

export interface OverdueInvoice {
  id: string;
  number: string;
  customer_name: string;
  total_cents: number;
  days_overdue: number;
  reminder: { status: 'approved' | (string & {}) } | null;
}

export interface OverdueReply {
  overdue: OverdueInvoice[];
  total_cents: number;
}

export interface RemindersReply {
  drafted: OfficeDraft[];
}

export interface WeeklySummaryReply {
  summary: OfficeDraft | null;
  created: boolean;
  reason?: string;
}
