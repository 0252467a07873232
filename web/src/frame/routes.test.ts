import { describe, expect, test } from 'vitest';
import { pageHash, parseHash, routeFromLocation } from './routes';

describe('parseHash', () => {
  test.each([
    ['', 'today', null],
    ['#', 'today', null],
    ['#calls', 'calls', null],
    ['#/calls', 'calls', null],
    ['calls', 'calls', null],
    ['#review/appr%2F42%20x', 'review', 'appr/42 x'],
    ['#review/a/b', 'review', 'a/b'],
    ['#/office/quote', 'office', 'quote'],
    ['#nowhere', 'today', null],
    ['#nowhere/abc', 'today', null],
    ['#//calls', 'today', null],
    ['#Calls', 'today', null],
    ['#review/100%', 'review', '100%'],
  ])('%j opens %s with argument %j', (hash, page, arg) => {
    expect(parseHash(hash)).toEqual({ page, arg });
  });
});

describe('pageHash', () => {
  test.each([
    ['today', undefined, '#today'],
    ['review', null, '#review'],
    ['review', 'appr/42 x', '#review/appr%2F42%20x'],
    ['office', 'quote', '#office/quote'],
  ] as const)('%s with %j gives %s', (page, arg, hash) => {
    expect(pageHash(page, arg)).toBe(hash);
  });

  test('reads back to the same route', () => {
    const arg = 'ā/b?c#d';
    expect(parseHash(pageHash('review', arg))).toEqual({ page: 'review', arg });
  });
});

describe('routeFromLocation', () => {
  test.each([
    ['?billing=done', '#calls', 'plan'],
    ['?billing=cancelled', '#review/x', 'plan'],
    ['?billing=other', '#calls', 'calls'],
    ['', '#calls', 'calls'],
  ])('query %j with fragment %j opens %s', (search, hash, page) => {
    expect(routeFromLocation({ search, hash }).page).toBe(page);
  });
});
