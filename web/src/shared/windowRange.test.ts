import { describe, expect, test } from 'vitest';
import { GUESS_SAMPLE, RowHeights, rowsInView, windowPieces, type WindowPiece } from './windowRange';

function rowsOf(count: number, estimate: number, measured: Record<number, number> = {}): RowHeights {
  const rows = new RowHeights(count, estimate);
  for (const [index, height] of Object.entries(measured)) rows.measure(Number(index), height);
  return rows;
}

const rowIndices = (pieces: WindowPiece[]) => pieces.flatMap((piece) => (piece.kind === 'row' ? [piece.index] : []));
const blankTotal = (pieces: WindowPiece[]) => pieces.reduce((sum, piece) => sum + (piece.kind === 'blank' ? piece.height : 0), 0);

describe('RowHeights', () => {
  test('unmeasured rows take the estimate, then the average of the measured ones', () => {
    const rows = rowsOf(10, 50);
    expect(rows.offsetOf(10)).toBe(500);
    rows.measure(0, 100);
    rows.measure(1, 60);
    // Rows 0 and 1 as measured, the other eight at their average of 80.
    expect(rows.offsetOf(2)).toBe(160);
    expect(rows.offsetOf(10)).toBe(160 + 8 * 80);
    expect(rows.heightOf(5)).toBe(80);
  });

  test('the guess stays once the first rows are measured', () => {
    const rows = rowsOf(1000, 50);
    for (let index = 0; index < GUESS_SAMPLE; index += 1) rows.measure(index, 100);
    const end = rows.offsetOf(1000);
    rows.measure(500, 300);
    // Only the row measured moves the end, by what it differs from the guess.
    expect(rows.offsetOf(1000)).toBe(end + 200);
    expect(rows.heightOf(501)).toBe(100);
  });

  test('a zero height, a row outside the list or a second height of a measured row is no new measurement', () => {
    const rows = rowsOf(3, 40, { 1: 70 });
    expect([rows.measure(0, 0), rows.measure(3, 90), rows.measure(-1, 90), rows.measure(1, 72)]).toEqual([false, false, false, false]);
    expect(rows.offsetOf(3)).toBe(3 * 70);
    expect(rows.measure(0, 100)).toBe(true);
    expect(rows.offsetOf(3)).toBe(100 + 70 + 85);
  });

  test.each([
    ['the first pixel', 0, 0],
    ['inside the first row', 39.9, 0],
    ['a row boundary', 40, 1],
    ['inside a tall measured row', 150, 2],
    ['just past the tall row', 200, 3],
    ['past the end', 10_000, 9],
    ['above the start', -50, 0],
  ])('indexAt %s', (_where, position, index) => {
    // Rows 0, 1 and 3 measured at 40, row 2 at 120: it spans 80 to 200.
    expect(rowsOf(10, 40, { 0: 40, 1: 40, 2: 120, 3: 40 }).indexAt(position)).toBe(index);
  });
});

describe('rowsInView', () => {
  // 20,000 rows of 80 px, 2 rows of overscan.
  const rows = rowsOf(20_000, 80);

  test.each([
    ['at the top', 0, 800, { start: 0, end: 12 }],
    ['scrolled to row 100', 8000, 800, { start: 98, end: 112 }],
    ['half a row in', 8040, 800, { start: 98, end: 113 }],
    ['at the bottom', 20_000 * 80 - 800, 800, { start: 19_988, end: 20_000 }],
    ['the list starting 300 px down the view', -300, 800, { start: 0, end: 9 }],
    ['the list below the view', -900, 800, { start: 0, end: 2 }],
    ['the list above the view', 20_000 * 80 + 10, 800, { start: 19_998, end: 20_000 }],
  ])('%s', (_where, top, height, range) => {
    expect(rowsInView(rows, top, height, 2)).toEqual(range);
  });

  test('measured heights move the rows in view', () => {
    // The first ten rows turn out 160 tall: the view at 1600 px starts at row 10, not row 20.
    const measured = rowsOf(1000, 80, Object.fromEntries(Array.from({ length: 10 }, (_, index) => [index, 160])));
    // Unmeasured rows now take 160 too (the average), so measure a few more at 80.
    for (let index = 10; index < 40; index += 1) measured.measure(index, 80);
    expect(rowsInView(measured, 1600, 400, 0)).toEqual({ start: 10, end: 15 });
  });

  test('an empty list shows nothing', () => {
    expect(rowsInView(rowsOf(0, 80), 0, 800, 2)).toEqual({ start: 0, end: 0 });
  });
});

describe('windowPieces', () => {
  const rows = rowsOf(1000, 50);

  test('blank spans stand for the rows left out, so the list keeps its full height', () => {
    const pieces = windowPieces(rows, { start: 100, end: 110 });
    expect(rowIndices(pieces)).toEqual([100, 101, 102, 103, 104, 105, 106, 107, 108, 109]);
    expect(pieces[0]).toEqual({ kind: 'blank', key: 'blank-0', height: 100 * 50 });
    expect(pieces.at(-1)).toEqual({ kind: 'blank', key: 'blank-110', height: 890 * 50 });
  });

  test.each([
    ['a kept row above the range', [3], [3, 500, 501]],
    ['a kept row below the range', [999], [500, 501, 999]],
    ['a kept row inside the range, once', [501], [500, 501]],
    ['rows outside the list are ignored', [-1, 1000], [500, 501]],
  ])('%s is rendered at its own place', (_what, kept, indices) => {
    const pieces = windowPieces(rows, { start: 500, end: 502 }, kept);
    expect(rowIndices(pieces)).toEqual(indices);
    expect(blankTotal(pieces) + indices.length * 50).toBe(rows.offsetOf(1000));
    // No two blanks side by side, and none of zero height.
    pieces.forEach((piece, at) => {
      if (piece.kind === 'blank') {
        expect(piece.height).toBeGreaterThan(0);
        expect(pieces[at + 1]?.kind).not.toBe('blank');
      }
    });
  });

  test('a range from an older, longer list is cut to the list', () => {
    expect(rowIndices(windowPieces(rowsOf(3, 50), { start: 1, end: 40 }))).toEqual([1, 2]);
  });

  test('a whole list has no blanks', () => {
    expect(windowPieces(rowsOf(3, 50), { start: 0, end: 3 }).map((piece) => piece.kind)).toEqual(['row', 'row', 'row']);
  });
});
