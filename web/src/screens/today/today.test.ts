import { describe, expect, test } from 'vitest';
import { daySentence } from './daySentence';
import { formatWaiting } from './formatWaiting';

const stages = (counts: Record<string, number>) =>
  Object.entries(counts).map(([stage, count]) => ({ stage, label: stage, count }));

describe('daySentence', () => {
  // The follow-ups waiting in the flow are only part of what waits: the sentence tells it all.
  test.each([
    [{ calls: 3, waiting: 1 }, 1, '3 calls. 1 waiting for you.'],
    [{ calls: 3, waiting: 1 }, 14, '3 calls. 14 waiting for you.'],
    [{ calls: 1, needs: 2, waiting: 0 }, 0, '1 call. 2 need a follow-up.'],
    [{ calls: 4, needs: 2, waiting: 0 }, 3, '4 calls. 3 waiting for you.'],
    [{ calls: 2, needs: 0, waiting: 0, drafted: 2 }, 0, '2 calls. All handled.'],
    [{ calls: 0, waiting: 2 }, 2, 'Ready for your first call.'],
    [{}, 0, 'Ready for your first call.'],
  ])('%j with %d waiting reads %j', (counts, waiting, sentence) => {
    expect(daySentence(stages(counts), waiting)).toBe(sentence);
  });

  test('a missing pipeline reads as no calls', () => {
    expect(daySentence(undefined, 3)).toBe('Ready for your first call.');
  });
});

describe('formatWaiting', () => {
  test.each([
    [0, 'under an hour'],
    [0.5, 'under an hour'],
    [0.999, 'under an hour'],
    [1, '1 h'],
    [47.9, '47 h'],
    [48, '2 days'],
    [50, '2 days'],
    [24 * 9 + 23, '9 days'],
    [Number.NaN, 'under an hour'],
  ])('%d hours read %j', (hours, text) => {
    expect(formatWaiting(hours)).toBe(text);
  });
});
