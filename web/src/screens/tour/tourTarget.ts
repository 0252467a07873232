import type { Box } from './placeTourCard';
import type { TourStep } from './tourSteps';

const RING_MARGIN = 6;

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
  return {
    top: box.top - RING_MARGIN,
    left: box.left - RING_MARGIN,
    width: box.width + 2 * RING_MARGIN,
    height: box.height + 2 * RING_MARGIN,
  };
}
