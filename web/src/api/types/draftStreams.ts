import type { DesignLayer } from './designs';
import type { PostCardRecord } from './office';

// What the draft stream sends.

/** One step of the paper or design floor, as the draft stream sends it. Every field may be missing. */
export interface DraftStep {
  type: 'step';
  at?: number;
  who?: string;
  role?: string;
  label?: string;
  action?: string;
  field?: 'customer' | 'lines' | 'total' | 'subject' | 'body' | 'card' | (string & {});
  fields?: string[];
  text?: string;
  find?: string;
  card?: PostCardRecord;
  verdict?: string;
  page?: number;
  pieces?: DesignLayer[];
  index?: number;
  layers?: string[];
  score?: number;
  whole?: boolean;
  format?: string;
  width?: number;
  height?: number;
  grounds?: string[];
}
