import { api, type OfficeDraft } from '../../api';
import { useLoad } from '../../shared/useLoad';

/** The office drafts (null until the first load ends) and the function that loads them again. */
export function useOfficeDrafts(): [OfficeDraft[] | null, () => void] {
  // Only the newest load sets the list, so a slow older reply cannot bring back decided drafts.
  const { data: drafts, reload } = useLoad(() =>
    api.officeDrafts().then(
      (reply) => reply.drafts,
      // Drafts that cannot be loaded count as none; the approvals still show.
      (): OfficeDraft[] => [],
    ),
  );
  return [drafts, reload];
}
