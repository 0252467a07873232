import { useCallback, useState } from 'react';
import { errorSentence } from '../api';

export interface Change {
  working: boolean;
  error: string;
  change: (run: () => Promise<unknown>) => Promise<void>;
}

/** One change at a time: callers disable their buttons while `working`. */
export function useChange(): Change {
  const [working, setWorking] = useState(false);
  const [error, setError] = useState('');
  const change = useCallback(async (run: () => Promise<unknown>) => {
    setWorking(true);
    setError('');
    try {
      await run();
    } catch (reason) {
      setError(errorSentence(reason));
    } finally {
      setWorking(false);
    }
  }, []);
  return { working, error, change };
}
