import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import type { StackItem } from './stackItems';

export type Verdict = 'approve' | 'reject';

export interface Decision {
  item: StackItem;
  verdict: Verdict;
}

/** How long a decision can still be taken back before it is sent. */
export const UNDO_WINDOW_MS = 5000;

export interface PendingDecision {
  /** The decision waiting to be sent, for the undo bar. */
  pending: Decision | null;
  /** Sends any pending decision at once, then makes this one pending. */
  begin: (decision: Decision) => void;
  /** Drops the pending decision unsent and returns it. */
  undo: () => Decision | null;
}

/**
 * Holds at most one decision for the undo window. The timer, a second decision, the page being hidden or
 * unloaded and the screen closing all send through `flush`, which takes the decision and clears it first,
 * so a decision is never sent twice.
 */
export function usePendingDecision(send: (decision: Decision, keepalive: boolean) => void): PendingDecision {
  const [pending, setPending] = useState<Decision | null>(null);
  const current = useRef<Decision | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  // The latest `send`, so the timer and the page-hide handler use this render's callbacks.
  const sendRef = useRef(send);
  useLayoutEffect(() => {
    sendRef.current = send;
  });

  const take = useCallback((): Decision | null => {
    const decision = current.current;
    current.current = null;
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = null;
    if (decision) setPending(null);
    return decision;
  }, []);

  const flush = useCallback(
    (keepalive: boolean) => {
      const decision = take();
      if (decision) sendRef.current(decision, keepalive);
    },
    [take],
  );

  const begin = useCallback(
    (decision: Decision) => {
      flush(false);
      current.current = decision;
      setPending(decision);
      timer.current = setTimeout(() => flush(false), UNDO_WINDOW_MS);
    },
    [flush],
  );

  useEffect(() => {
    // keepalive lets the request outlive a page that is going away.
    const onVisibility = () => {
      if (document.visibilityState === 'hidden') flush(true);
    };
    const onPageHide = () => flush(true);
    document.addEventListener('visibilitychange', onVisibility);
    window.addEventListener('pagehide', onPageHide);
    return () => {
      document.removeEventListener('visibilitychange', onVisibility);
      window.removeEventListener('pagehide', onPageHide);
      flush(false);
    };
  }, [flush]);

  return { pending, begin, undo: take };
}
