import { describe, expect, test } from 'vitest';
import { passwordProblem } from './passwordProblem';

const SHORT = 'Use at least 10 characters.';
const EMAIL_NAME = "Don't use your email name in your password.";
const REPEATED = 'Use something harder to guess.';
const DIFFERENT = 'The two passwords are different.';

describe('passwordProblem', () => {
  test.each([
    ['a good password', 'kettle on the boil', 'kettle on the boil', 'ana@example.nz', ''],
    ['exactly ten characters', 'abcdefghij', 'abcdefghij', 'ana@example.nz', ''],
    ['nine characters, whatever else is wrong', 'aaaaaaaaa', 'different', 'aaaa@example.nz', SHORT],
    ['ten characters counted as letters, not code units', '🙂🙂🙂🙂🙂', '🙂🙂🙂🙂🙂', 'ana@example.nz', SHORT],
    ['the email name inside, any case', 'xxMereana2026', 'xxMereana2026', 'mereana@example.nz', EMAIL_NAME],
    ['the email name checked before repetition', 'aaaaaaaaaa', 'aaaaaaaaaa', 'aaa@example.nz', EMAIL_NAME],
    ['a two-character email name does not count', 'joe jo jo jo', 'joe jo jo jo', 'jo@example.nz', ''],
    ['an address without "@" is all name', 'my bobby tables', 'my bobby tables', 'bobby', EMAIL_NAME],
    ['an empty email', 'kettle on the boil', 'kettle on the boil', '', ''],
    ['one character ten times', 'zzzzzzzzzz', 'zzzzzzzzzz', 'ana@example.nz', REPEATED],
    ['a different confirmation', 'kettle on the boil', 'kettle on the boi', 'ana@example.nz', DIFFERENT],
    ['an empty confirmation', 'kettle on the boil', '', 'ana@example.nz', DIFFERENT],
  ])('%s', (_case, password, confirmation, email, problem) => {
    expect(passwordProblem(password, confirmation, email)).toBe(problem);
  });
});
