import { useCallback, useEffect, useRef, useState, type Dispatch, type SetStateAction } from 'react';
import { errorSentence } from '../api';

export interface LoadOptions<T> {
  /** Keep the data and the error on screen while a new key loads, until its answer replaces them. */
  keep?: boolean;
  /** Load again this often (ms) while the page is visible and `repeatWhile` holds. */
  every?: number;
  /** Whether what is loaded still needs repeats (e.g. something is running); without it, always. */
  repeatWhile?: (data: T) => boolean;
}

export interface Loaded<T> {
  data: T | null;
  error: string;
  /** For a page that writes the answers of its changes into what it loaded. */
  setData: Dispatch<SetStateAction<T | null>>;
  /** For a page whose changes share the load's error line: a new attempt clears it, a failure writes it. */
  setError: Dispatch<SetStateAction<string>>;
  /** Loads again for the same key; what is shown stays until the answer. Settles when that answer is in. */
  reload: () => Promise<void>;
}

/**
 * Loads once per `key`, or once when the component appears if there is none. Only the newest load may
 * write: an answer that arrives after the key changed, after a later reload, or after the component
 * went away, is dropped, so a slow answer for one business never shows under another. A success
 * clears the error; a failure keeps the data and sets the error to its sentence.
 */
export function useLoad<T>(load: () => Promise<T>, key = '', options: LoadOptions<T> = {}): Loaded<T> {
  const { keep = false, every = 0, repeatWhile } = options;
  const [data, setData] = useState<T | null>(null);
  const [error, setError] = useState('');
  const newest = useRef(0);
  // Reloads and repeats use the caller's latest closure; only the key starts a load of its own.
  const latestLoad = useRef(load);
  useEffect(() => {
    latestLoad.current = load;
  });

  const start = useCallback(async (run: () => Promise<T>) => {
    const ticket = ++newest.current;
    try {
      const result = await run();
      if (ticket !== newest.current) return;
      setData(result);
      setError('');
    } catch (reason) {
      if (ticket === newest.current) setError(errorSentence(reason));
    }
  }, []);

  useEffect(() => {
    if (!keep) {
      setData(null);
      setError('');
    }
    void start(load);
    return () => {
      newest.current += 1;
    };
    // Only the key starts a new load: callers pass a fresh closure on every render.
  }, [key]);

  const repeating = every > 0 && (!repeatWhile || (data !== null && repeatWhile(data)));
  useEffect(() => {
    if (!repeating) return;
    let lastRepeat = -1;
    const timer = window.setInterval(() => {
      if (document.visibilityState !== 'visible') return;
      void start(latestLoad.current);
      lastRepeat = newest.current;
    }, every);
    return () => {
      window.clearInterval(timer);
      // A repeat still on its way when the repeats stop is dropped, so it cannot start them again;
      // a newer load (a new key, a reload) goes on.
      if (newest.current === lastRepeat) newest.current += 1;
    };
  }, [key, every, repeating, start]);

  const reload = useCallback(() => start(latestLoad.current), [start]);
  return { data, error, setData, setError, reload };
}
