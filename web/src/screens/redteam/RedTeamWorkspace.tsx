import { useState } from 'react';
import { api } from '../../api';
import { TabList } from '../../shared/TabList';
import { useLoad } from '../../shared/useLoad';
import { EngagementsTab } from './EngagementsTab';
import { FindingsTab } from './FindingsTab';

const TABS = [
  { id: 'engagements', label: 'Engagements' },
  { id: 'findings', label: 'Findings' },
] as const;

type RedTeamTab = (typeof TABS)[number]['id'];

export interface RedTeamWorkspaceProps {
  canOperate: boolean;
  onRequested: () => void;
}

/** What the workspace needs of the account: whether it is linked, and the name to show. */
interface Linked {
  linked: boolean;
  business: string;
}

export function RedTeamWorkspace({ canOperate, onRequested }: RedTeamWorkspaceProps) {
  const [tab, setTab] = useState<RedTeamTab>('engagements');
  const { data: account } = useLoad<Linked>(() =>
    api.productAccount('redteam').then(
      (loaded) => ({ linked: loaded.linked, business: loaded.businesses[0]?.name ?? '' }),
      // An account that cannot be read counts as not linked; the account panel shows why.
      () => ({ linked: false, business: '' }),
    ),
  );

  if (!account?.linked) return null;

  return (
    <section className="panel workspace" aria-labelledby="rt-ws-h">
      <div className="panel-head workspace-head">
        <h2 id="rt-ws-h">Your Red Team</h2>
        {account.business && <span className="meta">{account.business}</span>}
      </div>
      <TabList
        label="Your Red Team"
        idPrefix="rt-tab"
        panelId="rt-tabpanel"
        tabs={TABS}
        selected={tab}
        onChoose={setTab}
      />
      <div id="rt-tabpanel" className="redteam-tabpanel" role="tabpanel" aria-labelledby={`rt-tab-${tab}`}>
        {tab === 'engagements' && <EngagementsTab canOperate={canOperate} onRequested={onRequested} />}
        {tab === 'findings' && <FindingsTab />}
      </div>
    </section>
  );
}
