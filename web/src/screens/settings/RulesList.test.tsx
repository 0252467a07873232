import { render, screen } from '@testing-library/react';
import { describe, expect, test } from 'vitest';
import type { Policy } from '../../api';
import { RulesList } from './RulesList';

const items = () => screen.getAllByRole('listitem').map((item) => item.textContent);

describe('RulesList', () => {
  test('six rules in order, in an ordered list', () => {
    render(<RulesList policy={{ execution_mode: 'test_outbox', approval_ttl_hours: 48 }} />);
    expect(screen.getByRole('list').tagName).toBe('OL');
    expect(screen.getByRole('list')).toHaveClass('settings-rules');
    expect(items()).toEqual([
      'Nothing is sent to anyone. Approved follow-ups stay inside ZAVO ONE (on for this server).',
      'Every follow-up needs a person with the approver or admin role. Operators can prepare, not approve.',
      'An approval is tied to the exact text, expires after 48 hours, and runs once.',
      'Before anything runs, ZAVO ONE checks again that the contact still agrees to be contacted.',
      'Phone numbers and email addresses are never copied from the phone service into ZAVO ONE.',
      'Every action, and every refusal, is recorded in Activity and cannot be edited.',
    ]);
  });

  test.each<[string, Policy | null, string, number]>([
    ['no policy yet', null, 'off on this server', 24],
    ['a policy without hours', { execution_mode: 'test_outbox' }, 'on for this server', 24],
    ['sending disabled', { execution_mode: 'disabled', approval_ttl_hours: 12 }, 'off on this server', 12],
    ['an unknown mode', { execution_mode: 'live', approval_ttl_hours: 1 }, 'off on this server', 1],
  ])('%s', (_name, policy, outbox, hours) => {
    render(<RulesList policy={policy} />);
    const [first, , third] = items();
    expect(first).toBe(`Nothing is sent to anyone. Approved follow-ups stay inside ZAVO ONE (${outbox}).`);
    expect(third).toBe(`An approval is tied to the exact text, expires after ${hours} hours, and runs once.`);
  });
});
