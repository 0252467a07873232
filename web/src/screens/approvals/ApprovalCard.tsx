import { useState } from 'react';
import { PostCard } from '../../design/PostCard';
import type { RequestFact } from '../../shared/requestFacts';
import { DesignPreview } from './DesignPreview';
import type { Verdict } from './pendingDecision';
import type { StackItem } from './stackItems';
import { useSwipe } from './useSwipe';

export const HELD_SWIPE_REFUSED = "It can't be approved until the words are changed.";

function CardFacts({ facts }: { facts: readonly RequestFact[] }) {
  return (
    <dl className="approvals-card-facts">
      {facts.map((fact) => (
        <div key={fact.term}>
          <dt>{fact.term}</dt>
          <dd className={fact.missing ? 'muted' : undefined}>
            {fact.text}
            {fact.detail && <span className="approvals-card-fact-detail">{fact.detail}</span>}
          </dd>
        </div>
      ))}
    </dl>
  );
}

export interface ApprovalCardProps {
  item: StackItem;
  canDecide: boolean;
  /** The page's message, shown on the card's notice line. */
  message: string;
  onDecide: (verdict: Verdict) => void;
}

/** The card on top of the stack; swiped right to approve and left to reject. Mount one per item. */
export function ApprovalCard({ item, canDecide, message, onDecide }: ApprovalCardProps) {
  const [refused, setRefused] = useState(false);
  const held = item.held !== null;
  const swipe = useSwipe<HTMLElement>({
    enabled: canDecide,
    onSwipe: (verdict) => {
      if (verdict === 'approve' && held) setRefused(true);
      else onDecide(verdict);
    },
  });
  const notice = refused ? HELD_SWIPE_REFUSED : message;

  return (
    <article
      ref={swipe.cardRef}
      className={canDecide ? 'approvals-card approvals-swipeable' : 'approvals-card'}
      aria-label={item.who ? `${item.label}, ${item.who}` : item.label}
      // Focus can be placed here when the undo bar that held it goes away.
      tabIndex={-1}
      {...swipe.handlers}
    >
      {canDecide && (
        <>
          <span ref={swipe.approveHintRef} className={held ? 'approvals-swipe-hint approvals-right approvals-held' : 'approvals-swipe-hint approvals-right'} aria-hidden="true">
            {held ? 'Held' : 'Approve'}
          </span>
          <span ref={swipe.rejectHintRef} className="approvals-swipe-hint approvals-left" aria-hidden="true">
            Reject
          </span>
        </>
      )}
      <div className="approvals-card-head">
        <span className="badge outline">{item.label}</span>
        {item.amount && <strong className="approvals-card-amount num">{item.amount}</strong>}
      </div>
      <p className="approvals-card-who">{item.who}</p>
      {item.held !== null && (
        <p className="notice card-held" role="alert">
          {`Held by the safety check: ${item.held} Edit the words, then approve.`}
        </p>
      )}
      <p className="approvals-card-notice small" role="status">
        {notice}
      </p>
      {item.card && <PostCard card={item.card} />}
      {item.designId && <DesignPreview designId={item.designId} />}
      <p className="approvals-card-title">{item.title}</p>
      {item.facts.length > 0 && <CardFacts facts={item.facts} />}
      {!item.designId && item.body && (
        // A long body scrolls, so it takes focus to be read with the keyboard.
        <div className="approvals-card-body" tabIndex={0} role="region" aria-label={`The words of ${item.label}`}>
          {item.body}
        </div>
      )}
    </article>
  );
}
