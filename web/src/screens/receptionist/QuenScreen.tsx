import { useState } from 'react';
import type { CallsReply, Connection } from '../../api';
import { formatDateTime } from '../../shared/format';
import { outcomeLabel } from '../../shared/labels';
import { ConnectionBadge } from './ConnectionBadge';
import { ProductAccountPanel } from '../../shared/ProductAccountPanel';
import { StatTile } from './StatTile';
import { Bars } from './Bars';
import { QuenWorkspace, SETUP_TAB_ID } from './QuenWorkspace';
import './receptionist.css';

export interface QuenScreenProps {
  summary: CallsReply['summary'] | null;
  quen: Connection | null | undefined;
  canOperate: boolean;
  isAdmin?: boolean;
  busy: boolean;
  onImport: () => void;
  onOpenCalls: () => void;
  onRequested: () => void;
}

export function QuenScreen({ summary, quen, canOperate, isAdmin = false, busy, onImport, onOpenCalls, onRequested }: QuenScreenProps) {
  // Each account change builds the workspace anew, so it finds the new account state.
  const [workspaceRound, setWorkspaceRound] = useState(0);
  // Each press of a welcome step asks the workspace to open its set-up tab.
  const [setupAsked, setSetupAsked] = useState(0);
  const openSetUp = () => {
    setSetupAsked((n) => n + 1);
    // Without a linked account there is no workspace yet: linking one comes first.
    if (!document.getElementById(SETUP_TAB_ID)) focusAccountPanel();
  };
  const total = summary?.total ?? 0;
  const byOutcome = Object.entries(summary?.by_outcome ?? {});
  return (
    <div className="receptionist-page">
      <div className="title-row">
        <div>
          <h1>Receptionist</h1>
          <p className="subline">
            Your receptionist, a digital assistant, answers calls, makes sales calls, captures leads and books jobs.
          </p>
        </div>
        <div className="title-actions">
          <ConnectionBadge connection={quen} name="Phone" />
          <button type="button" disabled={!canOperate || busy} onClick={onImport}>
            Check for new calls
          </button>
          <button type="button" className="primary" onClick={onOpenCalls}>
            See all calls
          </button>
        </div>
      </div>
      {total === 0 ? <Welcome onSetUp={openSetUp} /> : <Figures summary={summary} total={total} lastSynced={quen?.last_synced_at} />}
      <QuenWorkspace
        key={workspaceRound}
        canOperate={canOperate}
        isAdmin={isAdmin}
        onRequested={onRequested}
        setupAsked={setupAsked}
      />
      <div className="grid">
        <section className="panel span-8" aria-labelledby="quen-out-h">
          <div className="panel-head">
            <h2 id="quen-out-h">What happened on the calls</h2>
            <span className="meta">{`${total} calls`}</span>
          </div>
          {byOutcome.length === 0 ? (
            <p className="empty">Nothing yet. How each call went shows here.</p>
          ) : (
            <Bars rows={byOutcome.map(([code, count]) => [outcomeLabel(code), count])} />
          )}
        </section>
        <div className="span-4 stack">
          <ProductAccountPanel product="quen" name="receptionist" onChanged={() => setWorkspaceRound((n) => n + 1)} />
        </div>
      </div>
    </div>
  );
}

function focusAccountPanel() {
  const heading = document.querySelector<HTMLElement>('.account-panel h2');
  if (!heading) return;
  heading.tabIndex = -1;
  heading.scrollIntoView?.({ block: 'start' });
  heading.focus();
}

function Welcome({ onSetUp }: { onSetUp: () => void }) {
  return (
    <section className="panel receptionist-welcome" aria-labelledby="phone-first-h">
      <h2 id="phone-first-h">No calls yet</h2>
      <p>Your receptionist answers when your number is connected. Before that, three quick things make it sound like you:</p>
      <ol>
        <li>
          <button type="button" className="link" onClick={onSetUp}>
            Approve what it may say
          </button>
          : your services, prices and hours.
        </li>
        <li>
          <button type="button" className="link" onClick={onSetUp}>
            Give it a name and a voice
          </button>
          .
        </li>
        <li>
          <a href="#practice">Try a practice call</a>: type what a caller would say. Nothing is dialled.
        </li>
      </ol>
      <p className="muted">Each call then shows up here by itself, with what was said and what to do next.</p>
    </section>
  );
}

function Figures({ summary, total, lastSynced }: { summary: CallsReply['summary'] | null; total: number; lastSynced?: string | null }) {
  const booked = summary?.by_outcome?.booked ?? 0;
  return (
    <div className="receptionist-stats receptionist-four">
      <StatTile
        label="Calls handled"
        value={total}
        note={lastSynced ? `Last checked ${formatDateTime(lastSynced)}` : 'No calls yet'}
      />
      <StatTile label="Need a follow-up" value={summary?.needs_follow_up ?? 0} />
      <StatTile label="Ready to draft" value={summary?.ready_to_draft ?? 0} />
      <StatTile label="Booked by your receptionist" value={booked} note={`${Math.round((100 * booked) / total)}% of calls`} />
    </div>
  );
}
