export interface AuditTimelineProps {
  refreshKey: number;
}

export function AuditTimeline(_props: AuditTimelineProps) {
  return <p className="empty">The activity record is not available yet in this version of ZAVO ONE.</p>;
}
