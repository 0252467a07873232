import { useCallback, useState } from 'react';
import { errorSentence } from '../api';

export interface ResultLine {
  text: string;
  failed: boolean;
}

export type RunAction = (label: string, operation: () => Promise<string>) => Promise<void>;

/**
 * One action at a time: busy while it runs, its success text or its failure in the result line,
 * and a reload of the shared data after it either way.
 */
export function useActionRunner(refreshAll: () => Promise<void>) {
  const [busy, setBusy] = useState(false);
  const [result, setResult] = useState<ResultLine | null>(null);

  const runAction = useCallback<RunAction>(
    async (label, operation) => {
      setBusy(true);
      setResult(null);
      try {
        const text = await operation();
        setResult({ text, failed: false });
        await refreshAll();
      } catch (error) {
        setResult({ text: `${label} failed: ${errorSentence(error)}`, failed: true });
        await refreshAll().catch(() => undefined);
      } finally {
        setBusy(false);
      }
    },
    [refreshAll],
  );

  const clearResult = useCallback(() => setResult(null), []);

  return { busy, result, runAction, clearResult, setResult };
}
