export type Timestamp = string | number;

function toDate(value: Timestamp | null | undefined): Date | null {
  if (value === null || value === undefined || value === '') return null;
  const date = new Date(value);
  return Number.isNaN(date.getTime()) ? null : date;
}

/** Hour and two-digit minute in the viewer's time zone; empty for a missing or unreadable time. */
export function formatTime(value: Timestamp | null | undefined): string {
  const date = toDate(value);
  return date ? date.toLocaleTimeString('en-NZ', { hour: 'numeric', minute: '2-digit' }) : '';
}

/** Day, short month, hour and two-digit minute in the viewer's time zone; empty for a missing or unreadable time. */
export function formatDateTime(value: Timestamp | null | undefined): string {
  const date = toDate(value);
  return date
    ? date.toLocaleString('en-NZ', { day: 'numeric', month: 'short', hour: 'numeric', minute: '2-digit' })
    : '';
}

/** Day and short month, such as "3 Mar", in the viewer's time zone; empty for a missing or unreadable date. */
export function formatShortDate(value: Timestamp | null | undefined): string {
  const date = toDate(value);
  return date ? date.toLocaleDateString('en-NZ', { day: 'numeric', month: 'short' }) : '';
}
