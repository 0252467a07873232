import { fireEvent } from '@testing-library/react';
import { vi } from 'vitest';

/** jsdom has no pointer capture; the cards only need the call to exist. */
export function stubPointerCapture() {
  const capture = vi.fn();
  Object.defineProperty(Element.prototype, 'setPointerCapture', { value: capture, configurable: true, writable: true });
  return capture;
}

export function removePointerCapture() {
  Reflect.deleteProperty(Element.prototype, 'setPointerCapture');
}

const START_X = 400;

/** Presses a pointer on `target` and moves it `distance` pixels sideways, without lifting it. */
export function pressAndMove(target: Element, distance: number, pointerId = 1) {
  fireEvent.pointerDown(target, { pointerId, clientX: START_X });
  fireEvent.pointerMove(target, { pointerId, clientX: START_X + distance });
}

/** A whole swipe: press, move `distance` pixels sideways, then lift (or lose) the pointer. */
export function swipe(target: Element, distance: number, { pointerId = 1, end = 'up' as 'up' | 'cancel' } = {}) {
  pressAndMove(target, distance, pointerId);
  const lift = end === 'up' ? fireEvent.pointerUp : fireEvent.pointerCancel;
  lift(target, { pointerId, clientX: START_X + distance });
}
