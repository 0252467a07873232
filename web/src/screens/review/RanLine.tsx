import type { ApprovalExecution } from '../../api';
import { formatDateTime } from '../../shared/format';

export interface Ran {
  text: string;
  /** It did not go as asked. */
  bad: boolean;
}

/** "{who}, {when}", or only who when the time is missing or unreadable. */
export function ranByAndWhen(execution: Pick<ApprovalExecution, 'executed_by' | 'created_at'>): string {
  const time = formatDateTime(execution.created_at);
  return time ? `${execution.executed_by}, ${time}` : execution.executed_by;
}

/** The line for a run that stayed inside ZAVO ONE, ending with what did not happen. */
export function ranInside(execution: Pick<ApprovalExecution, 'executed_by' | 'created_at'>, ending: string): Ran {
  return { text: `Done inside ZAVO ONE by ${ranByAndWhen(execution)}. ${ending}`, bad: false };
}

/** What became of running the approval. */
export function RanLine({ ran }: { ran: Ran }) {
  return <p className={ran.bad ? 'review-ran bad' : 'review-ran'}>{ran.text}</p>;
}
