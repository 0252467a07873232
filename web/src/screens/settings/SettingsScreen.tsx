import { lazy, Suspense } from 'react';
import type { AdminStatus, Connection, Policy, Profile, Provider } from '../../api';
import { rolesOf } from '../../frame/roles';
import { AccountRow } from './AccountRow';
import { BusinessForm } from './BusinessForm';
import { ConnectionBlock } from './ConnectionBlock';
import { FeaturesPanel } from './FeaturesPanel';
import { NotificationsPanel } from './NotificationsPanel';
import { PilotControls } from './PilotControls';
import { RulesList } from './RulesList';
import { SettingsRow } from './SettingsRow';
import './settings.css';

const BrandKitPanel = lazy(() => import('../../brand/BrandKitPanel').then((m) => ({ default: m.BrandKitPanel })));
const SummarySettingsPanel = lazy(() => import('./SummarySettingsPanel').then((m) => ({ default: m.SummarySettingsPanel })));

export interface SettingsScreenProps {
  tab: 'settings' | 'features' | 'safety';
  onSignOut: () => void;
  onTour: () => void;
  me: Profile;
  admin: AdminStatus | null;
  connections: Connection[];
  policy: Policy | null;
  busy: boolean;
  canOperate: boolean;
  onPause: (reason: string) => void;
  onResume: () => void;
  onTest: (provider: Provider) => void;
  onRevoke: (provider: Provider) => void;
  onReactivate: (provider: Provider) => void;
}

const HEADINGS = {
  settings: ['Your business', 'Your details, your look and who hears about each call.'],
  features: ['Features', 'What is switched on, and notifications on this phone.'],
  safety: ['Safety', 'The pause switch, connected apps and the rules ZAVO ONE always keeps.'],
} as const;

function BusinessPage({ me, onTour, onSignOut, isAdmin }: SettingsScreenProps & { isAdmin: boolean }) {
  return (
    <>
      <SettingsRow id="s-account" title="You" about={`Signed in to ${me.organization_name}.`}>
        <AccountRow me={me} onTour={onTour} onSignOut={onSignOut} />
      </SettingsRow>
      <SettingsRow
        id="s-business"
        title="Your business"
        about="What you do, where, your hours and your GST. Your receptionist and your team work from these."
      >
        <BusinessForm isAdmin={isAdmin} />
      </SettingsRow>
      <SettingsRow
        id="s-brand"
        title="Brand kit"
        about="Your colours, fonts, logo and photos. Every post and design your team makes uses them."
      >
        <Suspense fallback={<p className="muted">Loading</p>}>
          <BrandKitPanel isAdmin={isAdmin} />
        </Suspense>
      </SettingsRow>
      <SettingsRow id="s-summaries" title="Call summaries" about="Who gets an email summary after each call, and when.">
        <Suspense fallback={<p className="muted">Loading</p>}>
          <SummarySettingsPanel isAdmin={isAdmin} />
        </Suspense>
      </SettingsRow>
    </>
  );
}

function FeaturesPage({ me, isAdmin }: SettingsScreenProps & { isAdmin: boolean }) {
  return (
    <>
      <SettingsRow
        id="s-features"
        title="Features"
        about={`Turn ZAVO ONE's features on or off for ${me.organization_name}. Everything stays a draft for you to approve.`}
      >
        <FeaturesPanel isAdmin={isAdmin} />
      </SettingsRow>
      <SettingsRow
        id="s-notify"
        title="Phone notifications"
        about="On this phone: when something needs your OK, or a caller wants a call back."
      >
        <NotificationsPanel />
      </SettingsRow>
    </>
  );
}

function SafetyPage(props: SettingsScreenProps & { isAdmin: boolean }) {
  const { isAdmin, busy } = props;
  return (
    <>
      <SettingsRow
        id="s-apps"
        title="Connected apps"
        about="The phone and the office are part of ZAVO ONE. Each person uses them with their own ZAVO ONE sign-in."
      >
        <div className="settings-conn-list">
          {props.connections.map((connection) => (
            <ConnectionBlock
              key={connection.id}
              connection={connection}
              isAdmin={isAdmin}
              canOperate={props.canOperate}
              busy={busy}
              onTest={props.onTest}
              onRevoke={props.onRevoke}
              onReactivate={props.onReactivate}
            />
          ))}
        </div>
      </SettingsRow>
      <SettingsRow
        id="s-pause"
        title="If something goes wrong"
        about="Pause everything at once: no new calls checked, drafts or approvals until you resume. Nothing is lost. Also shows today's limits."
      >
        <PilotControls
          admin={props.admin}
          isAdmin={isAdmin}
          busy={busy}
          onPause={props.onPause}
          onResume={props.onResume}
        />
      </SettingsRow>
      <SettingsRow
        id="s-rules"
        title="What ZAVO ONE may do"
        about="These rules are built into ZAVO ONE. Settings here cannot loosen them."
      >
        <RulesList policy={props.policy} />
      </SettingsRow>
      {isAdmin && (
        <SettingsRow id="s-internal" title="Admin tools" about="For admins only. Also the Security tests tab above.">
          <p>
            <a href="#redteam">Security tests (Beta)</a> Authorised tests of systems your business owns.
          </p>
        </SettingsRow>
      )}
    </>
  );
}

/** The settings pages: the business and its look, its features, and its safety switches. */
export function SettingsScreen(props: SettingsScreenProps) {
  const { tab, me } = props;
  const isAdmin = rolesOf(me.role).isAdmin;
  const [title, subline] = HEADINGS[tab];
  return (
    <div className="settings">
      <div className="title-row">
        <div>
          <h1>{title}</h1>
          <p className="subline">{subline}</p>
        </div>
      </div>
      {tab === 'settings' && <BusinessPage {...props} isAdmin={isAdmin} />}
      {tab === 'features' && <FeaturesPage {...props} isAdmin={isAdmin} />}
      {tab === 'safety' && <SafetyPage {...props} isAdmin={isAdmin} />}
    </div>
  );
}
