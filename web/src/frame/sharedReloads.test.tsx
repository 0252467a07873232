import { act, renderHook } from '@testing-library/react';
import { beforeEach, describe, expect, test, vi } from 'vitest';
import { api, ApiError, type OfficeDraftsReply } from '../api';
import { officeDraft } from '../screens/approvals/fixtures';
import { frameActions } from './frameActions';
import { approval, callsReply, PHONE, todayReply, workflow } from './fixtures';
import { TOUCHES, type SharedPart } from './sharedParts';
import { useActionRunner } from './useActionRunner';
import { useSharedData } from './useSharedData';

vi.mock('../api', async (original) => ({
  ...(await original<typeof import('../api')>()),
  api: {
    today: vi.fn(),
    calls: vi.fn(),
    approvals: vi.fn(),
    connections: vi.fn(),
    policy: vi.fn(),
    workflows: vi.fn(),
    adminStatus: vi.fn(),
    officeDrafts: vi.fn(),
    syncQuen: vi.fn(),
    draftFollowUps: vi.fn(),
    approve: vi.fn(),
    reject: vi.fn(),
    execute: vi.fn(),
    pause: vi.fn(),
    resume: vi.fn(),
    testConnection: vi.fn(),
    revokeConnection: vi.fn(),
    reactivateConnection: vi.fn(),
    resumeWorkflow: vi.fn(),
  },
}));

const mocked = vi.mocked(api);

/** Each shared part and the request that loads it. */
const LOADS = {
  today: mocked.today,
  calls: mocked.calls,
  approvals: mocked.approvals,
  connections: mocked.connections,
  policy: mocked.policy,
  workflows: mocked.workflows,
  adminStatus: mocked.adminStatus,
  officeDrafts: mocked.officeDrafts,
} satisfies Record<SharedPart, unknown>;

const PAUSED_NOT = {
  paused: false,
  server_paused: false,
  paused_at: null,
  paused_by: null,
  paused_reason: null,
  usage_today: { tesh_drafts: { used: 0, limit: 50 }, quen_imports: { used: 0, limit: 50 } },
};

function serveLists() {
  mocked.today.mockResolvedValue(todayReply());
  mocked.calls.mockResolvedValue(callsReply());
  mocked.approvals.mockResolvedValue({ approvals: [approval({ id: 'a1' })] });
  mocked.connections.mockResolvedValue({ connections: [PHONE] });
  mocked.policy.mockResolvedValue({ execution_mode: 'test_outbox', live_actions: [] });
  mocked.workflows.mockResolvedValue({ workflows: [workflow()] });
  mocked.adminStatus.mockResolvedValue(PAUSED_NOT);
  mocked.officeDrafts.mockResolvedValue({ drafts: [officeDraft({ id: 'd1' }), officeDraft({ id: 'd2' })] });
}

/** The frame's shared data with its actions wired to it, as the console holds them. */
function renderFrameData() {
  return renderHook(() => {
    const shared = useSharedData();
    const { runAction, result } = useActionRunner(shared.refresh);
    return { shared, result, actions: frameActions(runAction) };
  });
}

function requestsPerPart(): Record<SharedPart, number> {
  const entries = Object.entries(LOADS).map(([part, load]) => [part, load.mock.calls.length]);
  return Object.fromEntries(entries) as Record<SharedPart, number>;
}

/** One request for each named part, none for the others. */
function onlyOnce(parts: readonly SharedPart[]): Record<SharedPart, number> {
  const counts = Object.fromEntries(Object.keys(LOADS).map((part) => [part, 0])) as Record<SharedPart, number>;
  for (const part of parts) counts[part] = 1;
  return counts;
}

beforeEach(() => {
  for (const method of Object.values(mocked)) vi.mocked(method).mockReset();
  serveLists();
});

describe('reloading after a change', () => {
  const pending = approval({ id: 'a1' });
  test.each<[string, (actions: ReturnType<typeof frameActions>) => Promise<void>, () => void, SharedPart[]]>([
    [
      'deciding an approval',
      (actions) => actions.approve(pending),
      () => mocked.approve.mockResolvedValue({}),
      ['approvals', 'today', 'workflows'],
    ],
    [
      'rejecting an approval',
      (actions) => actions.reject(pending),
      () => mocked.reject.mockResolvedValue({}),
      ['approvals', 'today', 'workflows'],
    ],
    [
      'importing calls',
      (actions) => actions.importCalls(),
      () =>
        mocked.syncQuen.mockResolvedValue({
          imported: 1,
          updated: 0,
          in_progress: 0,
          skipped_practice: 0,
          abandoned: 0,
          more_to_fetch: false,
        }),
      ['calls', 'today', 'connections', 'adminStatus'],
    ],
    [
      'pausing',
      (actions) => actions.pause('Holiday'),
      () => mocked.pause.mockResolvedValue({}),
      ['adminStatus', 'policy', 'today'],
    ],
    [
      'revoking a connection',
      (actions) => actions.revokeConnection('quen'),
      () => mocked.revokeConnection.mockResolvedValue({}),
      ['connections', 'policy', 'today'],
    ],
    ['refreshing', (actions) => actions.refresh(), () => undefined, Object.keys(LOADS) as SharedPart[]],
  ])('%s loads only what it can have changed, once each', async (_label, run, arrange, touched) => {
    arrange();
    const { result } = renderFrameData();
    await act(() => run(result.current.actions));
    expect(requestsPerPart()).toEqual(onlyOnce(touched));
    expect(result.current.result?.failed).toBe(false);
  });

  test('a failed change still reloads what it touched, and only that', async () => {
    mocked.approve.mockRejectedValue(new ApiError(409, 'Already decided.'));
    const { result } = renderFrameData();
    await act(() => result.current.actions.approve(pending));
    expect(result.current.result).toEqual({ text: 'Approve failed: Already decided.', failed: true });
    expect(requestsPerPart()).toEqual(onlyOnce(TOUCHES.decideApproval));
  });

  test('a partial reload replaces its parts and keeps the others', async () => {
    const { result } = renderFrameData();
    await act(() => result.current.shared.refresh(TOUCHES.everything));
    mocked.approvals.mockResolvedValue({ approvals: [] });
    mocked.connections.mockResolvedValue({ connections: [] });
    await act(() => result.current.shared.refresh(['approvals']));
    expect(result.current.shared.data.approvals).toEqual([]);
    expect(result.current.shared.data.connections).toEqual([PHONE]);
    expect(result.current.shared.loadCount).toBe(2);
  });
});

describe('the office drafts', () => {
  const settle = () => act(async () => undefined);

  test('count the undecided ones for the navigation', async () => {
    mocked.officeDrafts.mockResolvedValue({
      drafts: [officeDraft({ id: 'd1' }), officeDraft({ id: 'd2', status: 'approved' }), officeDraft({ id: 'd3' })],
    });
    const { result } = renderFrameData();
    act(() => result.current.shared.reopenDrafts());
    expect(result.current.shared.officeDrafts).toBeNull();
    await settle();
    expect(result.current.shared.officeDrafts?.map((draft) => draft.id)).toEqual(['d1', 'd2', 'd3']);
    expect(result.current.shared.officeDraftCount).toBe(2);
  });

  test('that fail to load show as none while the count keeps the last one', async () => {
    const { result } = renderFrameData();
    act(() => result.current.shared.reopenDrafts());
    await settle();
    mocked.officeDrafts.mockRejectedValue(new ApiError(500, 'Down.'));
    act(() => result.current.shared.reopenDrafts());
    await settle();
    expect(result.current.shared.officeDrafts).toEqual([]);
    expect(result.current.shared.officeDraftCount).toBe(2);
  });

  test('a slower older load does not bring back what a newer one left out', async () => {
    let answerFirst: (reply: OfficeDraftsReply) => void = () => undefined;
    mocked.officeDrafts.mockReturnValueOnce(new Promise((resolve) => (answerFirst = resolve)));
    const { result } = renderFrameData();
    act(() => result.current.shared.reopenDrafts());
    mocked.officeDrafts.mockResolvedValue({ drafts: [officeDraft({ id: 'd1' })] });
    await act(() => result.current.shared.refresh(['officeDrafts']));
    await settle();
    await act(async () => answerFirst({ drafts: [officeDraft({ id: 'd1' }), officeDraft({ id: 'd2' })] }));
    expect(result.current.shared.officeDrafts?.map((draft) => draft.id)).toEqual(['d1']);
    expect(result.current.shared.officeDraftCount).toBe(1);
  });
});
