// @vitest-environment node
import { resolve } from 'node:path';
import { describe, expect, test } from 'vitest';
import { crossScreenImports, loneScreenFiles } from './screenImports';

const SCREENS = resolve(import.meta.dirname, '..', 'src', 'screens');
const CROSSING = resolve(import.meta.dirname, 'fixtures', 'crossScreenImport', 'screens');

describe("the console's screens", () => {
  test('no screen imports another screen’s files', () => {
    expect(crossScreenImports(SCREENS)).toEqual([]);
  });

  test('every file sits in a screen’s folder', () => {
    expect(loneScreenFiles(SCREENS)).toEqual([]);
  });
});

describe('the checker, on screens that cross', () => {
  const found = crossScreenImports(CROSSING);

  test.each([
    ['a static import', 'bookings/BookingCard.ts', '../practice/safetyWords', 'practice'],
    ['a dynamic import', 'settings/SettingsScreen.ts', '../bookings/BookingCard', 'bookings'],
    ['a style sheet import', 'settings/settings.css', '../practice/practice.css', 'practice'],
  ])('finds %s', (_way, file, imported, screen) => {
    expect(found).toContainEqual({ file, imported, screen });
  });

  test('lets imports within a screen and out to shared pieces pass', () => {
    expect(found).toHaveLength(3);
  });

  test('finds a file at the top of the screens folder', () => {
    expect(loneScreenFiles(CROSSING)).toEqual(['Stray.ts']);
  });
});
