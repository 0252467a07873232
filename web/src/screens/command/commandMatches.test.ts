import { describe, expect, test } from 'vitest';
import { commandMatches, type Command } from './commandMatches';

const command = (label: string, keywords?: string, group: Command['group'] = 'Start') => ({ label, group, keywords });

const NEW_INVOICE = command('New invoice', 'bill charge');
const NEW_QUOTE = command('New quote', 'price estimate job');
const SETTINGS_PLAN = command('Settings: Plan', 'Your plan Plan billing price subscription', 'Go to');

describe('commandMatches', () => {
  test.each([
    ['new inv', NEW_INVOICE, true],
    ['inv new', NEW_INVOICE, true],
    ['new inv', NEW_QUOTE, false],
    ['inv new', NEW_QUOTE, false],
    ['NEW   Invoice', NEW_INVOICE, true],
    // Each query word must start a word; inside a word does not count.
    ['voice', NEW_INVOICE, false],
    ['bill', NEW_INVOICE, true],
    ['start', NEW_QUOTE, true],
    ['go to plan', SETTINGS_PLAN, true],
    // Punctuation separates words on both sides.
    ['settings:plan', SETTINGS_PLAN, true],
    ['plan-billing', SETTINGS_PLAN, true],
    ['plan sales', SETTINGS_PLAN, false],
    ['', NEW_QUOTE, true],
    ['   ', NEW_QUOTE, true],
    ['?!', NEW_QUOTE, true],
  ])('%j against %o is %s', (query, entry, expected) => {
    expect(commandMatches(entry, query)).toBe(expected);
  });

  test('digits are words; letters outside a to z split words', () => {
    expect(commandMatches(command('Plan 2026'), '20')).toBe(true);
    expect(commandMatches(command('Kōwhai'), 'wh')).toBe(true);
    expect(commandMatches(command('Kōwhai'), 'kowhai')).toBe(false);
  });

  test('a command without keywords matches on its label and group', () => {
    expect(commandMatches(command('Keyboard shortcuts', undefined, 'Help'), 'help key')).toBe(true);
    expect(commandMatches(command('Keyboard shortcuts', undefined, 'Help'), 'undefined')).toBe(false);
  });
});
