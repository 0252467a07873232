import { describe, expect, test, vi } from 'vitest';
import type { ApprovalDraft } from '../api';
import { approval, call } from './fixtures';
import { findByName } from './findByName';

const draftFor = (contact_name: string) => ({ contact_name }) as ApprovalDraft;

function sources() {
  return {
    calls: [
      call({ id: 'c1', contact_name: 'Aroha Ngata' }),
      call({ id: 'c2', contact_name: 'aroha ngata' }),
      call({ id: 'c3', contact_name: 'Mere Tane' }),
      call({ id: 'c4', contact_name: '' }),
      ...Array.from({ length: 20 }, (_, i) => call({ id: `m${i}`, contact_name: `Mark ${i}` })),
    ],
    approvals: [
      approval({ id: 'a1', draft: draftFor('Mere Tane') }),
      approval({ id: 'a2', status: 'approved', draft: draftFor('Aroha Ngata') }),
    ],
    navigate: vi.fn(),
    ask: vi.fn(),
  };
}

describe('findByName', () => {
  test.each<[string, string[]]>([
    ['aroha', ['Aroha Ngata: what they rang about']],
    ['ngata', ['Aroha Ngata: what they rang about']],
    ['mere', ['Follow-up to Mere Tane']],
    ['mere t', ['Follow-up to Mere Tane']],
    ['tane mere', ['Follow-up to Mere Tane']],
    ['zz', []],
    // The group's own name is no one's name.
    ['find', []],
    ['   ', []],
  ])('%j finds %j, each person once, a waiting draft before the caller', (query, labels) => {
    expect(findByName(query, sources()).map((found) => found.label)).toEqual(labels);
  });

  test('a common first name offers a few people, not everyone', () => {
    expect(findByName('mark', sources())).toHaveLength(6);
  });

  test('a waiting draft opens in Review; any other caller is asked about', () => {
    const from = sources();
    const [draft] = findByName('mere', from);
    draft.run();
    expect(from.navigate).toHaveBeenCalledWith('review', 'a1');
    const [caller] = findByName('aroha', from);
    caller.run();
    expect(from.ask).toHaveBeenCalledWith('What did Aroha Ngata ring about?');
  });
});
