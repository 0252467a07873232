// Security tests: engagements, scans and findings.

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
