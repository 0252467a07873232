import { describe, expect, test } from 'vitest';
import type { Lead, QuenCall, QuenTask } from '../../api';
import { campaignCounts } from './campaignCounts';
import { callBackOrder } from './QuenCallBacksTab';
import { callsGoing } from './QuenCallsTab';
import { leadsInStage } from './QuenLeadsTab';
import { callerName, callLength, campaignCountLabel, stageLabel } from './quenLabels';

describe('labels', () => {
  test.each([
    ['new', 'New'],
    ['contacted', 'Contacted'],
    ['interested', 'Interested'],
    ['booked', 'Booked'],
    ['won', 'Won'],
    ['lost', 'Lost'],
    [undefined, 'New'],
    ['', 'New'],
    ['on_hold', 'on_hold'],
  ])('stage %s reads "%s"', (code, label) => expect(stageLabel(code)).toBe(label));

  test.each([
    ['new', 'To call'],
    ['retry', 'To try again'],
    ['calling', 'Calling now'],
    ['skipped', 'Skipped'],
    ['approved_now', 'Approved to call'],
    ['booked', undefined],
  ])('campaign count %s reads %s', (key, label) => expect(campaignCountLabel(key)).toBe(label));
});

describe('caller name and call length', () => {
  const call = (over: Partial<QuenCall>) => ({ who: '', channel: 'phone', caller: '', ...over });
  test.each<[Partial<QuenCall>, string]>([
    [{ who: 'Aroha Ngata', caller: '+6421555010' }, 'Aroha Ngata'],
    [{ channel: 'browser' }, 'Practice call in the browser'],
    [{ channel: 'browser', who: 'Sam' }, 'Sam'],
    [{ caller: '+6421555010' }, '+6421555010'],
    [{}, 'Unknown caller'],
  ])('%o is %s', (over, name) => expect(callerName(call(over))).toBe(name));

  test.each<[number | undefined, string]>([
    [undefined, ''],
    [0, ''],
    [10, '1 min'],
    [89, '1 min'],
    [90, '2 min'],
    [600, '10 min'],
  ])('%s seconds is "%s"', (seconds, text) => expect(callLength(seconds)).toBe(text));
});

describe('campaignCounts', () => {
  test('splits the list into reached, being called, still to call, skipped and outcomes in key order', () => {
    expect(
      campaignCounts({ new: 10, calling: 2, retry: 3, approved_now: 1, skipped: 4, booked: 5, voicemail: 0, not_interested: 6 }),
    ).toEqual({
      total: 31,
      calling: 2,
      toCall: 16,
      skipped: 4,
      reached: 11,
      waiting: 14,
      outcomes: [
        ['booked', 5],
        ['not_interested', 6],
      ],
    });
  });

  test.each([[{}], [{ new: 0, booked: 0 }], [undefined]])('an empty list %o has no total', (counts) => {
    expect(campaignCounts(counts)).toMatchObject({ total: 0, reached: 0, outcomes: [] });
  });
});

describe('lists', () => {
  const task = (id: string, due?: string): QuenTask => ({ id, title: id, lead_name: '', detail: '', due });
  test('call backs sort by due as text, undated last, equal dues keep their order', () => {
    const tasks = [task('undated'), task('late', '2026-12-16T09:00:00Z'), task('first', '2026-12-14T09:00:00Z'), task('same', '2026-12-16T09:00:00Z')];
    expect(callBackOrder(tasks).map((t) => t.id)).toEqual(['first', 'late', 'same', 'undated']);
  });

  test('a lead without a stage is filtered as new', () => {
    const lead = (id: string, stage?: string) => ({ id, stage }) as Lead;
    const leads = [lead('a'), lead('b', 'won'), lead('c', 'new')];
    expect(leadsInStage(leads, 'new').map((l) => l.id)).toEqual(['a', 'c']);
    expect(leadsInStage(leads, 'all')).toHaveLength(3);
  });

  test('incoming keeps every call that is not outbound', () => {
    const calls = [{ id: 'in', direction: 'inbound' }, { id: 'out', direction: 'outbound' }, { id: 'odd' }] as QuenCall[];
    expect(callsGoing(calls, 'inbound').map((c) => c.id)).toEqual(['in', 'odd']);
    expect(callsGoing(calls, 'outbound').map((c) => c.id)).toEqual(['out']);
  });
});
