const ISO_DATE = /^(\d{4})-(\d{2})-(\d{2})$/;

/**
 * A "YYYY-MM-DD" holiday as "Mon, 6 Feb". The date is read at midday local time: read as UTC
 * midnight, every zone west of UTC would show the day before.
 */
export function holidayDateLabel(date: string): string {
  const match = ISO_DATE.exec(date);
  if (!match) return date;
  const [year, month, dayOfMonth] = [Number(match[1]), Number(match[2]) - 1, Number(match[3])];
  const day = new Date(year, month, dayOfMonth, 12);
  // A date that does not exist, such as 30 February, is shown as sent rather than rolled on.
  if (day.getMonth() !== month || day.getDate() !== dayOfMonth) return date;
  return day.toLocaleDateString('en-NZ', { weekday: 'short', day: 'numeric', month: 'short' });
}
