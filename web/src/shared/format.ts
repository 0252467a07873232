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

/**
 * A New Zealand number in E.164 form as the server writes it in its sentences: "+6498876543" reads
 * "+64 9 887 6543", "+64211234567" reads "+64 21 123 4567". Anything else is shown as given.
 */
export function formatPhone(number: string): string {
  const match = /^\+64(\d+)$/.exec(number);
  if (!match) return number;
  const national = match[1];
  // Mobiles take a two-digit prefix (21, 22, 27 …), landlines a one-digit area code.
  const prefix = national.startsWith('2') ? 2 : 1;
  const subscriber = national.slice(prefix);
  if (subscriber.length < 6 || subscriber.length > 8) return number;
  const first = subscriber.length >= 8 ? 4 : 3;
  return `+64 ${national.slice(0, prefix)} ${subscriber.slice(0, first)} ${subscriber.slice(first)}`;
}
