import { useCallback, useRef, useState } from 'react';
import {
  api,
  type AdminStatus,
  type Approval,
  type CallsReply,
  type Connection,
  type ConsoleCall,
  type OfficeDraft,
  type OfficeFeatures,
  type Policy,
  type TodayReply,
  type Workflow,
} from '../api';
import { countOfficeDrafts } from './sharedCounts';
import { isListPart, type ListPart, type SharedPart } from './sharedParts';

/** The data several screens share; each reload replaces the parts it loaded. */
export interface SharedData {
  today: TodayReply | null;
  calls: ConsoleCall[];
  callsSummary: CallsReply['summary'] | null;
  approvals: Approval[];
  connections: Connection[];
  policy: Policy | null;
  workflows: Workflow[];
  adminStatus: AdminStatus | null;
}

const EMPTY: SharedData = {
  today: null,
  calls: [],
  callsSummary: null,
  approvals: [],
  connections: [],
  policy: null,
  workflows: [],
  adminStatus: null,
};

const LOADERS: Record<ListPart, () => Promise<Partial<SharedData>>> = {
  today: async () => ({ today: await api.today() }),
  calls: async () => {
    const reply = await api.calls();
    return { calls: reply.calls ?? [], callsSummary: reply.summary ?? null };
  },
  approvals: async () => ({ approvals: (await api.approvals()).approvals ?? [] }),
  connections: async () => ({ connections: (await api.connections()).connections ?? [] }),
  policy: async () => ({ policy: await api.policy() }),
  workflows: async () => ({ workflows: (await api.workflows()).workflows ?? [] }),
  adminStatus: async () => ({ adminStatus: await api.adminStatus() }),
};

interface OfficeDrafts {
  /** Null while the current page's first load of them runs. */
  list: OfficeDraft[] | null;
  /** Undecided drafts, for the navigation. */
  count: number;
}

export interface SharedState {
  data: SharedData;
  officeDrafts: OfficeDraft[] | null;
  officeDraftCount: number;
  /** Rises by one after every reload of the lists. */
  loadCount: number;
  lastReloadAt: number | null;
  officeFeatures: OfficeFeatures | null;
  /** Reloads the named parts at once; rejects, leaving the old data, when any list fails to load. */
  refresh: (parts: readonly SharedPart[]) => Promise<void>;
  /** Forgets the office drafts and loads them again, for a page that has just opened. */
  reopenDrafts: () => void;
  loadOfficeFeatures: () => void;
}

export function useSharedData(): SharedState {
  const [data, setData] = useState<SharedData>(EMPTY);
  const [drafts, setDrafts] = useState<OfficeDrafts>({ list: null, count: 0 });
  const [loads, setLoads] = useState<{ count: number; at: number | null }>({ count: 0, at: null });
  const [officeFeatures, setOfficeFeatures] = useState<OfficeFeatures | null>(null);
  // Only the newest load of the drafts may write, so a slow older reply cannot bring back decided drafts.
  const newestDrafts = useRef(0);

  const reloadDrafts = useCallback(() => {
    const ticket = ++newestDrafts.current;
    api.officeDrafts().then(
      (reply) => {
        if (ticket !== newestDrafts.current) return;
        const list = reply.drafts ?? [];
        setDrafts({ list, count: countOfficeDrafts(list) });
      },
      // Drafts that cannot be loaded show as none; the count is a hint in the navigation and keeps the last one.
      () => {
        if (ticket === newestDrafts.current) setDrafts((previous) => ({ list: [], count: previous.count }));
      },
    );
  }, []);

  const reopenDrafts = useCallback(() => {
    setDrafts((previous) => ({ list: null, count: previous.count }));
    reloadDrafts();
  }, [reloadDrafts]);

  const loadOfficeFeatures = useCallback(() => {
    api.officeFeatures().then(setOfficeFeatures, () => setOfficeFeatures(null));
  }, []);

  const refresh = useCallback(
    async (parts: readonly SharedPart[]) => {
      if (parts.includes('officeDrafts')) reloadDrafts();
      const lists = parts.filter(isListPart);
      if (lists.length === 0) return;
      const patches = await Promise.all(lists.map((part) => LOADERS[part]()));
      setData((previous) => patches.reduce<SharedData>((next, patch) => ({ ...next, ...patch }), previous));
      setLoads((previous) => ({ count: previous.count + 1, at: Date.now() }));
    },
    [reloadDrafts],
  );

  return {
    data,
    officeDrafts: drafts.list,
    officeDraftCount: drafts.count,
    loadCount: loads.count,
    lastReloadAt: loads.at,
    officeFeatures,
    refresh,
    reopenDrafts,
    loadOfficeFeatures,
  };
}
