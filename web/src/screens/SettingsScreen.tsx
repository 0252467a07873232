import { lazy, Suspense } from 'react';
import type { AdminStatus, Connection, Policy, Profile, Provider } from '../api';
import { rolesOf } from '../frame/roles';
import { NotAvailableYet } from './NotAvailableYet';

const BrandKitPanel = lazy(() => import('../brand/BrandKitPanel').then((m) => ({ default: m.BrandKitPanel })));
const SummarySettingsPanel = lazy(() => import('./PhoneTools').then((m) => ({ default: m.SummarySettingsPanel })));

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

const TITLES = { settings: 'Your business', features: 'Features', safety: 'Safety' } as const;

export function SettingsScreen({ tab, me }: SettingsScreenProps) {
  if (tab !== 'settings') return <NotAvailableYet title={TITLES[tab]} />;
  const isAdmin = rolesOf(me.role).isAdmin;
  return (
    <div className="settings">
      <div className="title-row">
        <h1>{TITLES[tab]}</h1>
      </div>
      <section className="settings-row" aria-labelledby="s-brand">
        <div className="settings-label">
          <h2 id="s-brand">Brand kit</h2>
          <p className="muted">Your colours, fonts, logo and photos. Every post and design your team makes uses them.</p>
        </div>
        <div className="settings-content">
          <Suspense fallback={<p className="muted">Loading</p>}>
            <BrandKitPanel isAdmin={isAdmin} />
          </Suspense>
        </div>
      </section>
      <section className="settings-row" aria-labelledby="s-summaries">
        <div className="settings-label">
          <h2 id="s-summaries">Call summaries</h2>
          <p className="muted">Who gets an email summary after each call, and when.</p>
        </div>
        <div className="settings-content">
          <Suspense fallback={<p className="muted">Loading</p>}>
            <SummarySettingsPanel isAdmin={isAdmin} />
          </Suspense>
        </div>
      </section>
      <p className="empty">Your account and your business details are not available yet in this version of ZAVO ONE.</p>
    </div>
  );
}
