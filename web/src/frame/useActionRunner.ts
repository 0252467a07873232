import { useCallback, useState } from 'react';
import { errorSentence } from '../api';
import type { SharedPart } from './sharedParts';

export interface ResultLine {
  text: string;
  failed: boolean;
}

/** Runs one change; `touches` names the shared data it can alter, which loads again after it. */
export type RunAction = (
  label: string,
  touches: readonly SharedPart[],
  operation: () => Promise<string>,
) => Promise<void>;

/**
 * One action at a time: busy while it runs, its success text or its failure in the result line,
 * and a reload of the shared data it touches after it either way.
 */
export function useActionRunner(refresh: (parts: readonly SharedPart[]) => Promise<void>) {
  const [busy, setBusy] = useState(false);
  const [result, setResult] = useState<ResultLine | null>(null);

  const runAction = useCallback<RunAction>(
    async (label, touches, operation) => {
      setBusy(true);
      setResult(null);
      try {
        const text = await operation();
        setResult({ text, failed: false });
        await refresh(touches);
      } catch (error) {
        setResult({ text: `${label} failed: ${errorSentence(error)}`, failed: true });
        await refresh(touches).catch(() => undefined);
      } finally {
        setBusy(false);
      }
    },
    [refresh],
  );

  const clearResult = useCallback(() => setResult(null), []);

  return { busy, result, runAction, clearResult, setResult };
}
