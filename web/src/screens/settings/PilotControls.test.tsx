import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, test, vi } from 'vitest';
import type { AdminStatus } from '../../api';
import { PilotControls, type PilotControlsProps } from './PilotControls';

const PAUSED_AT = '2026-03-03T20:05:00Z';
const PAUSED_AT_TEXT = new Date(PAUSED_AT).toLocaleString('en-NZ', { dateStyle: 'medium', timeStyle: 'short' });

function status(changes: Partial<AdminStatus> = {}): AdminStatus {
  return {
    paused: false,
    server_paused: false,
    paused_at: null,
    paused_by: null,
    paused_reason: null,
    usage_today: { tesh_drafts: { used: 3, limit: 20 }, quen_imports: { used: 0, limit: 50 } },
    ...changes,
  };
}

function show(changes: Partial<AdminStatus> = {}, props: Partial<PilotControlsProps> = {}) {
  const handlers = { onPause: vi.fn(), onResume: vi.fn() };
  const { container } = render(<PilotControls admin={status(changes)} isAdmin busy={false} {...handlers} {...props} />);
  return { container, handlers };
}

const reasonField = () => screen.getByRole('textbox', { name: 'Reason' });
const pauseButton = () => screen.getByRole('button', { name: 'Pause this business' });

describe('PilotControls: the state', () => {
  test('nothing before the status is known', () => {
    const { container } = render(
      <PilotControls admin={null} isAdmin busy={false} onPause={vi.fn()} onResume={vi.fn()} />,
    );
    expect(container).toBeEmptyDOMElement();
  });

  test.each<[string, Partial<AdminStatus>, string, string | null]>([
    ['running', {}, 'This business is running', null],
    ['running while the server is paused', { server_paused: true }, 'This business is running (the whole server is paused too)', null],
    [
      'paused by someone, with a reason',
      { paused: true, paused_at: PAUSED_AT, paused_by: 'Mere', paused_reason: 'Checking a draft' },
      'This business is paused',
      `By Mere, ${PAUSED_AT_TEXT}: Checking a draft`,
    ],
    [
      'paused by an unnamed admin, server paused too',
      { paused: true, server_paused: true, paused_at: PAUSED_AT, paused_reason: 'Fire drill' },
      'This business is paused (the whole server is paused too)',
      `By an admin, ${PAUSED_AT_TEXT}: Fire drill`,
    ],
    ['paused with no time known', { paused: true, paused_by: 'Mere', paused_reason: 'x' }, 'This business is paused', null],
  ])('%s', (_name, changes, heading, byLine) => {
    const { container } = show(changes);
    expect(container.querySelector('.settings-card.settings-pilot')).not.toBeNull();
    expect(screen.getByRole('heading').textContent).toBe(heading);
    expect(screen.queryByText(/^By /)?.textContent ?? null).toBe(byLine);
  });

  test.each<[string, { used: number; limit: number }, string, string]>([
    ['under the limit', { used: 19, limit: 20 }, '19 / 20', 'Office drafts today'],
    ['at the limit', { used: 20, limit: 20 }, '20 / 20', 'Office drafts today, limit reached until midnight UTC'],
    ['over the limit', { used: 21, limit: 20 }, '21 / 20', 'Office drafts today, limit reached until midnight UTC'],
  ])('usage %s', (_name, drafts, figure, label) => {
    const { container } = show({ usage_today: { tesh_drafts: drafts, quen_imports: { used: 2, limit: 50 } } });
    const stats = [...container.querySelectorAll('.settings-stats > .settings-stat')];
    expect(stats.map((stat) => stat.querySelector('.settings-stat-value')?.textContent)).toEqual([figure, '2 / 50']);
    expect(stats[0].textContent).toBe(`${figure}${label}`);
    expect(stats[1].textContent).toBe('2 / 50Call imports today');
  });
});

describe('PilotControls: pausing and resuming', () => {
  test('the reason needs three characters after trimming; the trimmed reason is handed over and the field emptied', async () => {
    const user = userEvent.setup();
    const { handlers } = show();
    expect(reasonField()).toHaveAttribute('id', 'pause-reason');
    expect(reasonField()).toHaveAttribute('maxlength', '300');
    expect(reasonField()).toHaveAttribute('placeholder', 'For example: checking a wrong draft');
    expect(screen.getByText('Stops new imports, drafts, decisions and actions. Reading still works.')).toBeInTheDocument();
    expect(pauseButton()).toBeDisabled();

    await user.type(reasonField(), '  ab  ');
    expect(pauseButton()).toBeDisabled();
    await user.keyboard('{Enter}');
    expect(handlers.onPause).not.toHaveBeenCalled();

    await user.clear(reasonField());
    await user.type(reasonField(), '  abc  ');
    expect(pauseButton()).toBeEnabled();
    await user.click(pauseButton());
    expect(handlers.onPause).toHaveBeenCalledExactlyOnceWith('abc');
    expect(reasonField()).toHaveValue('');
    expect(pauseButton()).toBeDisabled();
  });

  test('pressing Enter pauses too', async () => {
    const user = userEvent.setup();
    const { handlers } = show();
    await user.type(reasonField(), 'Wrong draft went out{Enter}');
    expect(handlers.onPause).toHaveBeenCalledExactlyOnceWith('Wrong draft went out');
  });

  test('while busy the pause button waits, whatever the reason', async () => {
    const user = userEvent.setup();
    const { handlers } = show({}, { busy: true });
    await user.type(reasonField(), 'A good reason{Enter}');
    expect(pauseButton()).toBeDisabled();
    expect(handlers.onPause).not.toHaveBeenCalled();
  });

  test.each<[string, boolean]>([
    ['free', false],
    ['busy', true],
  ])('a paused business offers an admin Resume, %s', async (_name, busy) => {
    const user = userEvent.setup();
    const { handlers } = show({ paused: true, paused_at: PAUSED_AT }, { busy });
    const resume = screen.getByRole('button', { name: 'Resume' });
    expect(resume).toHaveClass('primary');
    expect(screen.queryByRole('textbox')).toBeNull();
    await user.click(resume);
    expect(handlers.onResume).toHaveBeenCalledTimes(busy ? 0 : 1);
  });

  test.each<[string, Partial<AdminStatus>]>([
    ['running', {}],
    ['paused', { paused: true, paused_at: PAUSED_AT }],
  ])('someone who is not an admin, %s: no controls, only the admin line', (_name, changes) => {
    show(changes, { isAdmin: false });
    expect(screen.getByText('Only an admin can pause or resume.')).toBeInTheDocument();
    expect(screen.queryByRole('button')).toBeNull();
    expect(screen.queryByRole('textbox')).toBeNull();
  });
});
