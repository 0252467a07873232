import type { ImportResult } from '../../api';
import { countOf } from '../../shared/plural';

/** The result line of an import; it always says that nothing was sent. */
export function importSummary(reply: Partial<ImportResult>): string {
  const parts = [`Imported ${reply.imported ?? 0} new`, `updated ${reply.updated ?? 0}`];
  const inProgress = reply.in_progress ?? 0;
  const practice = reply.skipped_practice ?? 0;
  const abandoned = reply.abandoned ?? 0;
  if (inProgress > 0) parts.push(`${inProgress} still in progress (picked up next time)`);
  if (practice > 0) parts.push(`${countOf(practice, 'practice call')} left out`);
  if (abandoned > 0) parts.push(`${countOf(abandoned, 'unfinished call')} left out`);
  if (reply.more_to_fetch) parts.push('there are more: press Check for new calls again');
  return `${parts.join(', ')}. Read only: nothing was sent anywhere.`;
}
