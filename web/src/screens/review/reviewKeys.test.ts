import { describe, expect, test } from 'vitest';
import { reviewKeyCommand, type ReviewKeyContext, type ReviewKeyPress } from './reviewKeys';

const press = (key: string, over: Partial<ReviewKeyPress> = {}): ReviewKeyPress => ({
  key,
  metaKey: false,
  ctrlKey: false,
  altKey: false,
  repeat: false,
  ...over,
});

const READY: ReviewKeyContext = { typing: false, dialogOpen: false, frameNavigates: false, decidable: true };

describe('reviewKeyCommand', () => {
  test.each([
    ['j', 'next'],
    ['k', 'previous'],
    ['a', 'approve'],
    ['r', 'reject'],
    ['J', null],
    ['A', null],
    ['R', null],
    ['x', null],
    ['Enter', null],
  ])('%s means %s', (key, command) => {
    expect(reviewKeyCommand(press(key), READY)).toBe(command);
  });

  test.each<[string, Partial<ReviewKeyPress>]>([
    ['Meta', { metaKey: true }],
    ['Ctrl', { ctrlKey: true }],
    ['Alt', { altKey: true }],
  ])('keys held with %s do nothing', (_name, modifier) => {
    for (const key of ['j', 'k', 'a', 'r']) expect(reviewKeyCommand(press(key, modifier), READY)).toBeNull();
  });

  test.each<[string, Partial<ReviewKeyContext>]>([
    ['while typing', { typing: true }],
    ['under a dialog', { dialogOpen: true }],
    ['when the frame takes the key to go elsewhere', { frameNavigates: true }],
  ])('keys do nothing %s', (_name, context) => {
    for (const key of ['j', 'k', 'a', 'r']) expect(reviewKeyCommand(press(key), { ...READY, ...context })).toBeNull();
  });

  test('deciding needs a decidable approval, and a held key decides once', () => {
    const notDecidable = { ...READY, decidable: false };
    expect([reviewKeyCommand(press('a'), notDecidable), reviewKeyCommand(press('r'), notDecidable)]).toEqual([null, null]);
    expect(reviewKeyCommand(press('j'), notDecidable)).toBe('next');
    const held = { repeat: true };
    expect([reviewKeyCommand(press('a', held), READY), reviewKeyCommand(press('r', held), READY)]).toEqual([null, null]);
    expect(reviewKeyCommand(press('j', { repeat: true }), READY)).toBe('next');
  });
});
