import type { Facts } from '../../../api';

/** The most services, and the most questions, the facts form holds. */
export const MAX_ROWS = 40;

export type Offering = Facts['offerings'][number];
export type Answer = Facts['faq'][number];

export const emptyOffering = (): Offering => ({ name: '', description: '', price: '' });
export const emptyAnswer = (): Answer => ({ q: '', a: '' });

/** A copy the form can change without touching the facts it was given (a draft's extra fields stay out). */
export function copyFacts(facts: Facts): Facts {
  return {
    about: facts.about,
    hours_note: facts.hours_note,
    offerings: facts.offerings.map((offering) => ({ ...offering })),
    faq: facts.faq.map((answer) => ({ ...answer })),
  };
}

/**
 * What is sent on saving: everything trimmed, a service without a name and a question without both
 * sides dropped, since the receptionist could say nothing useful about either.
 */
export function cleanFacts(facts: Facts): Facts {
  return {
    about: facts.about.trim(),
    hours_note: facts.hours_note.trim(),
    offerings: facts.offerings
      .map((offering) => ({
        name: offering.name.trim(),
        description: offering.description.trim(),
        price: offering.price.trim(),
      }))
      .filter((offering) => offering.name !== ''),
    faq: facts.faq
      .map((answer) => ({ q: answer.q.trim(), a: answer.a.trim() }))
      .filter((answer) => answer.q !== '' && answer.a !== ''),
  };
}
