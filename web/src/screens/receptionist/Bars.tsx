/** Labelled bars scaled to the largest count (at least 1), in the order given. */
export function Bars({ rows }: { rows: [label: string, count: number][] }) {
  const largest = Math.max(1, ...rows.map(([, count]) => count));
  return (
    <ul className="receptionist-bars">
      {rows.map(([label, count], index) => (
        <li key={`${label}-${index}`}>
          <span className="receptionist-bar-label">{label}</span>
          <span className="receptionist-bar" aria-hidden="true">
            <span className="receptionist-bar-fill" style={{ width: `${(count / largest) * 100}%` }} />
          </span>
          <span className="receptionist-bar-count">{count}</span>
        </li>
      ))}
    </ul>
  );
}
