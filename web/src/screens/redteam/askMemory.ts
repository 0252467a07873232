import { useCallback, useMemo, useState } from 'react';

/**
 * What the Engagements tab remembers while it is shown: the test kind chosen for each target and the
 * kinds already asked for. The approvals themselves live on the server; this only stops a second ask.
 */
export interface AskMemory {
  /** The kind chosen for the target, else the first allowed one. */
  kindFor: (engagement: string, target: string, allowed: readonly string[]) => string;
  choose: (engagement: string, target: string, kind: string) => void;
  wasAsked: (engagement: string, target: string, kind: string) => boolean;
  remember: (engagement: string, target: string, kind: string) => void;
}

// Ids are the server's text, so they are joined in a way no id can imitate.
const keyOf = (...parts: string[]) => JSON.stringify(parts);

export function useAskMemory(): AskMemory {
  const [chosen, setChosen] = useState<ReadonlyMap<string, string>>(() => new Map());
  const [asked, setAsked] = useState<ReadonlySet<string>>(() => new Set());

  const choose = useCallback(
    (engagement: string, target: string, kind: string) =>
      setChosen((before) => new Map(before).set(keyOf(engagement, target), kind)),
    [],
  );
  const remember = useCallback(
    (engagement: string, target: string, kind: string) =>
      setAsked((before) => new Set(before).add(keyOf(engagement, target, kind))),
    [],
  );

  return useMemo(
    () => ({
      kindFor: (engagement, target, allowed) => {
        const kind = chosen.get(keyOf(engagement, target));
        return kind !== undefined && allowed.includes(kind) ? kind : (allowed[0] ?? '');
      },
      choose,
      wasAsked: (engagement, target, kind) => asked.has(keyOf(engagement, target, kind)),
      remember,
    }),
    [chosen, asked, choose, remember],
  );
}
