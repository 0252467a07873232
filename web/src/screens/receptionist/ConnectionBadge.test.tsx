import { render, screen } from '@testing-library/react';
import { describe, expect, test } from 'vitest';
import type { Connection } from '../../api';
import { ConnectionBadge } from './ConnectionBadge';

describe('ConnectionBadge', () => {
  const base: Connection = {
    id: 'c',
    provider: 'quen',
    status: 'active',
    built_in: false,
    mode: 'mock',
    last_synced_at: '2026-03-05T08:00:00Z',
  };
  test.each<[string, Partial<Connection>, string, boolean]>([
    ['active demo', {}, 'Phone connected, demo data', true],
    ['active live', { mode: 'live' }, 'Phone connected, live', true],
    ['revoked', { status: 'revoked' }, 'Phone revoked, demo data', false],
    ['a new business, nothing imported yet', { last_synced_at: null }, 'Phone not set up yet', false],
    ['a live line not imported from yet', { mode: 'live', last_synced_at: null }, 'Phone connected, live', true],
    ['failed import', { last_sync_status: 'failed', last_sync_error: 'The phone system did not answer.' }, 'Phone connected, demo data', false],
  ])('%s', (_, over, text, ink) => {
    render(<ConnectionBadge connection={{ ...base, ...over }} name="Phone" />);
    const badge = screen.getByText(text);
    expect(badge.classList.contains('ink')).toBe(ink);
    if (over.last_sync_error) expect(badge).toHaveAttribute('title', over.last_sync_error);
  });

  test('nothing without a connection', () => {
    const { container } = render(<ConnectionBadge connection={undefined} name="Phone" />);
    expect(container).toBeEmptyDOMElement();
  });
});
