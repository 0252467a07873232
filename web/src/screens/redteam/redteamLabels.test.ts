import { describe, expect, test } from 'vitest';
import { bySeverity, redteamStatusLabel, seriousCount, severityRank } from './redteamLabels';

describe('redteamStatusLabel', () => {
  test.each([
    ['draft', 'Draft'],
    ['active', 'Active'],
    ['stopped', 'Stopped'],
    ['completed', 'Done'],
    ['running', 'Running'],
    ['failed', 'Failed'],
    ['paused_by_kill_switch', 'paused_by_kill_switch'],
    // Names every plain object carries are codes like any other, not labels.
    ['toString', 'toString'],
    ['constructor', 'constructor'],
    ['', ''],
  ])('%j reads %j', (code, label) => {
    expect(redteamStatusLabel(code)).toBe(label);
  });
});

describe('severity order', () => {
  const finding = (id: string, severity: string) => ({ id, severity });
  const ids = (list: { id: string }[]) => list.map((entry) => entry.id);

  test.each<[string, [string, string][], string[]]>([
    ['most serious first', [['a', 'low'], ['b', 'critical'], ['c', 'info'], ['d', 'high']], ['b', 'd', 'a', 'c']],
    [
      'all five, reversed',
      [['i', 'info'], ['l', 'low'], ['m', 'medium'], ['h', 'high'], ['c', 'critical']],
      ['c', 'h', 'm', 'l', 'i'],
    ],
    [
      'equal severities keep the order they came in',
      [['1', 'high'], ['2', 'low'], ['3', 'high'], ['4', 'high']],
      ['1', '3', '4', '2'],
    ],
    ['an unknown severity comes before critical', [['a', 'critical'], ['b', 'urgent'], ['c', 'info']], ['b', 'a', 'c']],
    ['unknown severities keep their order among themselves', [['x', 'Critical'], ['a', 'low'], ['y', '']], ['x', 'y', 'a']],
    ['none', [], []],
  ])('%s', (_, given, expected) => {
    const list = given.map(([id, severity]) => finding(id, severity));
    const before = ids(list);
    expect(ids(bySeverity(list))).toEqual(expected);
    // The server's list is left as it came.
    expect(ids(list)).toEqual(before);
  });

  test('rank: a known severity by its position, anything else -1', () => {
    expect(['critical', 'high', 'medium', 'low', 'info', 'severe'].map(severityRank)).toEqual([0, 1, 2, 3, 4, -1]);
  });
});

describe('seriousCount', () => {
  test.each<[Partial<Record<string, number>>, number]>([
    [{ critical: 2, high: 1, medium: 5, low: 9 }, 3],
    [{ high: 4 }, 4],
    [{ critical: 1 }, 1],
    [{ medium: 3, low: 1, info: 7 }, 0],
    [{}, 0],
  ])('%j has %i serious', (counts, serious) => {
    expect(seriousCount(counts)).toBe(serious);
  });
});
