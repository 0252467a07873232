import { describe, expect, test } from 'vitest';
import type { Approval, Workflow } from '../api';
import { approvedText, draftedText, executedText, revokedText } from './actionTexts';
import { isMac, isTextField, readKey, type KeyContext, type KeyPress } from './keyboard';
import { rolesOf } from './roles';
import { countOfficeDrafts, waitingCount } from './sharedCounts';

const press = (key: string, mods: Partial<KeyPress> = {}): KeyPress => ({
  key,
  ctrlKey: false,
  metaKey: false,
  altKey: false,
  shiftKey: false,
  ...mods,
});
const context = (over: Partial<KeyContext> = {}): KeyContext => ({
  inTextField: false,
  overlayOpen: false,
  now: 10_000,
  gAt: null,
  ...over,
});

describe('readKey', () => {
  test.each([
    ['Ctrl+K', press('k', { ctrlKey: true }), context()],
    ['Cmd+K', press('k', { metaKey: true }), context()],
    ['Ctrl+Shift-less capital K', press('K', { ctrlKey: true }), context()],
    ['Ctrl+K in a text field', press('k', { ctrlKey: true }), context({ inTextField: true })],
    ['Ctrl+K with the command box open', press('k', { ctrlKey: true }), context({ overlayOpen: true })],
  ])('%s toggles the command box', (_name, key, ctx) => {
    expect(readKey(key, ctx)).toMatchObject({ action: { kind: 'toggle-command-box' }, preventDefault: true });
  });

  test.each([
    ['Ctrl+Alt+K', press('k', { ctrlKey: true, altKey: true })],
    ['Ctrl+Shift+K', press('K', { ctrlKey: true, shiftKey: true })],
  ])('%s is left to the browser', (_name, key) => {
    expect(readKey(key, context())).toEqual({ action: { kind: 'none' }, gAt: null, preventDefault: false });
  });

  test.each([
    ['in the page', context(), 'shortcuts'],
    ['in a text field', context({ inTextField: true }), 'none'],
    ['with a dialog open', context({ overlayOpen: true }), 'none'],
  ])('"?" %s: %s', (_name, ctx, kind) => {
    expect(readKey(press('?', { shiftKey: true }), ctx).action.kind).toBe(kind);
  });

  test.each([
    ['c', 1_499, { kind: 'go', page: 'calls' }, true],
    ['C', 200, { kind: 'go', page: 'calls' }, true],
    ['t', 100, { kind: 'go', page: 'today' }, true],
    ['a', 100, { kind: 'go', page: 'approve' }, true],
    ['y', 100, { kind: 'go', page: 'office' }, true],
    ['s', 100, { kind: 'go', page: 'settings' }, true],
    ['c', 1_500, { kind: 'none' }, false],
    ['x', 100, { kind: 'none' }, false],
  ])('"g" then %j after %i ms', (key, pause, action, prevented) => {
    const first = readKey(press('g'), context({ now: 1_000 }));
    expect(first.gAt).toBe(1_000);
    const second = readKey(press(key), context({ now: 1_000 + pause, gAt: first.gAt }));
    expect(second).toEqual({ action, gAt: null, preventDefault: prevented });
  });

  test('"g" then "x" forgets the "g", so a following "c" does nothing', () => {
    const afterX = readKey(press('x'), context({ now: 1_100, gAt: 1_000 }));
    expect(readKey(press('c'), context({ now: 1_200, gAt: afterX.gAt })).action.kind).toBe('none');
  });

  test('a section key without "g" does nothing', () => {
    expect(readKey(press('c'), context()).action.kind).toBe('none');
  });

  test.each([
    ['in a text field', context({ inTextField: true, now: 1_100, gAt: 1_000 })],
    ['with Ctrl held', context({ now: 1_100, gAt: 1_000 })],
  ])('"g" then "c" %s does not navigate', (name, ctx) => {
    const key = name === 'with Ctrl held' ? press('c', { ctrlKey: true }) : press('c');
    expect(readKey(key, ctx).action.kind).toBe('none');
  });
});

describe('isTextField', () => {
  const make = (html: string) => {
    const holder = document.createElement('div');
    holder.innerHTML = html;
    return holder.firstElementChild;
  };
  test.each([
    ['<input type="text">', true],
    ['<input>', true],
    ['<input type="search">', true],
    ['<input type="checkbox">', false],
    ['<textarea></textarea>', true],
    ['<select></select>', true],
    ['<div contenteditable="true"></div>', true],
    ['<button>Go</button>', false],
    ['<a href="#calls">Calls</a>', false],
  ])('%s: %s', (html, expected) => {
    expect(isTextField(make(html))).toBe(expected);
  });
});

test.each([
  [{ platform: 'MacIntel' }, true],
  [{ platform: 'iPhone' }, true],
  [{ platform: '', userAgent: 'Mozilla/5.0 (iPad; CPU OS 17_0)' }, true],
  [{ platform: 'Linux x86_64', userAgent: 'Macintosh' }, false],
  [{ platform: 'Win32' }, false],
])('isMac(%j) is %s', (nav, expected) => {
  expect(isMac(nav)).toBe(expected);
});

test.each([
  ['admin', true, true, true],
  ['approver', false, true, true],
  ['operator', false, false, true],
  ['viewer', false, false, false],
  [null, false, false, false],
])('role %j: admin %s, decides %s, operates %s', (role, isAdmin, canDecide, canOperate) => {
  expect(rolesOf(role)).toEqual({ isAdmin, canDecide, canOperate });
});

describe('the waiting count', () => {
  const approval = (status: string) => ({ id: status, status }) as Approval;

  test('two pending approvals and three office drafts make 5', () => {
    const approvals = [approval('pending'), approval('approved'), approval('pending'), approval('rejected')];
    const drafts = countOfficeDrafts([
      { status: 'draft' },
      { status: 'writing' },
      { status: 'draft' },
      { status: 'approved' },
      { status: 'draft' },
    ]);
    expect(waitingCount(approvals, drafts)).toBe(5);
  });
});

describe('action texts', () => {
  test('drafting names the number of drafts and the workflow summary', () => {
    const workflow = {
      id: 'w1',
      state: 'waiting_for_tesh',
      step_counts: { pending: 1 },
      steps: [{ id: 's1' }],
    } as unknown as Workflow;
    expect(draftedText(workflow)).toBe(
      'Asked the office for 1 draft. Your team is writing drafts (1 being written). Nothing is sent.',
    );
    expect(draftedText({ ...workflow, state: 'completed_no_candidates', step_counts: {}, steps: [] })).toBe(
      'Asked the office for 0 drafts. Nothing needed a draft. Nothing is sent.',
    );
  });

  test.each([
    [
      { action: { kind: 'start_quen_campaign', campaign_name: 'Winter check-ins' } },
      'Approved starting Winter check-ins. Nothing starts until someone presses Run.',
    ],
    [{ draft: { contact_name: 'Mere Tane' } }, 'Approved the follow-up to Mere Tane. Not sent.'],
    [{ draft: { contact_name: '' } }, 'Approved the follow-up to the caller. Not sent.'],
  ])('approving %j reads %j', (approval, text) => {
    expect(approvedText(approval as unknown as Approval)).toBe(text);
  });

  test.each([
    [{ execution: { mode: 'live', status: 'started', error: null } }, 'Calling started.'],
    [{ execution: { mode: 'live', status: 'failed', error: 'The number is blocked' } }, 'Calling did not start: The number is blocked.'],
    [{ execution: { mode: 'live', status: 'failed', error: null } }, 'Calling did not start: no reason given.'],
    [{ execution: { mode: 'test_outbox', status: 'done', error: null } }, 'Done inside ZAVO ONE. Nothing was sent.'],
    [{}, 'Done inside ZAVO ONE. Nothing was sent.'],
  ])('running gives %j → %j', (reply, text) => {
    expect(executedText(reply as never)).toBe(text);
  });

  test.each([
    ['quen', 'Phone revoked. ZAVO ONE will not use it until reactivated.'],
    ['tesh', 'Office revoked. ZAVO ONE will not use it until reactivated.'],
  ] as const)('revoking %s', (provider, text) => {
    expect(revokedText(provider)).toBe(text);
  });
});
