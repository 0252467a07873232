import { describe, expect, test } from 'vitest';
import type { Role } from '../api';
import { roleLine } from './identity';

describe('roleLine', () => {
  test.each<[Role, string]>([
    ['admin', 'You are an admin'],
    ['operator', 'You are an operator'],
    ['approver', 'You are an approver'],
    ['viewer', 'You are a viewer'],
  ])('%s reads "%s"', (role, line) => {
    expect(roleLine({ role })).toBe(line);
  });
});
