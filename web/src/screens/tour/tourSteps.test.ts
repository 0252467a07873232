import { describe, expect, test } from 'vitest';
import { TOUR_STEPS, type TourFlags } from './tourSteps';

const OFF: TourFlags = { mac: false, designs: false, checklist: false };
const textOf = (id: string, flags: Partial<TourFlags>) =>
  (TOUR_STEPS.find((step) => step.id === id) ?? TOUR_STEPS[0]).text({ ...OFF, ...flags });

describe('the tour\'s stops', () => {
  test('seven stops in order, with their pages and targets', () => {
    expect(TOUR_STEPS.map((step) => [step.id, step.page, step.target])).toEqual([
      ['welcome', 'today', null],
      ['today', 'today', 'today'],
      ['approvals', 'approve', 'approvals'],
      ['calls', 'calls', 'calls'],
      ['team', 'office', 'team'],
      ['search', null, 'search'],
      ['settings', 'settings', 'settings'],
    ]);
  });

  test.each([
    ['welcome', {}, 'A quick look around: seven stops, about a minute. Skip it any time.'],
    [
      'welcome',
      { checklist: true },
      'A quick look around: seven stops, about a minute. Skip it any time. The set-up checklist on Today has your next steps.',
    ],
    ['team', {}, "Ask your team for a quote, invoice, email or post and watch them draft it. You approve it before it's used."],
    [
      'team',
      { designs: true },
      'Ask your team for a quote, invoice, email or post and watch them draft it. ' +
        "Designs open in the editor, so you can change anything. You approve it before it's used.",
    ],
    ['search', {}, 'Press Ctrl K or tap Search to go anywhere, start a quote or ask ZAVO a question.'],
    ['search', { mac: true }, 'Press Cmd K or tap Search to go anywhere, start a quote or ask ZAVO a question.'],
  ])('%s with %o reads right', (id, flags, text) => {
    expect(textOf(id, flags)).toBe(text);
  });
});
