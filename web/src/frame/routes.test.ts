import { act, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, test, vi } from 'vitest';
import { billingReturn, pageHash, parseHash, routeFromLocation } from './routes';
import { useRoute } from './useRoute';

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

describe('billingReturn', () => {
  test.each([
    ['?billing=done', 'done'],
    ['?billing=cancelled', 'cancelled'],
    ['?x=1&billing=done', 'done'],
    ['?billing=Done', null],
    ['?billing=', null],
    ['?billings=done', null],
    ['', null],
  ])('%j reads as %j', (search, expected) => {
    expect(billingReturn(search)).toBe(expected);
  });
});

describe('useRoute after a return from the payment pages', () => {
  afterEach(() => {
    window.history.replaceState(null, '', '/');
    vi.restoreAllMocks();
  });

  function moveFragment(hash: string) {
    act(() => {
      window.history.replaceState(null, '', `${window.location.pathname}${window.location.search}${hash}`);
      window.dispatchEvent(new HashChangeEvent('hashchange'));
    });
  }

  test('opens the plan page, then follows the fragment although the query is still in the address', () => {
    vi.spyOn(window, 'scrollTo').mockImplementation(() => undefined);
    window.history.replaceState(null, '', '/?billing=done#today');
    const onFragmentChange = vi.fn();
    const { result } = renderHook(() => useRoute(onFragmentChange));
    expect(result.current.route).toEqual({ page: 'plan', arg: null });

    moveFragment('#calls');
    expect(window.location.search).toBe('?billing=done');
    expect(result.current.route).toEqual({ page: 'calls', arg: null });
    expect(onFragmentChange).toHaveBeenCalledTimes(1);

    moveFragment('#review/a1');
    expect(result.current.route).toEqual({ page: 'review', arg: 'a1' });
  });
});
