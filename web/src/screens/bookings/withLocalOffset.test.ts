import { afterEach, describe, expect, test } from 'vitest';
import { formatOffset, withLocalOffset } from './withLocalOffset';

const originalZone = process.env.TZ;

afterEach(() => {
  if (originalZone === undefined) delete process.env.TZ;
  else process.env.TZ = originalZone;
});

describe('formatOffset', () => {
  test.each([
    [0, '+00:00'],
    [780, '+13:00'],
    [345, '+05:45'],
    [-480, '-08:00'],
    // Half an hour west: the hours must round toward zero, not down to -04.
    [-210, '-03:30'],
    [-30, '-00:30'],
  ])('%i minutes east of UTC is %s', (minutes, expected) => {
    expect(formatOffset(minutes)).toBe(expected);
  });
});

describe('withLocalOffset', () => {
  test.each([
    ['Auckland in summer', 'Pacific/Auckland', '2025-01-10T09:30', '2025-01-10T09:30:00+13:00'],
    ['Auckland in winter, with seconds', 'Pacific/Auckland', '2025-07-10T09:30:45', '2025-07-10T09:30:45+12:00'],
    // Daylight saving ends on 6 April 2025 in Auckland: each side keeps its own offset.
    ['the day before the clocks go back', 'Pacific/Auckland', '2025-04-05T12:00', '2025-04-05T12:00:00+13:00'],
    ['the day after the clocks go back', 'Pacific/Auckland', '2025-04-07T12:00', '2025-04-07T12:00:00+12:00'],
    ['west of UTC', 'America/Los_Angeles', '2025-01-10T09:30', '2025-01-10T09:30:00-08:00'],
    ['half an hour off, west of UTC', 'America/St_Johns', '2025-01-10T09:30', '2025-01-10T09:30:00-03:30'],
    ['three quarters of an hour off, east of UTC', 'Asia/Kathmandu', '2025-01-10T09:30', '2025-01-10T09:30:00+05:45'],
    ['UTC itself takes a plus sign', 'UTC', '2025-01-10T09:30', '2025-01-10T09:30:00+00:00'],
  ])('%s', (_name, zone, value, expected) => {
    process.env.TZ = zone;
    expect(withLocalOffset(value)).toBe(expected);
  });
});
