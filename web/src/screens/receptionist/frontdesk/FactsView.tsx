import type { Facts } from '../../../api';

/** The facts as callers will hear them; a heading without content is left out. */
export function FactsView({ facts }: { facts: Facts }) {
  return (
    <dl className="receptionist-facts">
      {facts.about && (
        <>
          <dt>What the business does</dt>
          <dd>{facts.about}</dd>
        </>
      )}
      {facts.offerings.length > 0 && (
        <>
          <dt>Services</dt>
          <dd>
            <ul>
              {facts.offerings.map((offering, index) => (
                <li key={index}>
                  {offering.name}
                  {offering.price && <span className="muted">{`, ${offering.price}`}</span>}
                </li>
              ))}
            </ul>
          </dd>
        </>
      )}
      {facts.hours_note && (
        <>
          <dt>Hours</dt>
          <dd>{facts.hours_note}</dd>
        </>
      )}
      {facts.faq.length > 0 && (
        <>
          <dt>Questions callers ask</dt>
          <dd>
            <ul>
              {facts.faq.map((answer, index) => (
                <li key={index}>
                  <strong>{answer.q}</strong> {answer.a}
                </li>
              ))}
            </ul>
          </dd>
        </>
      )}
    </dl>
  );
}
