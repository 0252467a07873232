import { describe, expect, test } from 'vitest';
import { approval } from '../../frame/fixtures';
import { CAMPAIGN, draft, followUp, request, SCAN } from './reviewFixtures';
import { filterKeeps, REVIEW_FILTERS, type ReviewFilterId } from './reviewFilters';
import { draftScore, inReviewOrder } from './reviewOrder';
import { statusLabel } from './statusLabel';

describe('draftScore', () => {
  test.each([
    ['a scored draft', followUp('a', 80), 80],
    ['a draft scored zero', followUp('a', 0), 0],
    ['a draft whose priority has no score', approval({ draft: draft({ priority: { level: 'cold', reasons: [] } }) }), -1],
    ['a draft without priority', followUp('a', null), -1],
    ['a request', request('r', CAMPAIGN), -1],
  ])('%s', (_name, item, score) => {
    expect(draftScore(item)).toBe(score);
  });
});

describe('inReviewOrder', () => {
  const ids = (items: { id: string }[]) => items.map((item) => item.id);

  test('puts the hottest first, then unscored drafts and requests, equal scores in the order they came', () => {
    const given = [
      followUp('none-1', null),
      request('campaign', CAMPAIGN),
      followUp('thirty', 30),
      followUp('eighty-1', 80),
      followUp('none-2', null),
      request('scan', SCAN),
      followUp('eighty-2', 80),
    ];
    expect(ids(inReviewOrder(given))).toEqual(['eighty-1', 'eighty-2', 'thirty', 'none-1', 'campaign', 'none-2', 'scan']);
  });

  test('leaves the frame’s list as it was', () => {
    const given = [followUp('low', 30), followUp('high', 80)];
    inReviewOrder(given);
    expect(ids(given)).toEqual(['low', 'high']);
  });
});

describe('the lists', () => {
  test('are the four tabs in order', () => {
    expect(REVIEW_FILTERS.map((filter) => [filter.id, filter.label])).toEqual([
      ['open', 'To review'],
      ['approved', 'Approved, not run'],
      ['done', 'Done'],
      ['all', 'All'],
    ]);
  });

  test.each<[string, ReviewFilterId[]]>([
    ['pending', ['open', 'all']],
    ['approved', ['approved', 'all']],
    ['consumed', ['done', 'all']],
    ['rejected', ['done', 'all']],
    ['expired', ['done', 'all']],
    ['something_new', ['all']],
  ])('a %s approval is kept by %j', (status, lists) => {
    const kept = REVIEW_FILTERS.filter((filter) => filterKeeps(filter.id, { status })).map((filter) => filter.id);
    expect(kept).toEqual(lists);
  });
});

describe('statusLabel', () => {
  test.each([
    ['pending', 'Waiting for you'],
    ['approved', 'Approved'],
    ['rejected', 'Rejected'],
    ['expired', 'Expired'],
    ['consumed', 'Done, not sent'],
    ['something_new', 'something_new'],
    ['toString', 'toString'],
  ])('%s reads %j', (status, label) => {
    expect(statusLabel(status)).toBe(label);
  });
});
