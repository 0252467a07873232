import type { Profile } from '../api';

/** Up to two initials from the first two words of a name; words split at white space and "(". */
export function initialsOf(name: string): string {
  return name
    .split(/[\s(]+/)
    .filter((word) => word !== '')
    .slice(0, 2)
    .map((word) => word[0].toUpperCase())
    .join('');
}

/** "You are an admin", "You are a viewer": the article follows the role's first sound. */
export function roleLine(me: Pick<Profile, 'role'>): string {
  return `You are ${/^[aeiou]/i.test(me.role) ? 'an' : 'a'} ${me.role}`;
}

export function safetyNote(liveActions: readonly string[] | undefined): string {
  return liveActions?.includes('start_quen_campaign')
    ? 'Approved sales call campaigns really call. Every other approved action stays inside ZAVO ONE.'
    : 'Nothing is ever sent from ZAVO ONE. Approved work stays inside ZAVO ONE.';
}
