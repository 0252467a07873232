import { describe, expect, test } from 'vitest';
import { dayStripLayout, stripRange } from './dayStripLayout';

const HOUR = 3_600_000;
const MINUTE = 60_000;
const nineAm = new Date(2026, 2, 5, 9, 0).getTime();
const minutesWithAmPm = /^\d{1,2}:\d{2}\s?[ap]m$/i;
const hourOnly = /^\d{1,2}\s?[ap]m$/i;

describe('stripRange', () => {
  test.each([
    ['one call: two hours centred on it', [nineAm, nineAm], [nineAm - HOUR, nineAm + HOUR]],
    ['calls 50 minutes apart: still two hours', [nineAm, nineAm + 50 * MINUTE], [nineAm - 35 * MINUTE, nineAm + 85 * MINUTE]],
    ['calls 2 hours apart: a 30-minute margin each side', [nineAm, nineAm + 2 * HOUR], [nineAm - 30 * MINUTE, nineAm + 150 * MINUTE]],
    ['calls 10 hours apart: an 8 % margin', [nineAm, nineAm + 10 * HOUR], [nineAm - 48 * MINUTE, nineAm + 10 * HOUR + 48 * MINUTE]],
  ])('%s', (_case, [first, last], [start, end]) => {
    expect(stripRange(first, last)).toEqual({ start, end });
  });
});

describe('dayStripLayout', () => {
  test('one call sits in the middle of a two-hour range labelled with times', () => {
    const layout = dayStripLayout([nineAm], 760)!;
    expect(layout.positions).toEqual([380]);
    expect(layout.labels).toHaveLength(5);
    expect(layout.labels.map((label) => label.text)).toEqual(['8:00 am', '8:30 am', '9:00 am', '9:30 am', '10:00 am']);
    expect(layout.labels.map((label) => [label.x, label.anchor])).toEqual([
      [0, 'start'],
      [196, 'middle'],
      [380, 'middle'],
      [564, 'middle'],
      [760, 'end'],
    ]);
  });

  test('a narrow strip has three labels', () => {
    const layout = dayStripLayout([nineAm], 519)!;
    expect(layout.labels.map((label) => label.anchor)).toEqual(['start', 'middle', 'end']);
    expect(layout.labels[1].x).toBe(259.5);
    expect(dayStripLayout([nineAm], 520)!.labels).toHaveLength(5);
  });

  test('ten calls in one minute stand 14 px apart from where the first one falls', () => {
    const times = Array.from({ length: 10 }, (_, i) => nineAm + i * 6_000);
    const layout = dayStripLayout(times, 300)!;
    const gaps = layout.positions.slice(1).map((x, i) => x - layout.positions[i]);
    for (const gap of gaps) expect(gap).toBeCloseTo(14, 6);
    // The range is two hours centred 27 s after the first call, so it sits 27 s left of the middle.
    expect(layout.positions[0]).toBeCloseTo(150 - (27_000 / (2 * HOUR)) * 276, 6);
  });

  test('ten calls at the end of the range are pulled back inside the right edge', () => {
    const times = [nineAm - 3 * HOUR, ...Array.from({ length: 9 }, (_, i) => nineAm + i * 1_000)];
    const layout = dayStripLayout(times, 400)!;
    expect(layout.positions[9]).toBeCloseTo(388, 6);
    expect(layout.positions[9] - layout.positions[1]).toBeCloseTo(8 * 14, 6);
  });

  test('calls spread over more than six hours are labelled with hours only', () => {
    const layout = dayStripLayout([nineAm, nineAm + 7 * HOUR], 760)!;
    for (const label of layout.labels) expect(label.text).toMatch(hourOnly);
    const short = dayStripLayout([nineAm, nineAm + 4 * HOUR], 760)!;
    for (const label of short.labels) expect(label.text).toMatch(minutesWithAmPm);
  });

  test('no calls, no layout', () => {
    expect(dayStripLayout([], 760)).toBeNull();
  });
});
