import { fireEvent, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, test, vi } from 'vitest';
import { CommandBox } from './CommandBox';
import type { Command } from './commandMatches';

function commandList() {
  const ran: string[] = [];
  const make = (id: string, label: string, group: Command['group'], keywords?: string, hint?: string): Command => ({
    id,
    label,
    group,
    keywords,
    hint,
    run: () => ran.push(id),
  });
  const commands: Command[] = [
    make('new-quote', 'New quote', 'Start', 'price estimate job'),
    make('new-invoice', 'New invoice', 'Start', 'bill charge'),
    make('go-today', 'Today', 'Go to', 'Today Today home', 'G T'),
    make('go-calls', 'Calls', 'Go to', 'Calls Calls phone', 'G C'),
    make('shortcuts', 'Keyboard shortcuts', 'Help', undefined, '?'),
  ];
  return { commands, ran };
}

function openBox(commands?: Command[]) {
  const list = commandList();
  const onAsk = vi.fn();
  const onClose = vi.fn();
  render(<CommandBox commands={commands ?? list.commands} onAsk={onAsk} onClose={onClose} />);
  const field = screen.getByRole('combobox', { name: 'Go to, start a job, or ask ZAVO' });
  return { ...list, onAsk, onClose, field };
}

const labels = () => screen.queryAllByRole('option').map((option) => option.textContent);
const selectedLabel = () => screen.getByRole('option', { selected: true }).textContent;

describe('the command box', () => {
  test('opens with the focus in the field, every command under its group heading, and hints', () => {
    const { field } = openBox();
    expect(field).toHaveFocus();
    expect(field).toHaveAttribute('placeholder', 'Go to, start a job, or ask ZAVO');
    expect(field).toHaveAttribute('maxLength', '300');
    const groups = screen.getAllByRole('group').map((group) => [
      group.firstChild?.textContent,
      within(group).getAllByRole('option').length,
    ]);
    expect(groups).toEqual([
      ['Start', 2],
      ['Go to', 2],
      ['Help', 1],
    ]);
    expect(screen.getByRole('group', { name: 'Go to' })).toBeInTheDocument();
    expect(labels()).toEqual(['New quote', 'New invoice', 'TodayG T', 'CallsG C', 'Keyboard shortcuts?']);
    expect(selectedLabel()).toBe('New quote');
  });

  test('a query keeps the matches and adds the ask item, which asks the whole trimmed query', async () => {
    const { field, onAsk, onClose } = openBox();
    await userEvent.type(field, '  new inv ');
    expect(labels()).toEqual(['New invoice', 'Ask ZAVO: "new inv"']);
    expect(within(screen.getByRole('listbox', { name: 'Results' })).getByRole('group', { name: 'Ask' })).toBeInTheDocument();
    await userEvent.click(screen.getByRole('option', { name: 'Ask ZAVO: "new inv"' }));
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(onAsk).toHaveBeenCalledWith('new inv');
  });

  test('a query matching nothing leaves only the ask item, and Enter asks it', async () => {
    const { field, onAsk, ran } = openBox();
    await userEvent.type(field, 'how much did I invoice in March{Enter}');
    expect(onAsk).toHaveBeenCalledWith('how much did I invoice in March');
    expect(ran).toEqual([]);
  });

  test('a long question shows its first 60 characters and "…" but is asked whole', async () => {
    const { field, onAsk } = openBox();
    const question = 'Which of the callers from last week asked about hot water cylinders and a quote';
    expect(question.length).toBeGreaterThan(70);
    fireEvent.change(field, { target: { value: `  ${question}  ` } });
    expect(labels()).toEqual([`Ask ZAVO: "${question.slice(0, 60)}…"`]);
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(onAsk).toHaveBeenCalledWith(question);
  });

  test('exactly 60 characters are shown without "…"', () => {
    const { field } = openBox();
    const sixty = 'x'.repeat(60);
    fireEvent.change(field, { target: { value: sixty } });
    expect(labels()).toEqual([`Ask ZAVO: "${sixty}"`]);
  });

  test.each([
    ['Down once', ['ArrowDown'], 'New invoice'],
    ['Up on the first wraps to the last', ['ArrowUp'], 'Keyboard shortcuts?'],
    ['Down past the last wraps to the first', ['End', 'ArrowDown'], 'New quote'],
    ['End', ['End'], 'Keyboard shortcuts?'],
    ['Home after moving', ['ArrowDown', 'ArrowDown', 'Home'], 'New quote'],
    ['Up twice', ['ArrowUp', 'ArrowUp'], 'CallsG C'],
  ])('%s selects the right item', (_name, keys, expected) => {
    const { field } = openBox();
    for (const key of keys) fireEvent.keyDown(field, { key });
    expect(selectedLabel()).toBe(expected);
    expect(field).toHaveAttribute('aria-activedescendant', screen.getByRole('option', { selected: true }).id);
  });

  test('Enter closes the box first, then runs the selected item', () => {
    const calls: string[] = [];
    const { commands } = commandList();
    const tracked = commands.map((command) => ({ ...command, run: () => calls.push(`run ${command.id}`) }));
    const onClose = () => calls.push('close');
    render(<CommandBox commands={tracked} onAsk={vi.fn()} onClose={onClose} />);
    const field = screen.getByRole('combobox');
    fireEvent.keyDown(field, { key: 'ArrowDown' });
    fireEvent.keyDown(field, { key: 'ArrowDown' });
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(calls).toEqual(['close', 'run go-today']);
  });

  test('typing selects the first item again', async () => {
    const { field } = openBox();
    fireEvent.keyDown(field, { key: 'End' });
    await userEvent.type(field, 'c');
    expect(selectedLabel()).toBe(labels()[0]);
  });

  test('Escape closes, Tab keeps the focus in the field', async () => {
    const { field, onClose } = openBox();
    await userEvent.tab();
    expect(field).toHaveFocus();
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.keyDown(field, { key: 'Escape' });
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  test('the mouse selects by moving and runs by clicking; a press on the backdrop closes', async () => {
    const { ran, onClose } = openBox();
    const calls = screen.getByRole('option', { name: /^Calls/ });
    fireEvent.mouseMove(calls);
    expect(calls).toHaveAttribute('aria-selected', 'true');
    fireEvent.mouseDown(screen.getByRole('dialog', { name: 'Search' }));
    expect(onClose).not.toHaveBeenCalled();
    await userEvent.click(calls);
    expect(ran).toEqual(['go-calls']);
    fireEvent.mouseDown(screen.getByRole('dialog', { name: 'Search' }).parentElement as HTMLElement);
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  test('with no commands and no query it says what to type, and Enter does nothing', () => {
    const { field, onAsk, onClose } = openBox([]);
    expect(screen.getByText('Type a page, a job or a question.')).toBeInTheDocument();
    fireEvent.keyDown(field, { key: 'Enter' });
    fireEvent.keyDown(field, { key: 'ArrowDown' });
    expect(onAsk).not.toHaveBeenCalled();
    expect(onClose).not.toHaveBeenCalled();
  });

  test('closing gives the focus back to where it was', () => {
    const opener = document.createElement('button');
    document.body.append(opener);
    opener.focus();
    const { unmount } = render(<CommandBox commands={[]} onAsk={vi.fn()} onClose={vi.fn()} />);
    expect(screen.getByRole('combobox')).toHaveFocus();
    unmount();
    expect(opener).toHaveFocus();
    opener.remove();
  });
});
