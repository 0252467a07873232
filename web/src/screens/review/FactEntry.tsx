import type { RequestFact } from '../../shared/requestFacts';
import type { WhyEntry } from './WhyBox';

/** A request's fact as an entry of the why box. */
export function factEntry(fact: RequestFact): WhyEntry {
  return {
    term: fact.term,
    content: (
      <>
        <p className={fact.missing ? 'muted' : undefined}>{fact.text}</p>
        {fact.detail && <p className="muted small">{fact.detail}</p>}
      </>
    ),
  };
}
