import { useEffect, useRef } from 'react';

/** Slack under which a row counts as scrolled to its end: sub-pixel widths never quite meet. */
const EDGE = 2;

/**
 * Marks a row that scrolls sideways with `data-more` ("start", "end" or both) while part of it is
 * hidden on that side, so its style can fade that edge and show there is more to reach.
 */
export function useScrollHint<T extends HTMLElement>() {
  const row = useRef<T>(null);
  useEffect(() => {
    const element = row.current;
    if (!element) return;
    const mark = () => {
      const hidden = element.scrollWidth - element.clientWidth;
      const sides = [
        element.scrollLeft > EDGE ? 'start' : '',
        hidden - element.scrollLeft > EDGE ? 'end' : '',
      ].filter(Boolean);
      if (sides.length > 0) element.dataset.more = sides.join(' ');
      else delete element.dataset.more;
    };
    mark();
    element.addEventListener('scroll', mark, { passive: true });
    const observer = typeof ResizeObserver === 'function' ? new ResizeObserver(mark) : null;
    observer?.observe(element);
    return () => {
      element.removeEventListener('scroll', mark);
      observer?.disconnect();
    };
  }, []);
  return row;
}
