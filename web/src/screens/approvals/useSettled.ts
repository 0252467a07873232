import { useEffect, useState } from 'react';

/** How long a card's buttons ignore presses after it appears. */
export const SETTLE_MS = 400;

/**
 * False for the first moment after mounting. A key pressed twice, or held, for the card before must not
 * decide the card that came up in its place.
 */
export function useSettled(): boolean {
  const [settled, setSettled] = useState(false);
  useEffect(() => {
    const timer = setTimeout(() => setSettled(true), SETTLE_MS);
    return () => clearTimeout(timer);
  }, []);
  return settled;
}
