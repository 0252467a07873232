import { act, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, test, vi } from 'vitest';
import { fakeLayout } from './fakeLayout';
import { useWindowedRows, WINDOW_FROM, windowRow } from './useWindowedRows';
import { WindowBlank } from './WindowBlank';

const ROW = 40;

/** A page-scrolled list of buttons; the arrow keys move the focus through the rows. */
function Buttons({ count }: { count: number }) {
  const rows = useWindowedRows<HTMLUListElement>({ count, estimate: ROW, scroller: 'page' });
  return (
    <ul ref={rows.listRef} {...rows.focusHandlers}>
      {rows.pieces.map((piece) =>
        piece.kind === 'blank' ? (
          <WindowBlank key={piece.key} as="li" height={rows.blankHeight(piece)} />
        ) : (
          <li key={piece.index} aria-setsize={count} aria-posinset={piece.index + 1} {...windowRow(piece.index)}>
            <button
              type="button"
              onKeyDown={(event) => {
                if (event.key === 'ArrowDown') rows.focusRow(piece.index + 1);
              }}
            >{`Row ${piece.index + 1}`}</button>
          </li>
        ),
      )}
    </ul>
  );
}

afterEach(() => vi.restoreAllMocks());

describe('useWindowedRows', () => {
  test.each([
    ['a short list renders whole', WINDOW_FROM - 1, WINDOW_FROM - 1],
    ['a long list renders the rows in view and a few more', 5000, 32],
  ])('%s', (_what, count, most) => {
    fakeLayout({ rowHeight: ROW });
    render(<Buttons count={count} />);
    const items = screen.getAllByRole('listitem');
    expect(items.length).toBeLessThanOrEqual(most);
    expect(items.length).toBeGreaterThanOrEqual(Math.min(count, window.innerHeight / ROW));
    expect(items[0]).toHaveAttribute('aria-setsize', String(count));
  });

  test('a focused row scrolled out of view stays rendered and focused, until the focus leaves it', async () => {
    const layout = fakeLayout({ rowHeight: ROW });
    render(
      <>
        <Buttons count={5000} />
        <button type="button">Elsewhere</button>
      </>,
    );
    const third = screen.getByRole('button', { name: 'Row 3' });
    third.focus();
    act(() => layout.scrollPageTo(3000 * ROW));
    expect(screen.getByRole('button', { name: 'Row 3' })).toBe(third);
    expect(third).toHaveFocus();
    expect(screen.getByRole('button', { name: 'Row 3001' })).toBeInTheDocument();

    await userEvent.click(screen.getByRole('button', { name: 'Elsewhere' }));
    expect(screen.queryByRole('button', { name: 'Row 3' })).not.toBeInTheDocument();
  });

  test.each([
    ['a long list', 5000],
    ['a short list', 10],
  ])('in %s the keyboard moves the focus to a row not rendered yet', async (_what, count) => {
    fakeLayout({ rowHeight: ROW });
    render(<Buttons count={count} />);
    const last = Math.min(count, 40);
    screen.getByRole('button', { name: 'Row 1' }).focus();
    for (let row = 1; row < last; row += 1) await userEvent.keyboard('{ArrowDown}');
    expect(screen.getByRole('button', { name: `Row ${last}` })).toHaveFocus();
  });
});
