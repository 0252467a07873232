import { describe, expect, test } from 'vitest';
import type { OpeningHours } from '../../api';
import { completeHours, dayProblem, hoursProblems, minutesOf, WEEKDAYS } from './businessHours';

const CLOSED_WEEK: OpeningHours = { mon: null, tue: null, wed: null, thu: null, fri: null, sat: null, sun: null };

describe('minutesOf', () => {
  test.each<[string, number | null]>([
    ['00:00', 0],
    ['07:30', 450],
    ['17:00', 1020],
    ['23:59', 1439],
    // Some browsers add seconds when a step is set.
    ['09:15:30', 555],
    ['', null],
    ['7:30', null],
    ['24:00', null],
    ['12:60', null],
    ['noon', null],
  ])('%j is %j', (time, expected) => {
    expect(minutesOf(time)).toBe(expected);
  });
});

describe('dayProblem', () => {
  test.each<[string, [string, string] | null, string]>([
    ['a closed day', null, ''],
    ['a usual day', ['07:30', '17:00'], ''],
    ['a minute long', ['09:00', '09:01'], ''],
    ['the whole day', ['00:00', '23:59'], ''],
    // Compared as times, not as text: "9" sorts after "1" but nine o'clock is not after ten past ten.
    ['hours that sort wrongly as text', ['09:00', '10:10'], ''],
    ['closing before opening', ['17:00', '07:30'], 'Wednesday closes before it opens.'],
    ['closing a minute early', ['09:00', '08:59'], 'Wednesday closes before it opens.'],
    ['overnight hours', ['22:00', '02:00'], 'Wednesday closes before it opens.'],
    ['closing when it opens', ['08:00', '08:00'], 'Wednesday opens and closes at the same time.'],
    ['no opening time', ['', '17:00'], 'Wednesday needs an opening time.'],
    ['no closing time', ['07:30', ''], 'Wednesday needs a closing time.'],
    ['no times at all', ['', ''], 'Wednesday needs an opening and a closing time.'],
    ['an opening time that is not a time', ['7.30am', '17:00'], 'Wednesday needs an opening time.'],
  ])('%s', (_name, times, expected) => {
    expect(dayProblem('Wednesday', times)).toBe(expected);
  });
});

describe('hoursProblems', () => {
  test.each<[string, Partial<OpeningHours>, Partial<Record<keyof OpeningHours, string>>]>([
    ['a closed week', {}, {}],
    ['a usual week', { mon: ['07:30', '17:00'], fri: ['07:30', '16:00'], sat: ['08:00', '12:00'] }, {}],
    [
      'each faulty day named by its own name',
      { tue: ['17:00', '07:30'], wed: ['07:30', '17:00'], sun: ['', '12:00'] },
      { tue: 'Tuesday closes before it opens.', sun: 'Sunday needs an opening time.' },
    ],
  ])('%s', (_name, days, expected) => {
    expect(hoursProblems({ ...CLOSED_WEEK, ...days })).toEqual(expected);
  });
});

describe('completeHours', () => {
  test.each<[string, Partial<OpeningHours> | null | undefined, OpeningHours]>([
    ['no hours at all', undefined, CLOSED_WEEK],
    ['null hours', null, CLOSED_WEEK],
    ['days left out count as closed', { mon: ['07:30', '17:00'] }, { ...CLOSED_WEEK, mon: ['07:30', '17:00'] }],
    [
      'a full week is kept as it is',
      { ...CLOSED_WEEK, sat: ['08:00', '12:00'], sun: ['09:00', '11:00'] },
      { ...CLOSED_WEEK, sat: ['08:00', '12:00'], sun: ['09:00', '11:00'] },
    ],
  ])('%s', (_name, hours, expected) => {
    expect(completeHours(hours)).toEqual(expected);
  });

  test('copies each day, so editing the result leaves the record alone', () => {
    const record: OpeningHours = { ...CLOSED_WEEK, mon: ['07:30', '17:00'] };
    const copy = completeHours(record);
    copy.mon![1] = '18:00';
    expect(record.mon).toEqual(['07:30', '17:00']);
  });
});

test('the week runs Monday to Sunday', () => {
  expect(WEEKDAYS.map((day) => `${day.key} ${day.name}`)).toEqual([
    'mon Monday',
    'tue Tuesday',
    'wed Wednesday',
    'thu Thursday',
    'fri Friday',
    'sat Saturday',
    'sun Sunday',
  ]);
});
