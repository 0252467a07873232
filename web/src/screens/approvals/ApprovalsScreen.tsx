import { useEffect, useRef, useState } from 'react';
import { ApiError, errorSentence, type Approval, type OfficeDraft } from '../../api';
import { FollowUpHandOff } from '../../shared/FollowUpHandOff';
import type { FollowUpMessage } from '../../shared/followUpLinks';
import { ApprovalCard } from './ApprovalCard';
import { DecisionButtons } from './DecisionButtons';
import { usePendingDecision, type Decision, type Verdict } from './pendingDecision';
import { stackItems, type StackItem } from './stackItems';
import { StackSteps } from './StackSteps';
import { UndoBar } from './UndoBar';
import './Approvals.css';

export interface ApprovalsScreenProps {
  approvals: Approval[];
  /** The office drafts the frame loaded; null while they load. */
  drafts: OfficeDraft[] | null;
  canDecide: boolean;
  onOpenApproval: (approvalId: string) => void;
  /** A decision went through or lost to another one: the frame reloads the approvals and the drafts. */
  onChanged: () => void;
}

function withKey(keys: ReadonlySet<string>, key: string): ReadonlySet<string> {
  return new Set(keys).add(key);
}

function withoutKey(keys: ReadonlySet<string>, key: string): ReadonlySet<string> {
  const next = new Set(keys);
  next.delete(key);
  return next;
}

function EmptyStack({ message }: { message: string }) {
  return (
    <section className="empty-state approvals-stack-empty" aria-labelledby="stack-empty-title">
      {message && <p className="approvals-stack-message">{message}</p>}
      <h2 id="stack-empty-title" tabIndex={-1}>
        All caught up
      </h2>
      <p>Nothing is waiting for your OK. Quotes, posts, designs and follow-ups show here as your team makes them.</p>
    </section>
  );
}

/** Everything that waits for a person's OK, as one stack of cards decided one at a time. */
export function ApprovalsScreen({ approvals, drafts, canDecide, onOpenApproval, onChanged }: ApprovalsScreenProps) {
  // Decided items stay out of the stack for the screen's life, even while a reload still lists them.
  const [hidden, setHidden] = useState<ReadonlySet<string>>(() => new Set());
  const [message, setMessage] = useState('');
  // The follow-up approved last, until the owner has sent it on from their own app.
  const [handOff, setHandOff] = useState<FollowUpMessage | null>(null);
  // Where someone who only reads is in the stack; people who decide always see the first card.
  const [position, setPosition] = useState(0);
  const page = useRef<HTMLDivElement>(null);
  // Set when the undo bar or the hand-off went away holding the focus: it then goes to what is on top.
  const refocus = useRef(false);

  useEffect(() => {
    if (!refocus.current) return;
    refocus.current = false;
    page.current?.querySelector<HTMLElement>('.approvals-card, #stack-empty-title')?.focus();
  });

  const send = ({ item, verdict }: Decision, keepalive: boolean) => {
    const request = verdict === 'approve' ? item.approve(keepalive) : item.reject(keepalive);
    request.then(
      () => {
        setMessage('');
        if (verdict === 'approve' && item.message) setHandOff(item.message);
        onChanged();
      },
      (error: unknown) => {
        if (error instanceof ApiError && error.status === 409) {
          // Decided elsewhere: the item stays out and the lists catch up.
          setMessage(`${item.label} was already decided or changed somewhere else, so this list is now up to date.`);
          onChanged();
        } else {
          setHidden((keys) => withoutKey(keys, item.key));
          setMessage(`${item.label} was not ${verdict === 'approve' ? 'approved' : 'rejected'}: ${errorSentence(error)}`);
        }
      },
    );
  };
  const { pending, begin, undo } = usePendingDecision(send);

  // Only reachable for people who may decide: the buttons and the swipe are theirs alone.
  const decide = (item: StackItem, verdict: Verdict) => {
    begin({ item, verdict });
    setHidden((keys) => withKey(keys, item.key));
  };

  const closeHandOff = () => {
    setHandOff(null);
    refocus.current = true;
  };

  const undoPending = () => {
    const dropped = undo();
    if (dropped) setHidden((keys) => withoutKey(keys, dropped.item.key));
  };

  const items = drafts === null ? [] : stackItems({ drafts, approvals, hidden, onOpenApproval });
  const shown = canDecide ? 0 : Math.min(position, Math.max(items.length - 1, 0));
  const top = items[shown];

  return (
    <div className="approvals-page" ref={page}>
      <div className="title-row">
        <div>
          <h1>Approvals</h1>
          <p className="subline num" aria-live="polite">
            {drafts === null ? '' : `${items.length} waiting`}
          </p>
        </div>
      </div>
      {drafts === null ? (
        <p className="empty" role="status">
          Opening your approvals
        </p>
      ) : (
        <>
          {handOff && (
            <div className="approvals-stack-handoff">
              <FollowUpHandOff level={2} standalone message={handOff} onClose={closeHandOff} />
            </div>
          )}
          {top ? (
            <div className="approvals-stack">
              <ApprovalCard
                key={top.key}
                item={top}
                canDecide={canDecide}
                message={message}
                onDecide={(verdict) => decide(top, verdict)}
              />
              {canDecide ? (
                <DecisionButtons key={`buttons:${top.key}`} item={top} onDecide={(verdict) => decide(top, verdict)} />
              ) : (
                <StackSteps shown={shown} count={items.length} onMove={setPosition} />
              )}
            </div>
          ) : (
            <EmptyStack message={message} />
          )}
        </>
      )}
      {pending && (
        <UndoBar decision={pending} onUndo={undoPending} onLeaveWithFocus={() => (refocus.current = true)} />
      )}
    </div>
  );
}
