import { useEffect, useState, type KeyboardEvent } from 'react';
import { api } from '../../api';
import { EngagementsTab } from './EngagementsTab';
import { FindingsTab } from './FindingsTab';

const TABS = [
  ['engagements', 'Engagements'],
  ['findings', 'Findings'],
] as const;

type RedTeamTab = (typeof TABS)[number][0];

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
  const [account, setAccount] = useState<Linked | null>(null);
  const [tab, setTab] = useState<RedTeamTab>('engagements');

  useEffect(() => {
    let current = true;
    api.productAccount('redteam').then(
      (loaded) => current && setAccount({ linked: loaded.linked, business: loaded.businesses[0]?.name ?? '' }),
      // An account that cannot be read counts as not linked; the account panel shows why.
      () => current && setAccount({ linked: false, business: '' }),
    );
    return () => {
      current = false;
    };
  }, []);

  if (!account?.linked) return null;

  const moveTab = (event: KeyboardEvent<HTMLDivElement>) => {
    const step = event.key === 'ArrowRight' ? 1 : event.key === 'ArrowLeft' ? -1 : 0;
    if (!step) return;
    event.preventDefault();
    const index = TABS.findIndex(([key]) => key === tab);
    const next = TABS[(index + step + TABS.length) % TABS.length][0];
    setTab(next);
    document.getElementById(`rt-tab-${next}`)?.focus();
  };

  return (
    <section className="panel quen-ws" aria-labelledby="rt-ws-h">
      <div className="panel-head quen-ws-head">
        <h2 id="rt-ws-h">Your Red Team</h2>
        {account.business && <span className="meta">{account.business}</span>}
      </div>
      <div className="tabs" role="tablist" aria-label="Your Red Team" onKeyDown={moveTab}>
        {TABS.map(([key, label]) => (
          <button
            key={key}
            id={`rt-tab-${key}`}
            type="button"
            role="tab"
            aria-selected={tab === key}
            aria-controls="rt-tabpanel"
            tabIndex={tab === key ? 0 : -1}
            onClick={() => setTab(key)}
          >
            {label}
          </button>
        ))}
      </div>
      <div id="rt-tabpanel" className="rt-tabpanel" role="tabpanel" aria-labelledby={`rt-tab-${tab}`}>
        {tab === 'engagements' && <EngagementsTab canOperate={canOperate} onRequested={onRequested} />}
        {tab === 'findings' && <FindingsTab />}
      </div>
    </section>
  );
}
