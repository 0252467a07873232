/** "+hh:mm" or "-hh:mm" for an offset given in minutes east of UTC. */
export function formatOffset(minutesEast: number): string {
  const sign = minutesEast >= 0 ? '+' : '-';
  const size = Math.abs(minutesEast);
  const two = (n: number) => String(n).padStart(2, '0');
  return `${sign}${two(Math.floor(size / 60))}:${two(size % 60)}`;
}

/**
 * Turns a date-and-time-local field's value ("2025-03-10T09:30", sometimes with seconds) into a
 * timestamp the server reads unambiguously. The offset is the one in force at that local date and
 * time rather than today's, so a booking across a daylight-saving change keeps the hour chosen.
 */
export function withLocalOffset(value: string): string {
  const withSeconds = value.length === 16 ? `${value}:00` : value;
  // A date and time without an offset is read as local time.
  const local = new Date(withSeconds);
  return `${withSeconds}${formatOffset(-local.getTimezoneOffset())}`;
}
