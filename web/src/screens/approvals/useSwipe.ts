import { useRef, type PointerEvent as ReactPointerEvent } from 'react';
import type { Verdict } from './pendingDecision';

/** The card's width when it cannot be measured. */
const FALLBACK_WIDTH = 320;
/** The share of the card's width a swipe must travel to count. */
const THRESHOLD = 0.33;
/** Pixels of travel per degree of tilt. */
const PX_PER_DEGREE = 40;
/** Pixels of travel at which a hint is fully shown. */
const HINT_FULL_PX = 160;
/** Pointers pressed on these keep their own behaviour and never start a drag. */
const NOT_DRAGGABLE = 'button, a, input, textarea';

/** What a swipe of `distance` pixels across a card `width` pixels wide decides, if anything. */
export function swipeVerdict(distance: number, width: number): Verdict | null {
  const needed = THRESHOLD * (width > 0 ? width : FALLBACK_WIDTH);
  if (distance > needed) return 'approve';
  if (distance < -needed) return 'reject';
  return null;
}

export function hintOpacity(distance: number): number {
  return Math.min(1, Math.max(0, distance) / HINT_FULL_PX);
}

interface Drag {
  pointerId: number;
  startX: number;
  distance: number;
}

export interface SwipeOptions {
  enabled: boolean;
  onSwipe: (verdict: Verdict) => void;
}

/**
 * Drags a card sideways with pointer events. The card and its two hints are moved by writing their styles
 * directly: a React render per pointer move would drop frames on slower phones.
 */
export function useSwipe<E extends HTMLElement>({ enabled, onSwipe }: SwipeOptions) {
  const cardRef = useRef<E>(null);
  const approveHintRef = useRef<HTMLSpanElement>(null);
  const rejectHintRef = useRef<HTMLSpanElement>(null);
  const drag = useRef<Drag | null>(null);

  const paint = (distance: number) => {
    const card = cardRef.current;
    if (card) card.style.transform = distance === 0 ? '' : `translateX(${distance}px) rotate(${distance / PX_PER_DEGREE}deg)`;
    if (approveHintRef.current) approveHintRef.current.style.opacity = String(hintOpacity(distance));
    if (rejectHintRef.current) rejectHintRef.current.style.opacity = String(hintOpacity(-distance));
  };

  const onPointerDown = (event: ReactPointerEvent<E>) => {
    if (!enabled || drag.current) return;
    if (event.target instanceof Element && event.target.closest(NOT_DRAGGABLE)) return;
    event.currentTarget.setPointerCapture(event.pointerId);
    drag.current = { pointerId: event.pointerId, startX: event.clientX, distance: 0 };
    // Without its transition the card follows the pointer exactly.
    event.currentTarget.classList.add('approvals-dragging');
  };

  const onPointerMove = (event: ReactPointerEvent<E>) => {
    const current = drag.current;
    if (!current || current.pointerId !== event.pointerId) return;
    current.distance = event.clientX - current.startX;
    paint(current.distance);
  };

  const onPointerEnd = (event: ReactPointerEvent<E>) => {
    const current = drag.current;
    if (!current || current.pointerId !== event.pointerId) return;
    drag.current = null;
    const card = event.currentTarget;
    card.classList.remove('approvals-dragging');
    // Back to rest: the transition springs the card back, whatever the swipe decided.
    paint(0);
    const verdict = swipeVerdict(current.distance, card.getBoundingClientRect().width);
    if (verdict) onSwipe(verdict);
  };

  return {
    cardRef,
    approveHintRef,
    rejectHintRef,
    handlers: { onPointerDown, onPointerMove, onPointerUp: onPointerEnd, onPointerCancel: onPointerEnd },
  };
}
