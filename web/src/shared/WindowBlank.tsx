import type { CSSProperties } from 'react';

export interface WindowBlankProps {
  /** The element the list's rows are: a table row, a list item or a plain block. */
  as: 'tr' | 'li' | 'div';
  height: number;
  /** For a table row: how many columns the blank spans. */
  columns?: number;
}

/**
 * The blank span standing for rows a windowed list leaves out. Inline styles, so no list's own
 * row padding, border or flex shrinking changes its height.
 */
export function WindowBlank({ as, height, columns = 1 }: WindowBlankProps) {
  const style: CSSProperties = { height, padding: 0, margin: 0, border: 0, flexShrink: 0, listStyle: 'none' };
  if (as === 'tr') {
    return (
      <tr aria-hidden="true" style={style}>
        <td colSpan={columns} style={{ padding: 0, border: 0 }} />
      </tr>
    );
  }
  if (as === 'li') return <li aria-hidden="true" role="presentation" style={style} />;
  return <div aria-hidden="true" style={style} />;
}
