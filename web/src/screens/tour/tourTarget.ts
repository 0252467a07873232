import type { Box } from './placeTourCard';
import type { TourStep } from './tourSteps';

const RING_MARGIN = 6;
/** Room kept between the ring and the window's edge for the ring's 2 px outline. */
const RING_EDGE = 3;

/**
 * The ring around an element's box: a little larger than the box, but kept inside the window, so
 * that a tab at a phone's edge still shows its whole ring.
 */
export function ringAround(box: Box, view: { width: number; height: number }): Box {
  const left = Math.max(RING_EDGE, box.left - RING_MARGIN);
  const top = Math.max(RING_EDGE, box.top - RING_MARGIN);
  const right = Math.min(view.width - RING_EDGE, box.left + box.width + RING_MARGIN);
  const bottom = Math.min(view.height - RING_EDGE, box.top + box.height + RING_MARGIN);
  return { top, left, width: Math.max(0, right - left), height: Math.max(0, bottom - top) };
}

function visible(element: Element): boolean {
  const box = element.getBoundingClientRect();
  if (box.width <= 0 || box.height <= 0) return false;
  if (element.closest('[hidden]')) return false;
  return window.getComputedStyle(element).visibility !== 'hidden';
}

/**
 * The ring around the first shown element marked with `data-tour="<target>"`: the sidebar's link on wide
 * windows, the tab bar's on phones (the other one has no size there). Null when none is shown.
 */
export function tourRing(target: TourStep['target']): Box | null {
  if (target === null) return null;
  const element = [...document.querySelectorAll(`[data-tour="${target}"]`)].find(visible);
  if (!element) return null;
  const box = element.getBoundingClientRect();
  return ringAround(
    { top: box.top, left: box.left, width: box.width, height: box.height },
    { width: window.innerWidth, height: window.innerHeight },
  );
}
