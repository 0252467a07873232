// Where the tour keeps its progress. Storage that cannot be read counts as empty; failed writes are ignored.

/** Session: "1" once the tour was closed in this window, so it does not start by itself again here. */
export const TOUR_PAUSED_KEY = 'zavo.tour.paused';
/** Local: "1" keeps the tour from ever starting by itself; nothing in the console writes it. */
export const TOUR_HIDE_KEY = 'zavo.tour.hide';

/** Local: the stop to resume at, for one user in one business. */
export function tourStopKey(userId: string, organizationId: string): string {
  return `zavo.tour.${userId}.${organizationId}`;
}

type Area = 'local' | 'session';

function storage(area: Area): Storage {
  return area === 'local' ? window.localStorage : window.sessionStorage;
}

function read(area: Area, key: string): string | null {
  try {
    return storage(area).getItem(key);
  } catch {
    return null;
  }
}

function write(area: Area, key: string, value: string | null) {
  try {
    if (value === null) storage(area).removeItem(key);
    else storage(area).setItem(key, value);
  } catch {
    // A full or blocked storage only costs the remembered progress.
  }
}

/** The stored stop: 0 when missing, not a whole number or negative; at most `last`. */
export function readTourStop(userId: string, organizationId: string, last: number): number {
  const stop = Number(read('local', tourStopKey(userId, organizationId)) ?? '0');
  if (!Number.isInteger(stop) || stop < 0) return 0;
  return Math.min(stop, last);
}

export function storeTourStop(userId: string, organizationId: string, stop: number) {
  write('local', tourStopKey(userId, organizationId), String(stop));
}

export function forgetTourStop(userId: string, organizationId: string) {
  write('local', tourStopKey(userId, organizationId), null);
}

/** Whether the tour may start by itself: not hidden for good and not closed in this window. */
export function tourMayStart(): boolean {
  return read('local', TOUR_HIDE_KEY) !== '1' && read('session', TOUR_PAUSED_KEY) !== '1';
}

export function pauseTour() {
  write('session', TOUR_PAUSED_KEY, '1');
}
