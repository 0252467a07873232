import type { ReactNode } from 'react';

export interface StatTileProps {
  label: string;
  value: ReactNode;
  note?: ReactNode;
}

export function StatTile({ label, value, note }: StatTileProps) {
  return (
    <div className="receptionist-stat">
      <div className="muted small">{label}</div>
      <div className="receptionist-stat-value">{value}</div>
      {note !== undefined && note !== '' && <div className="muted small">{note}</div>}
    </div>
  );
}
