import { formatTime } from '../../shared/format';

export const STRIP_HEIGHT = 120;
export const AXIS_Y = 84;
export const MIN_STRIP_WIDTH = 280;
export const UNMEASURED_STRIP_WIDTH = 760;

const EDGE = 12;
const MIN_GAP = 14;
const MIN_MARGIN_MS = 30 * 60 * 1000;
const MIN_RANGE_MS = 2 * 60 * 60 * 1000;
const HOURS_ONLY_FROM_MS = 6 * 60 * 60 * 1000;
const NARROW_BELOW = 520;

export interface TimeRange {
  start: number;
  end: number;
}

export interface StripLabel {
  x: number;
  anchor: 'start' | 'middle' | 'end';
  text: string;
}

export interface StripLayout {
  range: TimeRange;
  positions: number[];
  labels: StripLabel[];
}

/** The time range drawn for calls from a to b: a margin on both sides, and never less than two hours. */
export function stripRange(first: number, last: number): TimeRange {
  const margin = Math.max(0.08 * (last - first), MIN_MARGIN_MS);
  const range = { start: first - margin, end: last + margin };
  if (range.end - range.start >= MIN_RANGE_MS) return range;
  const middle = (first + last) / 2;
  return { start: middle - MIN_RANGE_MS / 2, end: middle + MIN_RANGE_MS / 2 };
}

function xOf(time: number, range: TimeRange, width: number): number {
  return EDGE + ((time - range.start) / (range.end - range.start)) * (width - 2 * EDGE);
}

/** Marks keep at least 14 px apart; a run that would pass the right edge moves left as a block. */
export function markPositions(times: readonly number[], range: TimeRange, width: number): number[] {
  const positions: number[] = [];
  for (const time of times) {
    const own = xOf(time, range, width);
    positions.push(positions.length === 0 ? own : Math.max(own, positions[positions.length - 1] + MIN_GAP));
  }
  const excess = positions.length > 0 ? positions[positions.length - 1] - (width - EDGE) : 0;
  return excess > 0 ? positions.map((x) => x - excess) : positions;
}

function hourOnly(time: number): string {
  return new Date(time).toLocaleTimeString('en-NZ', { hour: 'numeric' });
}

export function axisLabels(range: TimeRange, width: number): StripLabel[] {
  const count = width < NARROW_BELOW ? 3 : 5;
  const length = range.end - range.start;
  const text = length < HOURS_ONLY_FROM_MS ? formatTime : hourOnly;
  return Array.from({ length: count }, (_, i) => {
    const time = range.start + (i / (count - 1)) * length;
    if (i === 0) return { x: 0, anchor: 'start', text: text(time) };
    if (i === count - 1) return { x: width, anchor: 'end', text: text(time) };
    return { x: EDGE + (i / (count - 1)) * (width - 2 * EDGE), anchor: 'middle', text: text(time) };
  });
}

/** Where the strip draws its marks and labels for calls at the given times (oldest first), or null without calls. */
export function dayStripLayout(times: readonly number[], width: number): StripLayout | null {
  if (times.length === 0) return null;
  const range = stripRange(Math.min(...times), Math.max(...times));
  return { range, positions: markPositions(times, range, width), labels: axisLabels(range, width) };
}
