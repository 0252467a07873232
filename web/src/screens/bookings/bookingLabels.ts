import type { Booking } from '../../api';

const STATUS_LABELS: Record<Booking['status'], string> = {
  requested: 'To confirm',
  confirmed: 'Confirmed',
  cancelled: 'Cancelled',
};

/** The label of a booking's status; a status this console does not know shows as sent. */
export function bookingStatusLabel(status: string): string {
  return Object.hasOwn(STATUS_LABELS, status) ? STATUS_LABELS[status as Booking['status']] : status;
}
