import { useCallback, useState } from 'react';
import {
  api,
  type AdminStatus,
  type Approval,
  type CallsReply,
  type Connection,
  type ConsoleCall,
  type OfficeFeatures,
  type Policy,
  type TodayReply,
  type Workflow,
} from '../api';
import { countOfficeDrafts } from './sharedCounts';

/** The data several screens share; replaced as a whole by every complete reload. */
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

export interface SharedState {
  data: SharedData;
  officeDraftCount: number;
  /** Rises by one after every complete reload. */
  loadCount: number;
  lastReloadAt: number | null;
  officeFeatures: OfficeFeatures | null;
  /** Reloads all seven parts at once; rejects, leaving the old data, when any call fails. */
  refreshAll: () => Promise<void>;
  recountDrafts: () => void;
  loadOfficeFeatures: () => void;
}

export function useSharedData(): SharedState {
  const [data, setData] = useState<SharedData>(EMPTY);
  const [officeDraftCount, setOfficeDraftCount] = useState(0);
  const [loads, setLoads] = useState<{ count: number; at: number | null }>({ count: 0, at: null });
  const [officeFeatures, setOfficeFeatures] = useState<OfficeFeatures | null>(null);

  const recountDrafts = useCallback(() => {
    api.officeDrafts().then(
      (reply) => setOfficeDraftCount(countOfficeDrafts(reply.drafts ?? [])),
      // The count is a hint in the navigation: a failed recount keeps the last one.
      () => undefined,
    );
  }, []);

  const loadOfficeFeatures = useCallback(() => {
    api.officeFeatures().then(setOfficeFeatures, () => setOfficeFeatures(null));
  }, []);

  const refreshAll = useCallback(async () => {
    const [today, calls, approvals, connections, policy, workflows, adminStatus] = await Promise.all([
      api.today(),
      api.calls(),
      api.approvals(),
      api.connections(),
      api.policy(),
      api.workflows(),
      api.adminStatus(),
    ]);
    setData({
      today,
      calls: calls.calls ?? [],
      callsSummary: calls.summary ?? null,
      approvals: approvals.approvals ?? [],
      connections: connections.connections ?? [],
      policy,
      workflows: workflows.workflows ?? [],
      adminStatus,
    });
    setLoads((previous) => ({ count: previous.count + 1, at: Date.now() }));
    recountDrafts();
  }, [recountDrafts]);

  return {
    data,
    officeDraftCount,
    loadCount: loads.count,
    lastReloadAt: loads.at,
    officeFeatures,
    refreshAll,
    recountDrafts,
    loadOfficeFeatures,
  };
}
