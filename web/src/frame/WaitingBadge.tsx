/** The number of things waiting, read out as "5 waiting"; nothing when none wait. */
export function WaitingBadge({ count }: { count: number }) {
  if (count <= 0) return null;
  return (
    <span className="badge ink">
      <span aria-hidden="true">{count}</span>
      <span className="sr-only">{`${count} waiting`}</span>
    </span>
  );
}
