import { afterEach, describe, expect, test } from 'vitest';
import { holidayDateLabel } from './holidayDate';

const originalZone = process.env.TZ;

afterEach(() => {
  if (originalZone === undefined) delete process.env.TZ;
  else process.env.TZ = originalZone;
});

describe('holidayDateLabel', () => {
  test.each([
    ['in Auckland', 'Pacific/Auckland', '2026-02-06', 'Fri, 6 Feb'],
    // Read as UTC midnight, these would fall on the day before.
    ['eleven hours west of UTC', 'Pacific/Pago_Pago', '2026-01-01', 'Thu, 1 Jan'],
    ['ten hours west of UTC', 'Pacific/Honolulu', '2026-12-25', 'Fri, 25 Dec'],
    ['fourteen hours east of UTC', 'Pacific/Kiritimati', '2026-12-25', 'Fri, 25 Dec'],
    // The day the clocks change keeps its own date.
    ['the day the clocks go back in Auckland', 'Pacific/Auckland', '2026-04-05', 'Sun, 5 Apr'],
    ['the day the clocks go forward in New York', 'America/New_York', '2026-03-08', 'Sun, 8 Mar'],
    ['a leap day', 'Pacific/Auckland', '2028-02-29', 'Tue, 29 Feb'],
    ['a date that does not exist is shown as sent', 'Pacific/Auckland', '2026-02-30', '2026-02-30'],
    ['text that is not a date is shown as sent', 'Pacific/Auckland', 'Matariki', 'Matariki'],
    ['a date with a time is shown as sent', 'Pacific/Auckland', '2026-02-06T00:00:00Z', '2026-02-06T00:00:00Z'],
  ])('%s', (_name, zone, date, expected) => {
    process.env.TZ = zone;
    expect(holidayDateLabel(date)).toBe(expected);
  });
});
