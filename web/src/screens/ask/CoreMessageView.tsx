import { useId } from 'react';
import type { CoreAction, CoreMessage, Rating } from '../../api';
import { BrandMark } from '../../shared/BrandMark';
import { actionDisabled, answerMeta } from './coreRules';
import { CoreText } from './CoreText';

export interface CoreMessageViewProps {
  message: CoreMessage;
  canOperate: boolean;
  busy: boolean;
  onAction: (action: CoreAction) => void;
  onRate: (message: CoreMessage, rating: Rating) => void;
}

const RATINGS: [Rating, string][] = [
  ['up', 'Helpful'],
  ['down', 'Not helpful'],
];

/** One entry of the conversation: the user's question as a bubble, or an answer with its buttons and rating. */
export function CoreMessageView({ message, canOperate, busy, onAction, onRate }: CoreMessageViewProps) {
  const ratingLabel = useId();
  if (message.role === 'user') {
    return (
      <div className="ask-entry ask-question">
        <p className="ask-bubble">{message.text}</p>
      </div>
    );
  }
  return (
    <div className="ask-entry ask-answer">
      <BrandMark size={22} />
      <div className="ask-answer-body">
        <CoreText text={message.text} />
        {message.note && <p className="ask-note">{message.note}</p>}
        {message.actions.length > 0 && (
          <div className="ask-actions">
            {message.actions.map((action, index) => (
              <button
                key={index}
                type="button"
                className={index === 0 ? 'primary' : undefined}
                disabled={actionDisabled(action, canOperate, busy)}
                onClick={() => onAction(action)}
              >
                {action.label}
              </button>
            ))}
          </div>
        )}
        <p className="ask-meta">
          <span>{answerMeta(message)}</span>
          {message.verified && <span className="ask-verified">Checked against your data</span>}
        </p>
        <div className="ask-rating" role="group" aria-labelledby={ratingLabel}>
          <span id={ratingLabel}>Was this helpful?</span>
          {RATINGS.map(([rating, label]) => (
            <button
              key={rating}
              type="button"
              className="chip"
              aria-pressed={message.feedback === rating}
              onClick={() => onRate(message, rating)}
            >
              {label}
            </button>
          ))}
        </div>
      </div>
    </div>
  );
}
