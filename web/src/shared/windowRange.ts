/**
 * The arithmetic of a windowed list: where each row starts, which rows a scroll position shows, and
 * the pieces to render (rows and the blank spans standing in for the rows left out).
 */

/** How many measured rows make the guess for the rest. */
export const GUESS_SAMPLE = 10;

/** Row heights as far as they are known: measured rows their own, the rest the first ones' average. */
export class RowHeights {
  private readonly measured = new Map<number, number>();
  private readonly sample: number[] = [];
  private offsets: Float64Array | null = null;

  constructor(
    readonly count: number,
    private readonly estimate: number,
  ) {}

  /**
   * Records a row's first height; false when the row was measured already, so nothing needs laying
   * out again. The first height stays: a table's columns, and so its rows' heights, shift with the
   * rows rendered, and taking every new height would let the window and the layout chase each other.
   */
  measure(index: number, height: number): boolean {
    // An unlaid-out row (display none, or no layout at all) reads 0: it tells nothing.
    if (index < 0 || index >= this.count || height <= 0 || this.measured.has(index)) return false;
    this.measured.set(index, height);
    if (this.sample.length < GUESS_SAMPLE) this.sample.push(height);
    this.offsets = null;
    return true;
  }

  /**
   * The height taken for a row not measured yet: the average of the first rows measured. It stays
   * once they are in: with thousands of rows unmeasured, a tenth of a pixel more would move the
   * list's end by hundreds of pixels, and a scroll to the end would fall short of it.
   */
  guess(): number {
    if (this.sample.length === 0) return this.estimate;
    return this.sample.reduce((sum, height) => sum + height, 0) / this.sample.length;
  }

  heightOf(index: number): number {
    return this.measured.get(index) ?? this.guess();
  }

  /** Where row `index` starts; `count` gives the total height. */
  offsetOf(index: number): number {
    return this.table()[Math.max(0, Math.min(index, this.count))];
  }

  /** The row covering `position`, clamped to the list. */
  indexAt(position: number): number {
    const offsets = this.table();
    let low = 0;
    let high = this.count - 1;
    while (low < high) {
      const middle = (low + high + 1) >> 1;
      if (offsets[middle] <= position) low = middle;
      else high = middle - 1;
    }
    return Math.max(0, low);
  }

  private table(): Float64Array {
    if (this.offsets) return this.offsets;
    const guess = this.guess();
    const offsets = new Float64Array(this.count + 1);
    for (let index = 0; index < this.count; index += 1) {
      offsets[index + 1] = offsets[index] + (this.measured.get(index) ?? guess);
    }
    this.offsets = offsets;
    return offsets;
  }
}

/** Rows `start` up to, not including, `end`. */
export interface RowRange {
  start: number;
  end: number;
}

/**
 * The rows a view shows, `overscan` more on each side. `top` is the view's top measured from the
 * list's first row (negative while the list starts below the view's top), `height` the view's height.
 */
export function rowsInView(rows: RowHeights, top: number, height: number, overscan: number): RowRange {
  if (rows.count === 0) return { start: 0, end: 0 };
  const bottom = top + Math.max(0, height);
  if (bottom <= 0 || top >= rows.offsetOf(rows.count)) {
    // The list is out of view: keep a few rows at the near end, so a scroll into it starts filled.
    return top >= 0 ? { start: Math.max(0, rows.count - overscan), end: rows.count } : { start: 0, end: Math.min(rows.count, overscan) };
  }
  const first = rows.indexAt(Math.max(0, top));
  const last = rows.indexAt(bottom - 0.5);
  return { start: Math.max(0, first - overscan), end: Math.min(rows.count, last + 1 + overscan) };
}

export type WindowPiece = { kind: 'row'; index: number } | { kind: 'blank'; key: string; height: number };

/**
 * What to render for a range: the rows in it, and a blank span for each run of rows left out. A
 * `kept` row outside the range (the focused or active one) is rendered at its own place as well.
 */
export function windowPieces(rows: RowHeights, range: RowRange, kept: readonly number[] = []): WindowPiece[] {
  const shown = new Set<number>();
  for (let index = Math.max(0, range.start); index < Math.min(range.end, rows.count); index += 1) shown.add(index);
  for (const index of kept) if (index >= 0 && index < rows.count) shown.add(index);
  const indices = [...shown].sort((a, b) => a - b);

  const pieces: WindowPiece[] = [];
  let next = 0;
  const blankUpTo = (index: number) => {
    if (index > next) pieces.push({ kind: 'blank', key: `blank-${next}`, height: rows.offsetOf(index) - rows.offsetOf(next) });
  };
  for (const index of indices) {
    blankUpTo(index);
    pieces.push({ kind: 'row', index });
    next = index + 1;
  }
  blankUpTo(rows.count);
  return pieces;
}
