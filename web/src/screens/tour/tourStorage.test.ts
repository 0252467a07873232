import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import {
  forgetTourStop,
  pauseTour,
  readTourStop,
  storeTourStop,
  TOUR_HIDE_KEY,
  TOUR_PAUSED_KEY,
  tourMayStart,
  tourStopKey,
} from './tourStorage';

const USER = 'u-aroha';
const ORG = 'o-kowhai';
const KEY = 'zavo.tour.u-aroha.o-kowhai';

beforeEach(() => {
  localStorage.clear();
  sessionStorage.clear();
});

afterEach(() => {
  vi.restoreAllMocks();
});

describe('the tour\'s stored stop', () => {
  test('is kept per user and business', () => {
    expect(tourStopKey(USER, ORG)).toBe(KEY);
    storeTourStop(USER, ORG, 3);
    expect(localStorage.getItem(KEY)).toBe('3');
    expect(readTourStop(USER, 'o-other', 6)).toBe(0);
    expect(readTourStop('u-other', ORG, 6)).toBe(0);
    forgetTourStop(USER, ORG);
    expect(localStorage.getItem(KEY)).toBeNull();
  });

  test.each([
    [null, 0],
    ['0', 0],
    ['4', 4],
    ['6', 6],
    ['7', 6],
    ['900', 6],
    ['-2', 0],
    ['two', 0],
    ['2.5', 0],
    ['3abc', 0],
    ['', 0],
    ['NaN', 0],
    ['Infinity', 0],
  ])('stored %j reads as %i with 6 as the last stop', (stored, expected) => {
    if (stored !== null) localStorage.setItem(KEY, stored);
    expect(readTourStop(USER, ORG, 6)).toBe(expected);
  });

  test('storage that throws reads as nothing stored, and failed writes are ignored', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('blocked', 'SecurityError');
    });
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    vi.spyOn(Storage.prototype, 'removeItem').mockImplementation(() => {
      throw new DOMException('blocked', 'SecurityError');
    });
    expect(readTourStop(USER, ORG, 6)).toBe(0);
    expect(tourMayStart()).toBe(true);
    expect(() => storeTourStop(USER, ORG, 2)).not.toThrow();
    expect(() => forgetTourStop(USER, ORG)).not.toThrow();
    expect(() => pauseTour()).not.toThrow();
  });

  test('a window whose storage cannot even be reached counts as empty', () => {
    vi.spyOn(window, 'localStorage', 'get').mockImplementation(() => {
      throw new DOMException('blocked', 'SecurityError');
    });
    expect(readTourStop(USER, ORG, 6)).toBe(0);
    expect(() => storeTourStop(USER, ORG, 2)).not.toThrow();
  });
});

describe('whether the tour may start by itself', () => {
  test.each([
    ['nothing stored', {}, {}, true],
    ['closed in this window', {}, { [TOUR_PAUSED_KEY]: '1' }, false],
    ['hidden for good', { [TOUR_HIDE_KEY]: '1' }, {}, false],
    ['other values mean nothing', { [TOUR_HIDE_KEY]: 'yes' }, { [TOUR_PAUSED_KEY]: 'true' }, true],
    ['the pause lives in the session, not the local storage', { [TOUR_PAUSED_KEY]: '1' }, {}, true],
  ])('%s', (_name, local: Record<string, string>, session: Record<string, string>, expected) => {
    for (const [key, value] of Object.entries(local)) localStorage.setItem(key, value);
    for (const [key, value] of Object.entries(session)) sessionStorage.setItem(key, value);
    expect(tourMayStart()).toBe(expected);
  });

  test('closing for now writes "1" to the session storage', () => {
    pauseTour();
    expect(sessionStorage.getItem('zavo.tour.paused')).toBe('1');
    expect(localStorage.getItem('zavo.tour.paused')).toBeNull();
    expect(tourMayStart()).toBe(false);
  });
});
