import type { QuenCall } from '../../api';

const STAGES: Record<string, string> = {
  new: 'New',
  contacted: 'Contacted',
  interested: 'Interested',
  booked: 'Booked',
  won: 'Won',
  lost: 'Lost',
};

const CAMPAIGN_COUNTS: Record<string, string> = {
  new: 'To call',
  retry: 'To try again',
  calling: 'Calling now',
  skipped: 'Skipped',
  approved_now: 'Approved to call',
};

/** A code the table lacks is shown as the code itself. */
function fromTable(table: Record<string, string>, code: string): string {
  return Object.hasOwn(table, code) ? table[code] : code;
}

/** A lead without a stage is new. */
export function leadStage(stage: string | undefined | null): string {
  return stage || 'new';
}

export function stageLabel(stage: string | undefined | null): string {
  return fromTable(STAGES, leadStage(stage));
}

/** The label of a campaign count key, or undefined when the key is an outcome instead. */
export function campaignCountLabel(key: string): string | undefined {
  return Object.hasOwn(CAMPAIGN_COUNTS, key) ? CAMPAIGN_COUNTS[key] : undefined;
}

export function callerName(call: Pick<QuenCall, 'who' | 'channel' | 'caller'>): string {
  if (call.who) return call.who;
  if (call.channel === 'browser') return 'Practice call in the browser';
  return call.caller || 'Unknown caller';
}

/** "{m} min", at least 1, or nothing for a missing or zero length. */
export function callLength(durationSecs: number | undefined | null): string {
  if (!durationSecs) return '';
  return `${Math.max(1, Math.round(durationSecs / 60))} min`;
}
