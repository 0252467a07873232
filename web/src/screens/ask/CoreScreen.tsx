import type { CoreAction, Profile } from '../../api';
import { rolesOf } from '../../frame/roles';
import { brainBadge } from './coreRules';
import { CoreConversation } from './CoreConversation';
import { TeamNotes, TryAsking, WhatItSees } from './CoreSide';
import { useCorePage } from './useCorePage';
import './ask.css';

export type { CoreAction } from '../../api';

export interface CoreScreenProps {
  me: Profile;
  canOperate: boolean;
  busy: boolean;
  initialQuestion: string | null;
  onInitialQuestionUsed: () => void;
  onAction: (action: CoreAction) => void;
}

/** Ask ZAVO: questions about the business's own calls, drafts and activity, answered in one running conversation. */
export function CoreScreen(props: CoreScreenProps) {
  const { me, canOperate, busy, onAction } = props;
  const page = useCorePage(props);
  const { status, messages, asking } = page;
  const badge = status && brainBadge(status);
  return (
    <div className="core-page">
      <div className="title-row">
        <div>
          <h1>Ask ZAVO</h1>
          <p className="subline">
            Ask anything about your calls, drafts and activity. Ask ZAVO reads everything ZAVO ONE knows; it never sends
            or changes anything.
          </p>
        </div>
        <div className="title-actions">
          {badge && (
            <span
              className={badge.solid ? 'badge ink ask-brain' : 'badge outline ask-brain'}
              title={badge.title ?? undefined}
            >
              {badge.text}
            </span>
          )}
          {messages.length > 0 && (
            <button type="button" disabled={asking} onClick={page.startOver}>
              New conversation
            </button>
          )}
        </div>
      </div>
      <div className="grid ask-layout">
        <CoreConversation page={page} canOperate={canOperate} busy={busy} onAction={onAction} />
        <div className="span-4 stack">
          <TryAsking status={status} asking={asking} onAsk={page.ask} />
          <WhatItSees organizationName={me.organization_name} />
          <TeamNotes
            notes={page.notes}
            problem={page.notesProblem}
            isAdmin={rolesOf(me.role).isAdmin}
            onAdd={page.addNote}
            onForget={page.forgetNote}
          />
        </div>
      </div>
    </div>
  );
}
