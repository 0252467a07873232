import { describe, expect, test } from 'vitest';
import { safetyWords } from './safetyWords';

const OFF = 'Not checked: the safety check is switched off.';
const RECORDS = 'Counted by ZAVO ONE from its own records. No AI wrote it, so there was nothing to check.';

describe('safetyWords', () => {
  test.each<[string, string | null | undefined, string | null | undefined, string | null]>([
    ['no checker at all', 'allow', undefined, null],
    ['a null checker', 'allow', null, null],
    ['an empty checker, even when let through', 'allow', '', null],
    ['check switched off, let through', 'allow', 'none', OFF],
    ['check switched off, whatever the verdict', 'hold', 'none', OFF],
    ['check switched off, no verdict', undefined, 'none', OFF],
    ['counted from records, let through', 'allow', 'records', RECORDS],
    ['counted from records, whatever the verdict', 'replace', 'records', RECORDS],
    ['let through by a checker', 'allow', 'policy model', 'Safety check: passed (policy model).'],
    ['words changed by a checker', 'replace', 'house rules', 'Safety check: words changed (house rules).'],
    ['held by a checker', 'hold', 'policy model', null],
    ['a verdict this console does not know', 'escalate', 'policy model', null],
    ['no verdict from a checker', undefined, 'policy model', null],
    ['a verdict in another case is not the same verdict', 'ALLOW', 'policy model', null],
  ])('%s', (_name, verdict, checkedBy, expected) => {
    expect(safetyWords(verdict, checkedBy)).toBe(expected);
  });
});
