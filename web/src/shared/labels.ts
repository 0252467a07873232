const OUTCOMES: Record<string, string> = {
  booked: 'Booked',
  lead_captured: 'Left details',
  interested: 'Interested',
  callback: 'Wants a call back',
  info_only: 'Just asked a question',
  transferred: 'Put through to a person',
  not_interested: 'Not interested',
  opted_out: 'Asked not to be contacted',
  wrong_number: 'Wrong number',
  no_answer: 'No answer',
  other: 'Other',
};

const SCAN_CATEGORIES: Record<string, string> = {
  external_exposure: 'External exposure (passive)',
  attack_surface: 'Attack surface',
  dns_email_health: 'DNS and email health',
  content_exposure: 'Exposed files and paths',
  tls_config: 'TLS and certificates',
  web_security: 'Web security settings',
  active_default_credentials: 'Default logins (active)',
  active_web_probes: 'Web probes (active)',
  known_vulnerabilities: 'Known vulnerabilities (active)',
};

function named(table: Record<string, string>, code: string | null | undefined): string {
  if (!code) return '';
  return Object.hasOwn(table, code) ? table[code] : code.replaceAll('_', ' ');
}

export function outcomeLabel(code: string | null | undefined): string {
  return named(OUTCOMES, code);
}

export function scanCategoryLabel(code: string | null | undefined): string {
  return named(SCAN_CATEGORIES, code);
}
