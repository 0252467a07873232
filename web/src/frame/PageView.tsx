import type { ReactNode } from 'react';
import type { Approval, Profile, Workflow } from '../api';
import type { CoreAction } from '../screens/ask/CoreScreen';
import { CallsPage } from '../screens/calls/CallsPage';
import { PlanScreen } from '../screens/plan/PlanScreen';
import { TodayScreen } from '../screens/today/TodayScreen';
import type { FrameActions } from './frameActions';
import * as Screens from './lazyScreens';
import type { PageId } from './pages';
import type { Route } from './routes';
import type { Roles } from './roles';
import { connectionOf } from './sharedCounts';
import { TOUCHES, type SharedPart } from './sharedParts';
import type { SharedState } from './useSharedData';

export interface PageViewProps {
  route: Route;
  me: Profile;
  roles: Roles;
  shared: SharedState;
  busy: boolean;
  actions: FrameActions;
  checklist: ReactNode;
  question: string | null;
  navigate: (page: PageId, arg?: string | null) => void;
  onFocus: (approvalId: string) => void;
  onNextStep: (target: string) => void;
  onAsk: (question: string) => void;
  onQuestionUsed: () => void;
  onCoreAction: (action: CoreAction) => void;
  /** A screen's own change went through; the parts it touched load again. */
  onChanged: (parts: readonly SharedPart[]) => void;
  onTour: () => void;
  onSignOut: () => void;
}

/** The current page with the properties the frame hands it. */
export function PageView(props: PageViewProps) {
  const { route, me, roles, shared, busy, actions, navigate } = props;
  const { data } = shared;
  const { isAdmin, canDecide, canOperate } = roles;
  const openApproval = (id: string) => navigate('review', id);
  const onApprove = (approval: Approval) => void actions.approve(approval);
  const onReject = (approval: Approval) => void actions.reject(approval);
  const requested = () => props.onChanged(TOUCHES.requestStart);
  const onResume = (workflow: Workflow, force: boolean) => void actions.checkDraftRequest(workflow, force);

  switch (route.page) {
    case 'today':
      return data.today ? (
        <TodayScreen
          today={data.today}
          canOperate={canOperate}
          busy={busy}
          onNextStep={props.onNextStep}
          onOpenApproval={openApproval}
          onAsk={props.onAsk}
          checklist={props.checklist}
        />
      ) : null;
    case 'calls':
      return (
        <CallsPage
          calls={data.calls}
          summary={data.callsSummary}
          quen={connectionOf(data.connections, 'quen')}
          loaded={shared.loadCount > 0}
          canOperate={canOperate}
          busy={busy}
          onImport={() => void actions.importCalls()}
          onDraftFollowUps={() => void actions.draftFollowUps()}
        />
      );
    case 'core':
      return (
        <Screens.CoreScreen
          me={me}
          canOperate={canOperate}
          busy={busy}
          initialQuestion={props.question}
          onInitialQuestionUsed={props.onQuestionUsed}
          onAction={props.onCoreAction}
        />
      );
    case 'approve':
      return (
        <Screens.ApprovalsScreen
          approvals={data.approvals}
          drafts={shared.officeDrafts}
          canDecide={canDecide}
          onOpenApproval={openApproval}
          onChanged={() => props.onChanged(TOUCHES.decideStack)}
        />
      );
    case 'review':
      return (
        <Screens.ReviewScreen
          approvals={data.approvals}
          workflows={data.workflows}
          canDecide={canDecide}
          canOperate={canOperate}
          busy={busy}
          executionMode={data.policy?.execution_mode ?? 'disabled'}
          liveActions={data.policy?.live_actions ?? []}
          focusId={route.arg}
          onFocus={props.onFocus}
          onApprove={onApprove}
          onReject={onReject}
          onExecute={(approval) => void actions.execute(approval)}
          onResume={onResume}
        />
      );
    case 'quen':
      return (
        <Screens.QuenScreen
          summary={data.callsSummary}
          quen={connectionOf(data.connections, 'quen')}
          canOperate={canOperate}
          isAdmin={isAdmin}
          busy={busy}
          onImport={() => void actions.importCalls()}
          onOpenCalls={() => navigate('calls')}
          onRequested={requested}
        />
      );
    case 'tesh':
      return (
        <Screens.TeshScreen
          approvals={data.approvals}
          workflows={data.workflows}
          tesh={connectionOf(data.connections, 'tesh')}
          canOperate={canOperate}
          isAdmin={isAdmin}
          onOpenApproval={openApproval}
          onOpenReview={() => navigate('review')}
          onRequested={requested}
        />
      );
    case 'redteam':
      return isAdmin ? (
        <Screens.RedTeamScreen canOperate={canOperate} onRequested={requested} />
      ) : (
        <p className="empty">Security tests are for admins. Ask your business's admin if you need them.</p>
      );
    case 'bookings':
      return <Screens.BookingsScreen canOperate={canOperate} />;
    case 'practice':
      return <Screens.PracticeScreen canOperate={canOperate} />;
    case 'office':
      return (
        <Screens.OfficeScreen
          approvals={data.approvals}
          canOperate={canOperate}
          canDecide={canDecide}
          busy={busy}
          intent={route.arg}
          onChanged={() => props.onChanged(TOUCHES.officeDraft)}
          onApprove={onApprove}
          onReject={onReject}
          onOpenReview={() => navigate('review')}
        />
      );
    case 'activity':
      return (
        <div className="activity-page">
          <div className="title-row">
            <div>
              <h1>Activity</h1>
              <p className="subline">
                Everything ZAVO ONE and your team did, newest first. These records cannot be edited or deleted.
              </p>
            </div>
          </div>
          <Screens.AuditTimeline refreshKey={shared.loadCount} />
        </div>
      );
    case 'plan':
      return <PlanScreen isAdmin={isAdmin} />;
    case 'settings':
    case 'features':
    case 'safety':
      return (
        <Screens.SettingsScreen
          tab={route.page}
          onSignOut={props.onSignOut}
          onTour={props.onTour}
          me={me}
          admin={data.adminStatus}
          connections={data.connections}
          policy={data.policy}
          busy={busy}
          canOperate={canOperate}
          onPause={(reason) => void actions.pause(reason)}
          onResume={() => void actions.resume()}
          onTest={(provider) => void actions.testConnection(provider)}
          onRevoke={(provider) => void actions.revokeConnection(provider)}
          onReactivate={(provider) => void actions.reactivateConnection(provider)}
        />
      );
  }
}
