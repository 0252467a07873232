import { useCallback, useState } from 'react';

/** The keys whose change is on its way to the server, so that their boxes wait for the reply. */
export function useSavingKeys() {
  const [saving, setSaving] = useState<ReadonlySet<string>>(new Set());
  const mark = useCallback((key: string, on: boolean) => {
    setSaving((current) => {
      const next = new Set(current);
      if (on) next.add(key);
      else next.delete(key);
      return next;
    });
  }, []);
  return { isSaving: (key: string) => saving.has(key), mark };
}
