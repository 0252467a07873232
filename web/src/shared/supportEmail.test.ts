import { expect, test } from 'vitest';
import { supportEmailOf } from './supportEmail';

test.each([
  [undefined, 'help@zavo.one'],
  ['', 'help@zavo.one'],
  ['   ', 'help@zavo.one'],
  ['support@example.co.nz', 'support@example.co.nz'],
  [' support@example.co.nz\n', 'support@example.co.nz'],
])('the build setting %j gives %j', (setting, address) => {
  expect(supportEmailOf(setting)).toBe(address);
});
