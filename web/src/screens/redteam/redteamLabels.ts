const STATUSES: Record<string, string> = {
  draft: 'Draft',
  active: 'Active',
  stopped: 'Stopped',
  completed: 'Done',
  running: 'Running',
  failed: 'Failed',
};

/** The label of an engagement's or a scan's status; a code without one shows as itself. */
export function redteamStatusLabel(code: string): string {
  return Object.hasOwn(STATUSES, code) ? STATUSES[code] : code;
}

/** Most serious first. */
export const SEVERITY_ORDER = ['critical', 'high', 'medium', 'low', 'info'] as const;

/** The position in the severity order; a severity outside it is -1, so it comes before every known one. */
export function severityRank(severity: string): number {
  return (SEVERITY_ORDER as readonly string[]).indexOf(severity);
}

/** Most serious first; findings of equal severity keep the order they came in. */
export function bySeverity<T extends { severity: string }>(findings: readonly T[]): T[] {
  return findings.toSorted((a, b) => severityRank(a.severity) - severityRank(b.severity));
}

/** Critical and high findings together: what the scan list calls serious. */
export function seriousCount(counts: Partial<Record<string, number>>): number {
  return (counts.critical ?? 0) + (counts.high ?? 0);
}

/** What a list or detail says while Red Team answers. */
export const RED_TEAM_LOADING = 'Loading from Red Team';
