import { fireEvent, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, test, vi } from 'vitest';
import { ShortcutsDialog } from './ShortcutsDialog';

function rowOf(meaning: string) {
  return screen.getByRole('cell', { name: meaning }).closest('tr') as HTMLTableRowElement;
}

const caps = (row: HTMLElement) => [...row.querySelectorAll('kbd')].map((cap) => cap.textContent);

describe('the shortcuts dialog', () => {
  test.each([
    [false, 'Ctrl'],
    [true, 'Cmd'],
  ])('on a Mac (%s) the command box key reads %s', (mac, modifier) => {
    render(<ShortcutsDialog mac={mac} onClose={vi.fn()} />);
    const row = rowOf('Go to, start a job, or ask ZAVO (Cmd K on a Mac)');
    expect(caps(row)).toEqual([modifier, 'K']);
  });

  test.each([
    ['Today', ['G', 'T'], 'G then T'],
    ['Your team', ['G', 'Y'], 'G then Y'],
    ['This list', ['?'], '?'],
    ['Next or previous draft, in Follow-ups and requests', ['J', 'K'], 'J / K'],
    ['Approve or reject the open draft, in Follow-ups and requests', ['A', 'R'], 'A / R'],
  ])('"%s": key caps %j, with "then" and "/" as plain text', (meaning, keys, text) => {
    render(<ShortcutsDialog mac={false} onClose={vi.fn()} />);
    const row = rowOf(meaning);
    expect(caps(row)).toEqual(keys);
    expect(row.cells[0].textContent).toBe(text);
  });

  test('lists all nine shortcuts in order', () => {
    render(<ShortcutsDialog mac={false} onClose={vi.fn()} />);
    const dialog = screen.getByRole('dialog', { name: 'Keyboard shortcuts' });
    expect(within(dialog).getAllByRole<HTMLTableRowElement>('row').map((row) => row.cells[1].textContent)).toEqual([
      'Go to, start a job, or ask ZAVO (Cmd K on a Mac)',
      'Today',
      'Approvals',
      'Calls',
      'Your team',
      'Settings',
      'This list',
      'Next or previous draft, in Follow-ups and requests',
      'Approve or reject the open draft, in Follow-ups and requests',
    ]);
  });

  test('Close holds the focus, Tab keeps it there, Escape and the backdrop close, the focus goes back', async () => {
    const opener = document.createElement('button');
    document.body.append(opener);
    opener.focus();
    const onClose = vi.fn();
    const { unmount } = render(<ShortcutsDialog mac onClose={onClose} />);
    const close = screen.getByRole('button', { name: 'Close' });
    expect(close).toHaveFocus();
    await userEvent.tab();
    expect(close).toHaveFocus();
    fireEvent.keyDown(close, { key: 'Escape' });
    expect(onClose).toHaveBeenCalledTimes(1);
    fireEvent.mouseDown(screen.getByRole('dialog'));
    expect(onClose).toHaveBeenCalledTimes(1);
    fireEvent.mouseDown(screen.getByRole('dialog').parentElement as HTMLElement);
    expect(onClose).toHaveBeenCalledTimes(2);
    unmount();
    expect(opener).toHaveFocus();
    opener.remove();
  });
});
