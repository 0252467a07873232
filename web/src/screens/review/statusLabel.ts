const STATUS_LABELS: Record<string, string> = {
  pending: 'Waiting for you',
  approved: 'Approved',
  rejected: 'Rejected',
  expired: 'Expired',
  consumed: 'Done, not sent',
};

/** An approval's status in the page's words; a status the page does not know shows as it came. */
export function statusLabel(status: string): string {
  return Object.hasOwn(STATUS_LABELS, status) ? STATUS_LABELS[status] : status;
}
