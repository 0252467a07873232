// @vitest-environment node
import { resolve } from 'node:path';
import { describe, expect, test } from 'vitest';
import { screenStyleProblems } from './screenStyles';

const SOURCE = resolve(import.meta.dirname, '..', 'src');
const LEAKING = resolve(import.meta.dirname, 'fixtures', 'screenStyles');

describe("the console's style sheets", () => {
  test('every rule of a screen’s sheet stays on that screen', () => {
    expect(screenStyleProblems(SOURCE)).toEqual([]);
  });
});

describe('the checker, on sheets that leak', () => {
  const found = screenStyleProblems(LEAKING);
  const APPROVALS = 'screens/approvals/approvals.css';
  const FRONT_DESK = 'screens/receptionist/frontdesk/frontdesk.css';

  test.each([
    ['a rule for a shared class', APPROVALS, 5, 'A rule for the shared class .stack (shared/layout.css) is not kept to approvals.'],
    ['an own class a shared sheet styles too', APPROVALS, 36, '.approvals-table is styled by shared/layout.css too.'],
    ['a class another screen styles', APPROVALS, 9, `.card-head is styled by ${FRONT_DESK} too.`],
    ['the same class from the other side', FRONT_DESK, 1, `.card-head is styled by ${APPROVALS} too.`],
    ['an own class only inside :not()', APPROVALS, 14, 'A selector does not start with a class of approvals.'],
    ['a rule inside @media led by an attribute', APPROVALS, 19, 'A selector does not start with a class of approvals.'],
    ['a class not named for its screen, inside :is()', APPROVALS, 19, '.narrow does not start with approvals-.'],
    ['global keyframes', APPROVALS, 24, 'The keyframes pulse do not start with approvals-.'],
  ])('finds %s', (_what, sheet, line, problem) => {
    expect(found).toContainEqual({ sheet, line, problem });
  });

  test('lets the rest pass: own classes on an element or under a pseudo-class, nested rules, a shared class after an own one', () => {
    expect(found).toHaveLength(8);
  });

  test('asks nothing of the shared sheets', () => {
    expect(found.filter((problem) => !problem.sheet.startsWith('screens/'))).toEqual([]);
  });
});
