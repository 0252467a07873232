import type { AdminStatus, Connection, Policy, Profile, Provider } from '../api';
import { NotAvailableYet } from './NotAvailableYet';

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

export function SettingsScreen({ tab }: SettingsScreenProps) {
  return <NotAvailableYet title={TITLES[tab]} />;
}
