/*
 * The reply and request records of the API, as the console reads and sends them.
 * Fields are the server's JSON names. A field marked optional may be missing from a reply.
 */

// ---- Account, sign-in, plan and set-up ----

export type Role = 'admin' | 'approver' | 'operator' | (string & {});

export interface Profile {
  user_id: string;
  organization_id: string;
  organization_name: string;
  display_name: string;
  role: Role;
}

export interface Organization {
  id: string;
  name: string;
  role: Role;
}

export interface OrganizationsReply {
  organizations: Organization[];
}

export interface DevAccount {
  user_id: string;
  organization_id: string;
  display_name: string;
  organization_name: string;
  role: Role;
}

export interface DevAccountsReply {
  accounts: DevAccount[];
}

export interface AuthConfig {
  supabase?: { url: string; publishable_key: string };
  self_signup: boolean;
  development_sign_in: boolean;
}

export interface TokenReply {
  access_token: string;
}

export interface SignUpReply {
  organization: { id: string };
}

export interface PlanOption {
  id: 'starter' | 'growth' | 'team' | (string & {});
  name: string;
  /** Whole New Zealand dollars a month. */
  price: number;
  /** Call minutes a month. */
  minutes: number;
}

export interface PlanReply {
  run_by_zavo: boolean;
  active: boolean;
  name: string;
  plan: string;
  used: number;
  minutes: number;
  set_up_needed: boolean;
  online: boolean;
  manage: boolean;
  plans: PlanOption[];
}

export interface UrlReply {
  url: string;
}

export interface TourState {
  done: boolean;
}

export type TourHow = 'finished' | 'skipped' | 'replayed';

export interface OnboardingStep {
  id: string;
  title: string;
  detail: string;
  /** A page id of the frame. */
  screen: string;
  done: boolean;
}

export interface Onboarding {
  done: number;
  total: number;
  next: string;
  steps: OnboardingStep[];
}

export interface Feature {
  key: string;
  title: string;
  description: string;
  available: boolean;
  on: boolean;
}

export interface FeaturesReply {
  features: Feature[];
}

export type Weekday = 'mon' | 'tue' | 'wed' | 'thu' | 'fri' | 'sat' | 'sun';
/** Opening and closing time as "HH:MM", or null when closed that day. */
export type OpeningHours = Record<Weekday, [string, string] | null>;

export interface HolidayRegion {
  key: string;
  name: string;
  covers: string;
}

export interface Holiday {
  /** "YYYY-MM-DD" */
  date: string;
  name: string;
}

export interface BusinessDetails {
  saved: boolean;
  trade: string;
  trades: string[];
  area: string;
  hours: OpeningHours;
  holiday_region: string;
  regions: HolidayRegion[];
  closed_on_holidays: boolean;
  holidays: Holiday[];
  gst_registered: boolean;
  gst_number: string;
}

export interface BusinessChanges {
  trade: string;
  area: string;
  hours: OpeningHours;
  holiday_region: string;
  closed_on_holidays: boolean;
  gst_registered: boolean;
  gst_number: string;
}

// ---- Today, calls, workflows, approvals and the audit log ----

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
  next_action: { target: 'review' | 'draft' | 'practice' | (string & {}); label: string };
  attention: { kind: string; text: string }[];
  queue: { approval_id: string; contact: string; priority: Priority; waiting_hours: number }[];
  queue_total: number;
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

// ---- Safety switch and connections ----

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

// ---- Product accounts ----

export type Product = 'quen' | 'tesh' | 'redteam';

export interface ProductBusiness {
  id: string;
  name: string;
  role: string;
}

export interface ProductAccount {
  linked: boolean;
  mode: 'direct' | (string & {});
  name: string;
  businesses: ProductBusiness[];
  can_link: boolean;
  reason: string;
  can_set_up: boolean;
}

export interface LinkResult {
  linked: boolean;
  url?: string;
}

// ---- Phone tools ----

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

// ---- Office drafts, posts and reminders ----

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

// ---- Designs ----

export type DesignFormat = 'post' | 'portrait' | 'story' | 'landscape' | 'banner' | 'flyer' | 'a4' | 'slide';

interface LayerBase {
  id: string;
  name?: string;
  x: number;
  y: number;
  w: number;
  h: number;
  opacity?: number;
  hidden?: boolean;
  locked?: boolean;
}

export interface TextLayer extends LayerBase {
  kind: 'text';
  text: string;
  font?: string;
  size?: number;
  weight?: number;
  colour?: string;
  align?: 'left' | 'center' | 'right';
  line_height?: number;
  letter_spacing?: number;
  upper?: boolean;
}

export interface ShapeLayer extends LayerBase {
  kind: 'shape';
  shape: 'rect' | 'ellipse';
  fill?: string;
  radius?: number;
}

export interface PhotoLayer extends LayerBase {
  kind: 'photo';
  /** An image id, a `data:` URL, or "logo" for the business logo. */
  src: string;
  radius?: number;
}

export interface LogoLayer extends LayerBase {
  kind: 'logo';
  radius?: number;
}

export type DesignLayer = TextLayer | ShapeLayer | PhotoLayer | LogoLayer;

export interface DesignPage {
  ground: string;
  /** Bottom first. */
  layers: DesignLayer[];
}

export interface DesignDocument {
  v: 1;
  format: DesignFormat | (string & {});
  width: number;
  height: number;
  pages: DesignPage[];
}

export interface DesignVersion {
  number: number;
  note: string;
  made_by: 'team' | (string & {});
}

export interface DesignRecord extends OfficeDraft {
  doc: DesignDocument;
  version: number;
  versions: DesignVersion[];
  design: { version: number; label: string; width: number; height: number; score: number };
  issues: { legibility: boolean; text: string }[];
  steps: { at: number; who: string; label: string }[];
}

export interface DesignRequest {
  format: DesignFormat;
  brief: string;
  headline: string;
  details: string;
  action: string;
  points: string[];
}

export interface DesignImage {
  id: string;
  label: string;
}

export interface DesignImagesReply {
  images: DesignImage[];
}

// ---- Brand kit ----

export interface BrandKit {
  primary_colour: string;
  accent_colour: string;
  heading_font: string;
  body_font: string;
  tone: string;
  fonts?: string[];
  has_logo: boolean;
  photos: { id: string; label: string }[];
}

export interface BrandChanges {
  primary_colour: string;
  accent_colour: string;
  heading_font: string;
  body_font: string;
  tone: string;
}

// ---- Draft streams ----

/** One step of the paper or design floor, as the draft stream sends it. Every field may be missing. */
export interface DraftStep {
  type: 'step';
  at?: number;
  who?: string;
  role?: string;
  label?: string;
  action?: string;
  field?: 'customer' | 'lines' | 'total' | 'subject' | 'body' | 'card' | (string & {});
  fields?: string[];
  text?: string;
  find?: string;
  card?: PostCardRecord;
  verdict?: string;
  page?: number;
  pieces?: DesignLayer[];
  index?: number;
  layers?: string[];
  score?: number;
  whole?: boolean;
  format?: string;
  width?: number;
  height?: number;
  grounds?: string[];
}

// ---- Receptionist product ----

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

// ---- Team members product ----

export interface TeshRole {
  key: string;
  role: string;
  summary: string;
  skills: string[];
  team?: string;
}

export interface TeshRolesReply {
  roles: TeshRole[];
}

export interface HireResult {
  name: string;
  role: string;
}

export interface Employee {
  id: string;
  name: string;
  role: string;
  team: string;
  responsibilities: string;
  status: string;
  autonomy: 'ask_first' | (string & {});
}

export interface EmployeesReply {
  employees: Employee[];
}

export interface TeamConversation {
  id: string;
  title: string;
  updated_at: string;
  archived: boolean;
}

export interface TeamConversationsReply {
  conversations: TeamConversation[];
}

export interface TeamMessage {
  id: string;
  role: 'user' | (string & {});
  employee_id: string;
  content: string;
}

export interface TeamMessagesReply {
  messages: TeamMessage[];
}

export interface Mission {
  id: string;
  title: string;
  status: string;
  started_at: string | null;
  created_at: string;
}

export interface MissionTask {
  id: string;
  title: string;
  employee_id: string;
  status: string;
  question?: string;
  answer?: string;
  result: string;
  error: string;
}

export interface MissionDetail extends Mission {
  objective: string;
  summary: string;
  tasks: MissionTask[];
}

export interface MissionsReply {
  missions: Mission[];
}

/** A work step of a team chat (`activity` of kind "step"). */
export interface ChatWorkStep {
  type: 'activity';
  kind: 'step';
  label?: string;
  role?: string;
  who?: string;
  at?: unknown;
  job?: string | number;
  preview?: string;
  score?: number;
  draft?: unknown;
  width?: number;
  height?: number;
  build?: {
    ground?: string;
    layers?: { kind: string; x: number; y: number; w: number; h: number; img?: string; text?: string; size?: number }[];
  };
}

/** One message of the team chat stream. Unknown kinds are passed on as they are. */
export type TeamChatMessage =
  | { type: 'delta'; text: string }
  | ChatWorkStep
  | { type: 'activity'; kind: string; label?: string }
  | {
      type: 'done';
      conversation_id?: string | null;
      response?: string;
      sources?: { url: string; title: string }[];
      suggestions?: number;
    }
  | { type: 'error'; detail?: string }
  | { type: string; [field: string]: unknown };

// ---- Red Team ----

export interface Engagement {
  id: string;
  name: string;
  status: string;
  client_name: string;
  verified_target_count: number;
  target_count: number;
}

export interface EngagementsReply {
  engagements: Engagement[];
}

export interface EngagementDetail {
  id: string;
  name: string;
  status: string;
  runnable: boolean;
  starts_at: string;
  ends_at: string;
  client_name: string;
  authorised_by_name: string;
  authorisation_reference: string;
  stopped_reason: string | null;
  allowed_tests: string[];
  active_testing_authorised: boolean;
  targets: { id: string; value: string; verified: boolean; verified_at: string | null }[];
}

export type Severity = 'critical' | 'high' | 'medium' | 'low' | 'info';

export interface Scan {
  id: string;
  target_value: string;
  test_type: string;
  created_at: string;
  finished_at: string | null;
  by_severity: Partial<Record<Severity, number>>;
}

export interface ScansReply {
  scans: Scan[];
}

export interface ScanDetail {
  status: string;
  test_type: string;
  created_at: string;
  finished_at: string | null;
  target_value: string;
  error: string | null;
  findings: { id: string; title: string; severity: Severity; description: string; recommendation: string }[];
}

// ---- Ask ZAVO ----

export interface CoreStatus {
  brain: 'claude' | (string & {});
  model: string;
  routing: 'ai_always' | (string & {});
  daily_limit: number;
  asked_today: number;
  ai_daily_limit?: number;
  ai_asked_today?: number;
  suggestions: string[];
}

export interface CoreAction {
  kind: 'open' | 'open_approval' | 'import' | 'draft' | (string & {});
  label: string;
  target?: string;
  approval_id?: string;
}

export type Rating = 'up' | 'down';

export interface CoreMessage {
  id: string;
  role: 'user' | (string & {});
  text: string;
  actions: CoreAction[];
  sources: string[];
  brain: 'claude' | (string & {}) | null;
  note: string | null;
  created_at: string;
  verified: boolean;
  feedback?: Rating;
}

export interface CoreConversation {
  conversation_id: string | null;
  messages: CoreMessage[];
}

export interface CoreAskReply {
  conversation_id: string;
  question: CoreMessage;
  answer: CoreMessage;
  asked_today: number;
}

export interface FeedbackReply {
  feedback: Rating;
}

export interface CoreNote {
  id: string;
  text: string;
}

export interface CoreNotesReply {
  notes: CoreNote[];
}

// ---- Phone notifications ----

export interface PushState {
  available: boolean;
  /** The base64url application server key. */
  public_key: string;
}

export type PushKind = 'approvals' | 'callbacks';

export interface PushSubscriptionBody {
  endpoint: string;
  keys: Record<string, string>;
  kinds: PushKind[];
}

export interface PushTestReply {
  sent: boolean;
}

/** A reply whose fields no screen reads. */
export type Unread = Record<string, unknown>;
