import { useId } from 'react';
import type { PlanOption } from '../../api';
import { featuresOf } from './planFeatures';
import { chooseLabel, minutesLine, PLAN_TEXT } from './planTexts';

export interface PlanCardProps {
  option: PlanOption;
  current: boolean;
  canChoose: boolean;
  opening: boolean;
  onChoose: (option: PlanOption) => void;
}

/** One plan on offer: price, minutes and features, then the current plan's badge or a Choose button. */
export function PlanCard({ option, current, canChoose, opening, onChoose }: PlanCardProps) {
  const nameId = useId();
  const featured = option.id === 'growth';
  const classes = ['plan-card', featured && 'plan-featured', current && 'plan-current'].filter(Boolean).join(' ');
  const features = featuresOf(option.id);
  return (
    <article className={classes} aria-labelledby={nameId}>
      <h3 id={nameId}>{option.name}</h3>
      <p className="plan-price">
        <span className="plan-amount num">{`$${option.price}`}</span>{' '}
        <span className="muted">{PLAN_TEXT.perMonth}</span>
      </p>
      <p className="plan-minutes">{minutesLine(option.minutes)}</p>
      {features.length > 0 && (
        <ul className="plan-features">
          {features.map((line) => (
            <li key={line}>{line}</li>
          ))}
        </ul>
      )}
      {current ? (
        <span className="badge ink">{PLAN_TEXT.current}</span>
      ) : (
        <button
          type="button"
          className={featured ? 'primary' : undefined}
          disabled={!canChoose}
          onClick={() => onChoose(option)}
        >
          {chooseLabel(option, opening)}
        </button>
      )}
    </article>
  );
}
