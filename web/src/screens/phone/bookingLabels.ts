import type { Booking, SummaryWhen } from '../../api';

const STATUS_LABELS: Record<Booking['status'], string> = {
  requested: 'To confirm',
  confirmed: 'Confirmed',
  cancelled: 'Cancelled',
};

/** The label of a booking's status; a status this console does not know shows as sent. */
export function bookingStatusLabel(status: string): string {
  return Object.hasOwn(STATUS_LABELS, status) ? STATUS_LABELS[status as Booking['status']] : status;
}

/** The choices of when call summaries go out, in the order the form lists them. */
export const SUMMARY_WHEN_CHOICES: readonly { when: SummaryWhen; label: string }[] = [
  { when: 'every_call', label: 'After every call' },
  { when: 'follow_up_only', label: 'Only when a call needs a follow-up' },
  { when: 'off', label: "Don't send summaries" },
];
