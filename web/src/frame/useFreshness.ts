import { useEffect, useRef, useState } from 'react';
import { onDataChanged } from '../api';

export const CHANGE_DEBOUNCE_MS = 300;

/**
 * Keeps the shared data fresh without a timer: a reload when the network returns, and one reload
 * 300 ms after the last change another window announced. Failures of these reloads are ignored.
 */
export function useFreshness(refreshAll: () => Promise<void>) {
  const [offline, setOffline] = useState(() => typeof navigator !== 'undefined' && navigator.onLine === false);
  const reload = useRef(refreshAll);
  reload.current = refreshAll;

  useEffect(() => {
    const goneOffline = () => setOffline(true);
    const backOnline = () => {
      setOffline(false);
      reload.current().catch(() => undefined);
    };
    window.addEventListener('offline', goneOffline);
    window.addEventListener('online', backOnline);
    return () => {
      window.removeEventListener('offline', goneOffline);
      window.removeEventListener('online', backOnline);
    };
  }, []);

  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | undefined;
    const stop = onDataChanged(() => {
      clearTimeout(timer);
      timer = setTimeout(() => reload.current().catch(() => undefined), CHANGE_DEBOUNCE_MS);
    });
    return () => {
      stop();
      clearTimeout(timer);
    };
  }, []);

  return offline;
}
