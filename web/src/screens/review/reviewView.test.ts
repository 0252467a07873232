import { describe, expect, test } from 'vitest';
import { APPROVED, followUp } from './reviewFixtures';
import { FIRST_VIEW, followRoute, type ReviewView } from './reviewView';

const waiting = followUp('waiting', 50);
const decided = followUp('decided', 40, APPROVED);
const LIST = [waiting, decided];

describe('followRoute', () => {
  test('without a route id the view stays as it is', () => {
    const view: ReviewView = { ...FIRST_VIEW, filter: 'done', focusedId: 'x' };
    expect(followRoute(view, null, LIST)).toBe(view);
  });

  test.each([
    ['a waiting approval keeps the waiting list', 'waiting', 'open'],
    ['a decided approval switches to all', 'decided', 'all'],
    ['an id not in the list leaves the list alone', 'missing', 'open'],
  ])('%s', (_name, id, filter) => {
    const view = followRoute(FIRST_VIEW, id, LIST);
    expect(view.focusedId).toBe(id);
    expect(view.filter).toBe(filter);
  });

  test('a list that keeps the routed approval is left alone', () => {
    expect(followRoute({ ...FIRST_VIEW, filter: 'approved' }, 'decided', LIST).filter).toBe('approved');
  });

  test('once followed, the same route changes nothing, even after the approval is decided', () => {
    const view = followRoute(FIRST_VIEW, 'waiting', LIST);
    const moved = { ...view, focusedId: 'decided' };
    expect(followRoute(moved, 'waiting', LIST)).toBe(moved);
    expect(followRoute(moved, 'waiting', [{ ...waiting, ...APPROVED }, decided])).toBe(moved);
  });

  test('an id that arrives before its approval widens the list when the approval comes', () => {
    const early = followRoute(FIRST_VIEW, 'decided', []);
    expect(early.filter).toBe('open');
    const moved = { ...early, focusedId: 'other' };
    const later = followRoute(moved, 'decided', LIST);
    expect(later.filter).toBe('all');
    expect(later.focusedId).toBe('other');
  });

  test('a new route id is followed again', () => {
    const first = followRoute(FIRST_VIEW, 'waiting', LIST);
    const second = followRoute({ ...first, filter: 'open' }, 'decided', LIST);
    expect(second).toMatchObject({ focusedId: 'decided', filter: 'all' });
  });
});
