import { Suspense, useCallback, useEffect, useMemo, useState } from 'react';
import { errorSentence, type Profile } from '../api';
import type { CoreAction } from '../screens/ask/CoreScreen';
import { SetupChecklist } from '../screens/today/SetupChecklist';
import { frameCommands } from './commands';
import { findByName } from './findByName';
import { OfflineBar, OpeningBar, PageAnnouncer, ResultLine } from './FrameNotes';
import { frameActions } from './frameActions';
import { isMac } from './keyboard';
import { CommandBox, ShortcutsDialog, Tour } from './lazyScreens';
import { PageView } from './PageView';
import { sectionOf, type PageId } from './pages';
import { rolesOf } from './roles';
import { parseHash } from './routes';
import { ScreenBoundary } from './ScreenBoundary';
import { waitingCount } from './sharedCounts';
import { ALL_PARTS, LIST_PARTS, type SharedPart } from './sharedParts';
import { Sidebar } from './Sidebar';
import { SubNav } from './SubNav';
import { TabBar } from './TabBar';
import { TopBar } from './TopBar';
import { useActionRunner } from './useActionRunner';
import { useFreshness } from './useFreshness';
import { useRoute } from './useRoute';
import { useSharedData } from './useSharedData';
import { useShortcuts } from './useShortcuts';
import { useTour } from './useTour';
import './Frame.css';

export interface ConsoleProps {
  me: Profile;
  /** The server runs on demo data (it offers development sign-in). */
  demo: boolean;
  onSignOut: () => void;
}

/** The signed-in console: the frame around the current page, its shared data and its actions. */
export function Console({ me, demo, onSignOut }: ConsoleProps) {
  const shared = useSharedData();
  const { refresh, reopenDrafts, loadOfficeFeatures } = shared;
  const refreshAll = useCallback(() => refresh(ALL_PARTS), [refresh]);
  const { busy, result, runAction, clearResult, setResult } = useActionRunner(refresh);
  const [commandOpen, setCommandOpen] = useState(false);
  const [shortcutsOpen, setShortcutsOpen] = useState(false);
  const [question, setQuestion] = useState<string | null>(null);
  const mac = useMemo(() => isMac(), []);
  const roles = rolesOf(me.role);
  const actions = useMemo(() => frameActions(runAction), [runAction]);

  const { route, navigate: goTo, replaceFragment } = useRoute(() => {
    setCommandOpen(false);
    clearResult();
  });
  const navigate = useCallback(
    (page: PageId, arg: string | null = null) => {
      goTo(page, arg);
      clearResult();
    },
    [goTo, clearResult],
  );
  const offline = useFreshness(refreshAll);
  const tour = useTour(me, navigate);

  useEffect(() => {
    // The first load has no action to report on, so its failure gets a result line of its own.
    // The office drafts load with each page below, so the first page fetches them once.
    refresh(LIST_PARTS).catch((error: unknown) =>
      setResult({ text: `Loading failed: ${errorSentence(error)}`, failed: true }),
    );
    loadOfficeFeatures();
  }, [refresh, loadOfficeFeatures, setResult]);

  useEffect(() => {
    reopenDrafts();
  }, [route.page, reopenDrafts]);

  useShortcuts({
    enabled: tour.index === null,
    overlayOpen: commandOpen || shortcutsOpen,
    onToggleCommandBox: () => {
      setShortcutsOpen(false);
      setCommandOpen((open) => !open);
    },
    onShortcuts: () => setShortcutsOpen(true),
  });

  const ask = (text: string) => {
    setQuestion(text);
    navigate('core');
  };
  const onNextStep = (target: string) => {
    if (target === 'approve') navigate('approve');
    else if (target === 'review') navigate('review');
    else if (target === 'draft') void actions.draftFollowUps();
    else if (target === 'practice') navigate('practice');
    else void actions.importCalls();
  };
  const onCoreAction = (action: CoreAction) => {
    if (action.kind === 'open') navigate(parseHash(action.target ?? '').page);
    else if (action.kind === 'open_approval') navigate('review', action.approval_id ?? null);
    else if (action.kind === 'import') void actions.importCalls();
    else void actions.draftFollowUps();
  };
  const reloadQuietly = (parts: readonly SharedPart[]) => void refresh(parts).catch(() => undefined);

  const waiting = waitingCount(shared.data.approvals, shared.officeDraftCount);
  const section = sectionOf(route.page);
  const checklist = shared.officeFeatures?.onboarding ? <SetupChecklist /> : null;
  const commands = frameCommands({
    roles,
    features: shared.officeFeatures,
    navigate,
    importCalls: () => void actions.importCalls(),
    replayTour: tour.replay,
    openShortcuts: () => setShortcutsOpen(true),
    signOut: onSignOut,
  });

  return (
    <div className="app">
      <Sidebar
        me={me}
        mac={mac}
        currentSection={section?.id ?? null}
        waiting={waiting}
        liveActions={shared.data.policy?.live_actions}
        onSearch={() => setCommandOpen(true)}
        onShortcuts={() => setShortcutsOpen(true)}
        onTour={tour.replay}
        onSignOut={onSignOut}
      />
      <div className="main">
        <TopBar
          page={route.page}
          demo={demo}
          lastReloadAt={shared.lastReloadAt}
          busy={busy}
          onSearch={() => setCommandOpen(true)}
          onRefresh={() => void actions.refresh()}
        />
        {offline && <OfflineBar />}
        <PageAnnouncer page={route.page} />
        <main className="sheet">
          <SubNav page={route.page} isAdmin={roles.isAdmin} waiting={waiting} />
          {result && <ResultLine result={result} />}
          <ScreenBoundary key={route.page}>
            <Suspense fallback={<OpeningBar />}>
              <PageView
                route={route}
                me={me}
                roles={roles}
                shared={shared}
                busy={busy}
                actions={actions}
                checklist={checklist}
                question={question}
                navigate={navigate}
                onFocus={(id) => replaceFragment('review', id)}
                onNextStep={onNextStep}
                onAsk={ask}
                onQuestionUsed={() => setQuestion(null)}
                onCoreAction={onCoreAction}
                onChanged={reloadQuietly}
                onTour={tour.replay}
                onSignOut={onSignOut}
              />
            </Suspense>
          </ScreenBoundary>
        </main>
      </div>
      <TabBar currentSection={section?.id ?? null} waiting={waiting} />
      <Suspense fallback={null}>
        {tour.index !== null && (
          <Tour
            mac={mac}
            designs={shared.officeFeatures?.designs ?? false}
            checklist={shared.officeFeatures?.onboarding ?? false}
            index={tour.index}
            onIndex={tour.show}
            onGo={navigate}
            onFinish={tour.finish}
            onSkip={tour.skip}
            onClose={tour.close}
          />
        )}
        {commandOpen && (
          <CommandBox
            commands={commands}
            onAsk={ask}
            onClose={() => setCommandOpen(false)}
            find={(query) =>
              findByName(query, { calls: shared.data.calls, approvals: shared.data.approvals, navigate, ask })
            }
          />
        )}
        {shortcutsOpen && <ShortcutsDialog mac={mac} onClose={() => setShortcutsOpen(false)} />}
      </Suspense>
    </div>
  );
}
