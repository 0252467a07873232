import { describe, expect, test } from 'vitest';
import type { PlanReply } from '../../api';
import { featuresOf, PLAN_FEATURES } from './planFeatures';
import { canChoose, footLine, meterPercent, minutesLine, returnNotice, showsOfflineNotice, standingOf } from './planTexts';

const NOTHING: PlanReply = {
  run_by_zavo: false,
  active: false,
  name: '',
  plan: '',
  used: 0,
  minutes: 0,
  set_up_needed: false,
  online: true,
  manage: false,
  plans: [],
};

function reply(changes: Partial<PlanReply>): PlanReply {
  return { ...NOTHING, ...changes };
}

describe('standingOf', () => {
  test.each([
    ['run by ZAVO wins over everything', { run_by_zavo: true, active: true, set_up_needed: true }, 'Run by ZAVO.', " This business isn't billed."],
    [
      'an active plan wins over set-up',
      { active: true, set_up_needed: true, name: 'Growth', used: 1250, minutes: 2000 },
      "You're on Growth.",
      ' 1,250 of 2,000 call minutes used this period.',
    ],
    [
      'set-up needed',
      { set_up_needed: true },
      'Set up your receptionist first.',
      ' Your plan belongs to it. Setting up is free and takes a moment.',
    ],
    ['no plan', {}, 'No plan yet.', ' You can set everything up now. Choose a plan to switch on real calls.'],
  ])('%s', (_case, changes: Partial<PlanReply>, lead, rest) => {
    expect(standingOf(reply(changes))).toMatchObject({ lead, rest });
  });
});

describe('meterPercent', () => {
  test.each([
    [0, 500, 0],
    [125, 500, 25],
    [500, 500, 100],
    [750, 500, 100],
    [10, 0, 0],
    [0, 0, 0],
    [10, -5, 0],
    [-3, 100, 0],
  ])('%i of %i minutes fills %i %%', (used, minutes, percent) => {
    expect(meterPercent(used, minutes)).toBe(percent);
  });
});

test('returnNotice names the outcome of checkout, and nothing without one', () => {
  expect(returnNotice('done')).toBe('Thanks. Your plan is being switched on; it can take a minute to show here.');
  expect(returnNotice('cancelled')).toBe('Checkout was cancelled. Nothing was charged.');
  expect(returnNotice(null)).toBe('');
});

describe('who may choose a plan', () => {
  test.each([
    ['an admin with online payment and no plan', true, {}, false, true],
    ['a member who is not an admin', false, {}, false, false],
    ['online payment off', true, { online: false }, false, false],
    ['a plan already active', true, { active: true }, false, false],
    ['set-up still needed', true, { set_up_needed: true }, false, false],
    ['something under way', true, {}, true, false],
    ['a business run by ZAVO', true, { run_by_zavo: true }, false, false],
  ])('%s → %s', (_case, isAdmin, changes: Partial<PlanReply>, busy, expected) => {
    expect(canChoose(isAdmin, reply(changes), busy)).toBe(expected);
  });

  test.each([
    [false, {}, 'Only an admin can choose or change the plan.'],
    [false, { active: true }, 'Only an admin can choose or change the plan.'],
    [true, { active: true }, 'To switch plans, use Manage billing.'],
    [true, {}, ''],
    [true, { run_by_zavo: true }, 'ZAVO looks after the plan of this business, so there is nothing to choose here.'],
    [false, { run_by_zavo: true }, 'ZAVO looks after the plan of this business, so there is nothing to choose here.'],
  ])('admin %s with %j sees %j under the plans', (isAdmin, changes: Partial<PlanReply>, line) => {
    expect(footLine(isAdmin, reply(changes))).toBe(line);
  });
});

describe('showsOfflineNotice', () => {
  test.each([
    [{ online: false }, true],
    [{ online: true }, false],
    [{ online: false, active: true }, false],
    [{ online: false, set_up_needed: true }, false],
    [{ online: false, run_by_zavo: true }, true],
  ])('%j → %s', (changes: Partial<PlanReply>, expected) => {
    expect(showsOfflineNotice(reply(changes))).toBe(expected);
  });
});

test('minutesLine groups thousands', () => {
  expect(minutesLine(300)).toBe('300 call minutes a month');
  expect(minutesLine(2500)).toBe('2,500 call minutes a month');
  expect(minutesLine(1200000)).toBe('1,200,000 call minutes a month');
});

describe('plan features', () => {
  test('the three plans list their fixed lines', () => {
    expect(PLAN_FEATURES).toEqual({
      starter: ['Your receptionist answering every call', 'Your team and Ask ZAVO'],
      growth: ['Everything in Starter', 'Connects to your other apps (through Zapier or Make)'],
      team: ['Everything in Growth', 'Connects to your customer records system', 'Up to 3 businesses on one bill'],
    });
  });

  test.each(['enterprise', '', 'toString', '__proto__', 'Growth'])('%j lists no lines', (id) => {
    expect(featuresOf(id)).toEqual([]);
  });
});
