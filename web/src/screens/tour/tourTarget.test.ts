import { describe, expect, test } from 'vitest';
import { ringAround } from './tourTarget';

describe('ringAround', () => {
  const phone = { width: 390, height: 844 };
  test.each([
    ['in the middle: 6 px larger all round', { top: 100, left: 100, width: 80, height: 40 }, { top: 94, left: 94, width: 92, height: 52 }],
    ['a tab at the left and bottom edges', { top: 790, left: 0, width: 78, height: 54 }, { top: 784, left: 3, width: 81, height: 57 }],
    ['a tab at the right edge', { top: 790, left: 312, width: 78, height: 54 }, { top: 784, left: 306, width: 81, height: 57 }],
    ['a bar as wide as the window', { top: 0, left: 0, width: 390, height: 56 }, { top: 3, left: 3, width: 384, height: 59 }],
  ])('%s', (_case, box, ring) => {
    expect(ringAround(box, phone)).toEqual(ring);
  });
});
