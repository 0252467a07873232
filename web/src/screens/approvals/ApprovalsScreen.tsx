import { useEffect, useState } from 'react';
import { ApiError, errorSentence, onDataChanged, type Approval } from '../../api';
import { ApprovalCard } from './ApprovalCard';
import { DecisionButtons } from './DecisionButtons';
import { usePendingDecision, type Decision, type Verdict } from './pendingDecision';
import { stackItems, type StackItem } from './stackItems';
import { UndoBar } from './UndoBar';
import { useOfficeDrafts } from './useOfficeDrafts';
import './Approvals.css';

export interface ApprovalsScreenProps {
  approvals: Approval[];
  canDecide: boolean;
  onOpenApproval: (approvalId: string) => void;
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
      <h2 id="stack-empty-title">All caught up</h2>
      <p>Nothing is waiting for your OK. Quotes, posts, designs and follow-ups show here as your team makes them.</p>
    </section>
  );
}

/** Everything that waits for a person's OK, as one stack of cards decided one at a time. */
export function ApprovalsScreen({ approvals, canDecide, onOpenApproval, onChanged }: ApprovalsScreenProps) {
  const [drafts, reloadDrafts] = useOfficeDrafts();
  // Decided items stay out of the stack for the screen's life, even while a reload still lists them.
  const [hidden, setHidden] = useState<ReadonlySet<string>>(() => new Set());
  const [message, setMessage] = useState('');

  useEffect(
    () =>
      onDataChanged(() => {
        reloadDrafts();
        onChanged();
      }),
    [reloadDrafts, onChanged],
  );

  const send = ({ item, verdict }: Decision, keepalive: boolean) => {
    const request = verdict === 'approve' ? item.approve(keepalive) : item.reject(keepalive);
    request.then(
      () => {
        setMessage('');
        onChanged();
      },
      (error: unknown) => {
        if (error instanceof ApiError && error.status === 409) {
          // Decided elsewhere: the item stays out and the lists catch up.
          setMessage(`${item.label} was already decided or changed somewhere else, so this list is now up to date.`);
          reloadDrafts();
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

  const undoPending = () => {
    const dropped = undo();
    if (dropped) setHidden((keys) => withoutKey(keys, dropped.item.key));
  };

  const items = drafts === null ? [] : stackItems({ drafts, approvals, hidden, onOpenApproval });
  const top = items[0];

  return (
    <div className="approvals-page">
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
      ) : top ? (
        <div className="approvals-stack">
          <ApprovalCard
            key={top.key}
            item={top}
            canDecide={canDecide}
            message={message}
            onDecide={(verdict) => decide(top, verdict)}
          />
          <DecisionButtons item={top} canDecide={canDecide} onDecide={(verdict) => decide(top, verdict)} />
        </div>
      ) : (
        <EmptyStack message={message} />
      )}
      {pending && <UndoBar decision={pending} onUndo={undoPending} />}
    </div>
  );
}
