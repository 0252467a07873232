import { useCallback, useEffect, useRef, useState } from 'react';
import { api, type OfficeDraft } from '../../api';

/** The office drafts (null until the first load ends) and the function that loads them again. */
export function useOfficeDrafts(): [OfficeDraft[] | null, () => void] {
  const [drafts, setDrafts] = useState<OfficeDraft[] | null>(null);
  // Only the latest load may set the list, so a slow older reply cannot bring back decided drafts.
  const latest = useRef(0);

  const reload = useCallback(() => {
    const load = ++latest.current;
    api.officeDrafts().then(
      (reply) => {
        if (load === latest.current) setDrafts(reply.drafts);
      },
      // Drafts that cannot be loaded count as none; the approvals still show.
      () => {
        if (load === latest.current) setDrafts([]);
      },
    );
  }, []);

  useEffect(reload, [reload]);

  return [drafts, reload];
}
