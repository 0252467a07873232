/** How long a draft has waited, from its age in hours. */
export function formatWaiting(hours: number): string {
  if (!(hours >= 1)) return 'under an hour';
  if (hours < 48) return `${Math.floor(hours)} h`;
  return `${Math.floor(hours / 24)} days`;
}
