import { useCallback, useLayoutEffect, useMemo, useRef, useState, type FocusEvent } from 'react';
import { RowHeights, rowsInView, windowPieces, type RowRange, type WindowPiece } from './windowRange';

/** Lists shorter than this render whole: windowing them would save nothing worth its cost. */
export const WINDOW_FROM = 60;
const OVERSCAN = 6;
const ROW_ATTRIBUTE = 'data-window-row';
const CONTROLS = 'a[href], button, input, select, textarea, [tabindex]';

export interface WindowedRowsOptions {
  count: number;
  /** A row's height in pixels before any row is measured. */
  estimate: number;
  /** `page` when the list scrolls with the page, `self` when the list element is its own scroll box. */
  scroller: 'page' | 'self';
  /** The flex or grid gap between rows, counted into each row's share of the height. */
  gap?: number;
  /** Rows rendered wherever the view is, such as the list box's active option. */
  keep?: readonly number[];
}

export interface WindowedRows<Element extends HTMLElement> {
  pieces: WindowPiece[];
  /** For the element whose children are the rows (a tbody, ul, ol or div). */
  listRef: (element: Element | null) => void;
  /** A blank span's height as rendered: the gap after it is part of the rows it stands for. */
  blankHeight: (piece: Extract<WindowPiece, { kind: 'blank' }>) => number;
  /** For the list element: keeps the focused row rendered while it is scrolled out of view. */
  focusHandlers: { onFocus: (event: FocusEvent) => void; onBlur: (event: FocusEvent) => void };
  /** Moves the keyboard focus to a row (or its first control), rendering it first and scrolling it into view. */
  focusRow: (index: number) => void;
}

/** Marks a row element of a windowed list, so it is measured and found again. */
export function windowRow(index: number): { [ROW_ATTRIBUTE]: number } {
  return { [ROW_ATTRIBUTE]: index };
}

function rowIndexOf(target: EventTarget | null, list: HTMLElement): number | null {
  if (!(target instanceof Element)) return null;
  const row = target.closest(`[${ROW_ATTRIBUTE}]`);
  if (!row || row.parentElement !== list) return null;
  return Number(row.getAttribute(ROW_ATTRIBUTE));
}

function atEnd(list: HTMLElement, scroller: 'page' | 'self'): boolean {
  if (scroller === 'self') return list.scrollTop + list.clientHeight >= list.scrollHeight - 1;
  return window.scrollY + window.innerHeight >= document.documentElement.scrollHeight - 1;
}

function scrollToEnd(list: HTMLElement, scroller: 'page' | 'self') {
  if (scroller === 'self') list.scrollTop = list.scrollHeight;
  else window.scrollTo(0, document.documentElement.scrollHeight);
}

/** Where the view is, measured from the top of the list's first row. */
function viewOf(list: HTMLElement, scroller: 'page' | 'self'): { top: number; height: number } {
  const padding = parseFloat(getComputedStyle(list).paddingTop) || 0;
  if (scroller === 'self') return { top: list.scrollTop - padding, height: list.clientHeight };
  return { top: -(list.getBoundingClientRect().top + padding), height: window.innerHeight };
}

/**
 * Renders only the rows in view and a few either side, with a blank span for the rest. Row heights
 * are measured as rows render, so rows of any height work, including stacked blocks on a phone.
 */
export function useWindowedRows<Element extends HTMLElement>({
  count,
  estimate,
  scroller,
  gap = 0,
  keep = [],
}: WindowedRowsOptions): WindowedRows<Element> {
  const windowed = count >= WINDOW_FROM;
  const [list, setList] = useState<Element | null>(null);
  const [width, setWidth] = useState(0);
  // New heights for a new list or a new width: rows reflow when the width changes.
  const rows = useMemo(() => new RowHeights(count, estimate), [count, estimate, width]);
  const [range, setRange] = useState<RowRange>({ start: 0, end: Math.min(count, 2 * OVERSCAN) });
  const [focused, setFocused] = useState<number | null>(null);
  const [toFocus, setToFocus] = useState<number | null>(null);
  const [, setLayout] = useState(0);
  // Rows measured on the way to the end (an End key) make the list taller than the scroll's goal:
  // a scroll down that reaches the last row is taken on to the new end.
  const goingToEnd = useRef(false);
  const lastTop = useRef(0);
  const grewSinceScroll = useRef(false);
  const grewLastRender = useRef(false);

  const update = useCallback(() => {
    if (!list) return;
    const view = viewOf(list, scroller);
    const next = rowsInView(rows, view.top, view.height, OVERSCAN);
    setRange((before) => (before.start === next.start && before.end === next.end ? before : next));
  }, [list, rows, scroller]);

  useLayoutEffect(() => {
    if (!windowed || !list) return;
    update();
    const target: HTMLElement | Window = scroller === 'self' ? list : window;
    const onScroll = () => {
      const view = viewOf(list, scroller);
      goingToEnd.current = view.top > lastTop.current && view.top + view.height > rows.offsetOf(rows.count - 1);
      lastTop.current = view.top;
      if (goingToEnd.current && grewSinceScroll.current && !atEnd(list, scroller)) scrollToEnd(list, scroller);
      grewSinceScroll.current = false;
      update();
    };
    const onResize = () => {
      setWidth(list.clientWidth);
      update();
    };
    target.addEventListener('scroll', onScroll, { passive: true });
    window.addEventListener('resize', onResize);
    return () => {
      target.removeEventListener('scroll', onScroll);
      window.removeEventListener('resize', onResize);
    };
  }, [windowed, list, scroller, rows, update]);

  // After each render: measure the rows now in the document, then focus a row asked for.
  useLayoutEffect(() => {
    if (!list) return;
    if (grewLastRender.current && goingToEnd.current && !atEnd(list, scroller)) scrollToEnd(list, scroller);
    grewLastRender.current = false;
    let changed = false;
    if (windowed) {
      for (const row of list.querySelectorAll<HTMLElement>(`:scope > [${ROW_ATTRIBUTE}]`)) {
        const height = row.getBoundingClientRect().height;
        if (height > 0 && rows.measure(Number(row.getAttribute(ROW_ATTRIBUTE)), height + gap)) changed = true;
      }
    }
    if (changed) {
      grewLastRender.current = true;
      grewSinceScroll.current = true;
      setLayout((version) => version + 1);
      update();
    }
    if (toFocus !== null) {
      const row = list.querySelector<HTMLElement>(`:scope > [${ROW_ATTRIBUTE}="${toFocus}"]`);
      if (row) {
        // A row is focused itself when it takes the focus (a list box option), else its first control.
        (row.hasAttribute('tabindex') ? row : row.querySelector<HTMLElement>(CONTROLS))?.focus();
        // jsdom has no scrollIntoView; browsers all do.
        row.scrollIntoView?.({ block: 'nearest' });
        setToFocus(null);
      }
    }
  });

  const focusHandlers = useMemo(
    () => ({
      onFocus: (event: FocusEvent) => {
        if (list) setFocused(rowIndexOf(event.target, list));
      },
      onBlur: (event: FocusEvent) => {
        if (list && !list.contains(event.relatedTarget as Node | null)) setFocused(null);
      },
    }),
    [list],
  );

  const kept = [...keep, ...(focused === null ? [] : [focused]), ...(toFocus === null ? [] : [toFocus])];
  const pieces = windowPieces(rows, windowed ? range : { start: 0, end: count }, windowed ? kept : []);

  return {
    pieces,
    listRef: setList,
    blankHeight: (piece) => Math.max(0, piece.height - gap),
    focusHandlers,
    focusRow: setToFocus,
  };
}
