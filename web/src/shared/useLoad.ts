import { useEffect, useState, type Dispatch, type SetStateAction } from 'react';
import { errorSentence } from '../api';

export interface Loaded<T> {
  data: T | null;
  error: string;
  setData: Dispatch<SetStateAction<T | null>>;
}

/**
 * Loads once per `key`, or once when the component appears if there is none. A result that arrives
 * after the key changed, or after the component went away, is dropped, so a slow answer for one
 * business never shows under another.
 */
export function useLoad<T>(load: () => Promise<T>, key = ''): Loaded<T> {
  const [data, setData] = useState<T | null>(null);
  const [error, setError] = useState('');
  useEffect(() => {
    let current = true;
    setData(null);
    setError('');
    load().then(
      (result) => {
        if (current) setData(result);
      },
      (reason: unknown) => {
        if (current) setError(errorSentence(reason));
      },
    );
    return () => {
      current = false;
    };
    // Only the key starts a new load: callers pass a fresh closure on every render.
  }, [key]);
  return { data, error, setData };
}
