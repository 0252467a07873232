/** The counts of people on a campaign's list that are still to call. */
const TO_CALL = new Set(['new', 'retry', 'calling', 'approved_now']);

export interface CampaignFigures {
  total: number;
  calling: number;
  toCall: number;
  skipped: number;
  reached: number;
  waiting: number;
  /** Outcome code and count, in the server's key order. */
  outcomes: [string, number][];
}

export function campaignCounts(counts: Record<string, number> | undefined | null): CampaignFigures {
  const kept = Object.entries(counts ?? {}).filter(([, count]) => count > 0);
  const total = kept.reduce((sum, [, count]) => sum + count, 0);
  const find = (key: string) => kept.find(([k]) => k === key)?.[1] ?? 0;
  const calling = find('calling');
  const toCall = kept.filter(([key]) => TO_CALL.has(key)).reduce((sum, [, count]) => sum + count, 0);
  const skipped = find('skipped');
  return {
    total,
    calling,
    toCall,
    skipped,
    reached: total - toCall - skipped,
    waiting: toCall - calling,
    outcomes: kept.filter(([key]) => !TO_CALL.has(key) && key !== 'skipped'),
  };
}
