import type { ReactNode } from 'react';

export interface WhyEntry {
  term: string;
  content: ReactNode;
}

/** The three reasons beside each other: what it is, how much, and what happens. */
export function WhyBox({ entries }: { entries: readonly WhyEntry[] }) {
  return (
    <dl className="review-why-box">
      {entries.map((entry) => (
        <div key={entry.term}>
          <dt>{entry.term}</dt>
          <dd>{entry.content}</dd>
        </div>
      ))}
    </dl>
  );
}
