import { useEffect, useState } from 'react';
import { api } from '../../api';
import { TabList } from '../../shared/TabList';
import { useLoad } from '../../shared/useLoad';
import { FrontDeskTab } from './frontdesk/FrontDeskTab';
import { QuenCallBacksTab } from './QuenCallBacksTab';
import { QuenCallsTab } from './QuenCallsTab';
import { QuenCampaignsTab } from './QuenCampaignsTab';
import { QuenLeadsTab } from './QuenLeadsTab';
import { QuenOverviewTab } from './QuenOverviewTab';

const TABS = [
  { id: 'overview', label: 'Overview' },
  { id: 'setup', label: 'Set up' },
  { id: 'leads', label: 'Leads' },
  { id: 'callbacks', label: 'Call backs' },
  { id: 'calls', label: 'Calls' },
  { id: 'campaigns', label: 'Campaigns' },
] as const;

export type QuenTab = (typeof TABS)[number]['id'];

export interface QuenWorkspaceProps {
  canOperate: boolean;
  isAdmin: boolean;
  onRequested: () => void;
  /** Counts the requests to open the set-up tab: each new one opens it and moves focus there. */
  setupAsked?: number;
}

/** The set-up tab's button, where a request to set up lands. */
export const SETUP_TAB_ID = 'quen-tab-setup';

export function QuenWorkspace({ canOperate, isAdmin, onRequested, setupAsked = 0 }: QuenWorkspaceProps) {
  const { data: businesses } = useLoad(() =>
    api.productAccount('quen').then(
      (account) => (account.linked ? account.businesses : []),
      // An account that cannot be read counts as not linked; the account panel shows why.
      () => [],
    ),
  );
  const [chosen, setBusiness] = useState('');
  const business = chosen || (businesses?.[0]?.id ?? '');
  const [tab, setTab] = useState<QuenTab>('overview');
  useEffect(() => {
    if (setupAsked === 0) return;
    setTab('setup');
    const button = document.getElementById(SETUP_TAB_ID);
    button?.scrollIntoView?.({ block: 'start' });
    button?.focus();
  }, [setupAsked]);

  if (!businesses || businesses.length === 0 || !business) return null;

  return (
    <section className="panel workspace receptionist-ws" aria-labelledby="quen-ws-h">
      <div className="panel-head workspace-head">
        <h2 id="quen-ws-h">Your phone</h2>
        <div className="receptionist-ws-business">
          {businesses.length > 1 ? (
            <label className="small muted">
              Business{' '}
              <select value={business} onChange={(event) => setBusiness(event.target.value)}>
                {businesses.map((entry) => (
                  <option key={entry.id} value={entry.id}>
                    {entry.name}
                  </option>
                ))}
              </select>
            </label>
          ) : (
            <span className="meta">{businesses[0].name}</span>
          )}
          {!canOperate && <span className="badge outline">Read only</span>}
        </div>
      </div>
      <TabList
        label="Your phone"
        idPrefix="quen-tab"
        panelId="quen-tabpanel"
        tabs={TABS}
        selected={tab}
        onChoose={setTab}
      />
      <div id="quen-tabpanel" className="quen-tabpanel" role="tabpanel" aria-labelledby={`quen-tab-${tab}`}>
        {tab === 'overview' && <QuenOverviewTab business={business} canOperate={canOperate} />}
        {tab === 'setup' && <FrontDeskTab business={business} canChange={isAdmin} />}
        {tab === 'leads' && <QuenLeadsTab business={business} canOperate={canOperate} />}
        {tab === 'callbacks' && <QuenCallBacksTab business={business} canOperate={canOperate} />}
        {tab === 'calls' && <QuenCallsTab business={business} />}
        {tab === 'campaigns' && (
          <QuenCampaignsTab
            business={business}
            canOperate={canOperate}
            onRequested={onRequested}
            onSeeCalls={() => setTab('calls')}
          />
        )}
      </div>
    </section>
  );
}
