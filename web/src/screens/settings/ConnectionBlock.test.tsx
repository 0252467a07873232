import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, test, vi } from 'vitest';
import type { Connection } from '../../api';
import { formatDateTime } from '../../shared/format';
import { ConnectionBlock, type ConnectionBlockProps } from './ConnectionBlock';

const SYNCED_AT = '2026-03-03T20:05:00Z';
const PHONE_LIMITS = 'Reads calls and leads. Can never place a call or change anything on the phone.';
const OFFICE_LIMITS = 'Asks for drafts. Can never send, or change anything in the office.';

function connection(changes: Partial<Connection> = {}): Connection {
  return { id: 'c1', provider: 'quen', status: 'active', built_in: false, mode: 'live', ...changes };
}

function show(changes: Partial<Connection> = {}, props: Partial<ConnectionBlockProps> = {}) {
  const handlers = { onTest: vi.fn(), onRevoke: vi.fn(), onReactivate: vi.fn() };
  const { container } = render(
    <ConnectionBlock connection={connection(changes)} isAdmin canOperate busy={false} {...handlers} {...props} />,
  );
  const block = container.querySelector('.settings-conn') as HTMLElement;
  return { block, handlers };
}

const buttons = () => screen.queryAllByRole('button').map((button) => button.textContent);

describe('ConnectionBlock: what it says', () => {
  test.each<[string, Partial<Connection>, string, string, boolean, string | null]>([
    ['live phone, connected', {}, 'Phone', 'Connected', false, 'Live'],
    ['office with demo data', { provider: 'tesh', mode: 'mock' }, 'Office', 'Connected', false, 'Demo data'],
    ['revoked phone', { status: 'revoked' }, 'Phone', 'Revoked', true, 'Live'],
    ['built-in office', { provider: 'tesh', built_in: true, mode: 'mock' }, 'Office', 'Built in', false, null],
    ['built-in phone, revoked', { built_in: true, status: 'revoked' }, 'Phone', 'Built in', true, null],
  ])('%s', (_name, changes, name, badge, outlined, mode) => {
    const { block } = show(changes);
    expect(block.querySelector('strong')).toHaveTextContent(name);
    const badgeElement = block.querySelector('.badge') as HTMLElement;
    expect(badgeElement).toHaveTextContent(badge);
    expect(badgeElement.classList.contains('outline')).toBe(outlined);
    expect(screen.queryByText('Live')).toEqual(mode === 'Live' ? expect.anything() : null);
    expect(screen.queryByText('Demo data')).toEqual(mode === 'Demo data' ? expect.anything() : null);
  });

  test.each<[string, Partial<Connection>, string]>([
    ['an office never mentions imports', { provider: 'tesh', last_synced_at: SYNCED_AT }, OFFICE_LIMITS],
    ['a phone never imported', { last_synced_at: null }, `${PHONE_LIMITS} Not imported yet.`],
    ['a phone with no import time at all', {}, `${PHONE_LIMITS} Not imported yet.`],
    [
      'a phone whose last import worked',
      { last_synced_at: SYNCED_AT, last_sync_status: 'ok' },
      `${PHONE_LIMITS} Last import worked, ${formatDateTime(SYNCED_AT)}.`,
    ],
    [
      'a phone whose last import failed',
      { last_synced_at: SYNCED_AT, last_sync_status: 'failed' },
      `${PHONE_LIMITS} The last import failed. The last one that worked was ${formatDateTime(SYNCED_AT)}.`,
    ],
    [
      'a phone whose first import failed',
      { last_synced_at: null, last_sync_status: 'failed' },
      `${PHONE_LIMITS} The last import failed. None has worked yet.`,
    ],
  ])('facts: %s', (_name, changes, facts) => {
    const { block } = show(changes);
    expect(block.querySelector('.settings-facts')?.textContent).toBe(facts);
  });
});

describe('ConnectionBlock: its buttons', () => {
  test.each<[string, Partial<Connection>, Partial<ConnectionBlockProps>, string[]]>([
    ['an admin, active', {}, {}, ['Test', 'Revoke']],
    ['an admin, revoked', { status: 'revoked' }, {}, ['Test', 'Reactivate']],
    ['an admin, built in', { built_in: true }, {}, ['Test']],
    ['not an admin', {}, { isAdmin: false }, ['Test']],
  ])('%s', (_name, changes, props, expected) => {
    show(changes, props);
    expect(buttons()).toEqual(expected);
  });

  test.each<[string, Partial<ConnectionBlockProps>, boolean, boolean]>([
    ['free to act', {}, true, true],
    ['busy', { busy: true }, false, false],
    ['someone who cannot operate', { canOperate: false }, false, true],
  ])('%s: Test and Revoke enabled as fits', (_name, props, testEnabled, revokeEnabled) => {
    show({}, props);
    expect(screen.getByRole('button', { name: 'Test' }).hasAttribute('disabled')).toBe(!testEnabled);
    expect(screen.getByRole('button', { name: 'Revoke' }).hasAttribute('disabled')).toBe(!revokeEnabled);
  });

  test.each<[string, Partial<Connection>, string, 'onTest' | 'onRevoke' | 'onReactivate']>([
    ['Test', { provider: 'tesh' }, 'Test', 'onTest'],
    ['Revoke', { provider: 'tesh' }, 'Revoke', 'onRevoke'],
    ['Reactivate', { status: 'revoked' }, 'Reactivate', 'onReactivate'],
  ])('%s hands over the provider', async (_name, changes, label, handler) => {
    const user = userEvent.setup();
    const { handlers } = show(changes);
    await user.click(screen.getByRole('button', { name: label }));
    expect(handlers[handler]).toHaveBeenCalledWith(changes.provider ?? 'quen');
    for (const other of Object.values(handlers)) if (other !== handlers[handler]) expect(other).not.toHaveBeenCalled();
  });
});
