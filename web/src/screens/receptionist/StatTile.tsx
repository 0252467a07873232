import type { ReactNode } from 'react';

export interface StatTileProps {
  label: string;
  value: ReactNode;
  note?: ReactNode;
}

export function StatTile({ label, value, note }: StatTileProps) {
  return (
    <div className="stat">
      <div className="muted small">{label}</div>
      <div className="stat-value">{value}</div>
      {note !== undefined && note !== '' && <div className="muted small">{note}</div>}
    </div>
  );
}
