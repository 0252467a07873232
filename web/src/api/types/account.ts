// Accounts, sign-in, the plan, the tour, set-up steps, features and the business details.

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
