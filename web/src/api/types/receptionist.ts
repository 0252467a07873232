import type { Feature } from './account';
import type { OutcomeCode } from './work';

// The receptionist product: tasks, leads, calls, campaigns and the front desk.

export interface QuenTask {
  id: string;
  title: string;
  lead_name: string;
  due?: string;
  detail: string;
}

export interface Lead {
  id: string;
  created: string;
  name: string;
  business: string;
  phone: string;
  email: string;
  need: string;
  urgency: string;
  stage?: string;
  open_tasks: number;
  consent_to_call: boolean;
}

export interface LeadsReply {
  leads: Lead[];
  stages: string[];
  tasks: QuenTask[];
}

export interface QuenCall {
  id: string;
  who: string;
  channel: 'browser' | (string & {});
  caller: string;
  started: string;
  direction: 'inbound' | 'outbound';
  outcome?: OutcomeCode;
  summary: string;
}

export interface QuenCallDetail extends QuenCall {
  duration_secs: number;
  made: { kind: 'booking' | (string & {}); name: string; detail: string }[];
  transcript: { speaker: 'caller' | 'user' | (string & {}); text: string }[];
}

export interface QuenCallsReply {
  calls: QuenCall[];
}

export interface QuenOverview {
  days: number;
  calls: number;
  minutes: number;
  connected: number;
  won: number;
  win_rate: number | null;
  tasks: { open: number; overdue: number; due_today: number; next: QuenTask[] };
  pipeline: Record<string, number>;
  wins: QuenCall[];
  setup: { done: number; total: number; steps: { title: string; done: boolean }[] };
}

export interface Campaign {
  id: string;
  name: string;
  goal: string;
  running: boolean;
  counts: Record<string, number>;
  daily_limit: number;
}

export interface CampaignsReply {
  campaigns: Campaign[];
}

export interface CampaignRunning {
  running: boolean;
}

export interface Facts {
  about: string;
  hours_note: string;
  offerings: { name: string; description: string; price: string }[];
  faq: { q: string; a: string }[];
}

export interface CallerSettings {
  assistant_name: string;
  greeting: string;
  transfer_phone: string;
  answering: boolean;
  voice_id: string;
}

export interface FrontDesk {
  steps: { key: string; title: string; text?: string; done: boolean }[];
  caller: CallerSettings;
  facts_approved: boolean;
  facts: Facts;
  draft?: { source: string; facts: Facts & { questions_for_owner: string[] } };
  plan: { active: boolean; name: string };
  phone_features: Feature[];
}

export type CallerChanges =
  | { assistant_name: string; greeting: string; transfer_phone: string }
  | { answering: boolean }
  | { features: Record<string, boolean> };

export interface Voice {
  voice_id: string;
  name: string;
  accent: string;
  gender: string;
  preview_url: string;
}

export interface VoicesReply {
  voices: Voice[];
}

export interface PhoneRecord {
  zavo_line: boolean;
  phone_number?: string;
  ready: boolean;
  twilio?: { name: string; account: string; last_error: string | null };
  /** Only in the reply to choosing a number. */
  note?: string;
}

export interface PhoneNumber {
  phone_number: string;
  name: string;
  voice: boolean;
}

export interface PhoneNumbersReply {
  numbers: PhoneNumber[];
}

export interface StageReply {
  stage: string;
}
