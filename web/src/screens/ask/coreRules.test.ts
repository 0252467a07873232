import { describe, expect, test } from 'vitest';
import type { CoreAskReply, CoreMessage, CoreStatus } from '../../api';
import { actionDisabled, answerMeta, isUsableNote, leftTodayText, questionsLeft, statusAfterAnswer } from './coreRules';

const status = (over: Partial<CoreStatus> = {}): CoreStatus => ({
  brain: 'offline',
  model: 'claude-sonnet',
  routing: 'quick_first',
  daily_limit: 20,
  asked_today: 3,
  suggestions: [],
  ...over,
});

const message = (over: Partial<CoreMessage> = {}): CoreMessage => ({
  id: 'm1',
  role: 'assistant',
  text: 'Call Aroha first.',
  actions: [],
  sources: [],
  brain: 'rules',
  note: null,
  created_at: '2025-03-04T09:05:00Z',
  verified: false,
  ...over,
});

describe('questions left', () => {
  test.each<[string, CoreStatus | null, number | null]>([
    ['not loaded yet', null, null],
    ['some used', status({ daily_limit: 20, asked_today: 3 }), 17],
    ['all used', status({ daily_limit: 20, asked_today: 20 }), 0],
    ['more used than allowed never goes below zero', status({ daily_limit: 5, asked_today: 9 }), 0],
  ])('%s', (_name, given, expected) => {
    expect(questionsLeft(given)).toBe(expected);
  });

  test.each<[string, CoreStatus | null, string | null]>([
    ['not loaded yet', null, null],
    ['offline brain', status(), '17 left today'],
    ['offline brain ignores an AI limit', status({ ai_daily_limit: 10, ai_asked_today: 2 }), '17 left today'],
    ['AI brain without its own limit counts all questions', status({ brain: 'claude' }), '17 left today'],
    ['AI brain with its own limit', status({ brain: 'claude', ai_daily_limit: 10, ai_asked_today: 4 }), '6 AI answers left today'],
    ['AI answers not counted yet count as none', status({ brain: 'claude', ai_daily_limit: 10 }), '10 AI answers left today'],
    ['AI answers over the limit show zero', status({ brain: 'claude', ai_daily_limit: 2, ai_asked_today: 5 }), '0 AI answers left today'],
  ])('the allowance line: %s', (_name, given, expected) => {
    expect(leftTodayText(given)).toBe(expected);
  });
});

describe('the status after an answer', () => {
  const reply = (brain: CoreMessage['brain'], asked_today: number): CoreAskReply => ({
    conversation_id: 'c1',
    question: message({ id: 'q', role: 'user', brain: null }),
    answer: message({ id: 'a', brain }),
    asked_today,
  });

  test.each<[string, CoreStatus, CoreAskReply, number, number | undefined]>([
    ['a quick answer leaves the AI count alone', status({ ai_asked_today: 2 }), reply('rules', 4), 4, 2],
    ['an AI answer adds one', status({ ai_asked_today: 2 }), reply('claude', 4), 4, 3],
    ['an AI answer counts from zero when the count was absent', status(), reply('claude', 4), 4, 1],
    ['a quick answer keeps an absent AI count absent', status(), reply(null, 4), 4, undefined],
    ['the server count wins even when lower', status({ asked_today: 9 }), reply('rules', 1), 1, undefined],
  ])('%s', (_name, before, given, asked, aiAsked) => {
    const after = statusAfterAnswer(before, given);
    expect([after.asked_today, after.ai_asked_today]).toEqual([asked, aiAsked]);
    expect(after.daily_limit).toBe(before.daily_limit);
  });
});

describe('the line under an answer', () => {
  test.each<[string, Partial<CoreMessage>, RegExp]>([
    ['quick answer without sources', { brain: 'rules' }, /^\S.* · Quick answer$/],
    ['AI answer with sources', { brain: 'claude', sources: ['Calls', 'Drafts'] }, /^\S.* · From Calls, Drafts · AI brain$/],
    ['no brain says nothing about one', { brain: null, sources: ['Calls'] }, /^\S.* · From Calls$/],
  ])('%s', (_name, over, expected) => {
    expect(answerMeta(message(over))).toMatch(expected);
  });
});

describe('answer actions', () => {
  test.each<[string, boolean, boolean, boolean]>([
    ['open', false, false, false],
    ['open_approval', false, false, false],
    ['import', false, false, true],
    ['draft', false, false, true],
    ['import', true, false, false],
    ['draft', true, false, false],
    ['open', true, true, true],
    ['import', true, true, true],
  ])('%s with canOperate %s and busy %s is disabled: %s', (kind, canOperate, busy, disabled) => {
    expect(actionDisabled({ kind, label: kind }, canOperate, busy)).toBe(disabled);
  });
});

test.each<[string, boolean]>([
  ['ab', false],
  ['  ab  ', false],
  ['abc', true],
  [' a c ', true],
])('the note %j is long enough: %s', (text, usable) => {
  expect(isUsableNote(text)).toBe(usable);
});
