export interface Box {
  top: number;
  left: number;
  width: number;
  height: number;
}

export interface Size {
  width: number;
  height: number;
}

export interface Corner {
  top: number;
  left: number;
}

const EDGE = 16;
const GAP = 20;
const RIGHT_LIFT = 12;

function clampInto(value: number, size: number, room: number): number {
  return Math.max(EDGE, Math.min(value, room - size - EDGE));
}

/**
 * Where the tour card's top-left corner goes: centred without a ring; right of a narrow ring near the
 * left edge when it fits; otherwise above a ring in the lower half of the window, or below it.
 */
export function placeTourCard(ring: Box | null, card: Size, view: Size): Corner {
  const clamped = (top: number, left: number): Corner => ({
    top: clampInto(top, card.height, view.height),
    left: clampInto(left, card.width, view.width),
  });
  if (!ring) return clamped((view.height - card.height) / 2, (view.width - card.width) / 2);
  const right = ring.left + ring.width;
  if (ring.left < view.width / 3 && ring.width < view.width / 2 && right + GAP + card.width + EDGE <= view.width) {
    return clamped(ring.top - RIGHT_LIFT, right + GAP);
  }
  const centredLeft = ring.left + ring.width / 2 - card.width / 2;
  if (ring.top >= view.height / 2) return clamped(ring.top - GAP - card.height, centredLeft);
  return clamped(ring.top + ring.height + GAP, centredLeft);
}
