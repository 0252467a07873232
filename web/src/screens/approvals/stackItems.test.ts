import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { api, type PostCardRecord } from '../../api';
import { officeDraft, pendingApproval } from './fixtures';
import { formatTotal, itemFromApproval, itemFromDraft, OPEN_DRAFT_KEY, RUNS_LATER, stackItems } from './stackItems';

vi.mock('../../api', async (original) => ({
  ...(await original<typeof import('../../api')>()),
  api: {
    officeApprove: vi.fn(async () => ({})),
    officeReject: vi.fn(async () => ({})),
    approve: vi.fn(async () => ({})),
    reject: vi.fn(async () => ({})),
  },
}));

const mocked = vi.mocked(api);
const noOpen = () => undefined;

const CARD: PostCardRecord = {
  platform: 'facebook',
  width: 1080,
  height: 1080,
  background: '#14532D',
  accent: '#C6F24E',
  heading_font: 'Fraunces',
  headline: 'Hot water sorted',
  logo: false,
};

beforeEach(() => {
  for (const method of Object.values(mocked)) vi.mocked(method).mockReset();
});

describe('the order of the stack', () => {
  const drafts = [
    officeDraft({ id: 'd1' }),
    officeDraft({ id: 'd2', status: 'writing' }),
    officeDraft({ id: 'd3' }),
    officeDraft({ id: 'd4', status: 'approved' }),
    officeDraft({ id: 'd5', status: 'rejected' }),
  ];
  const approvals = [
    pendingApproval({ id: 'a1' }),
    pendingApproval({ id: 'a2', status: 'approved' }),
    pendingApproval({ id: 'a3' }),
    pendingApproval({ id: 'a4', status: 'expired' }),
  ];
  const keys = (hidden: string[]) =>
    stackItems({ drafts, approvals, hidden: new Set(hidden), onOpenApproval: noOpen }).map((item) => item.key);

  test('waiting drafts newest first, then pending approvals in the frame order', () => {
    expect(keys([])).toEqual(['office:d3', 'office:d1', 'approval:a1', 'approval:a3']);
  });

  test('hidden items are left out wherever they sit', () => {
    expect(keys(['office:d3', 'approval:a1', 'office:d4'])).toEqual(['office:d1', 'approval:a3']);
  });

  test("the reply's list keeps its own order", () => {
    keys([]);
    expect(drafts.map((draft) => draft.id)).toEqual(['d1', 'd2', 'd3', 'd4', 'd5']);
  });
});

describe('an office draft as a card', () => {
  test.each([
    ['quote', 'Q-0007', 'Quote Q-0007', '$1,234.56 incl GST'],
    ['invoice', 'INV-0012', 'Invoice INV-0012', '$1,234.56 incl GST'],
    ['email', 'E-3', 'Email E-3', null],
    ['post', 'P-1', 'Social post P-1', null],
    ['summary', 'W-9', 'Weekly summary W-9', null],
    ['design', 'D-2', 'Design D-2', null],
    ['letter', 'L-4', 'Draft L-4', null],
    ['constructor', 'X-1', 'Draft X-1', null],
    ['email', '', 'Email', null],
  ])('a %s numbered "%s" is labelled "%s" with amount %s', (kind, number, label, amount) => {
    const item = itemFromDraft(officeDraft({ kind, number, total_cents: 123456 }));
    expect({ label: item.label, amount: item.amount }).toEqual({ label, amount });
  });

  test.each([
    [123456, '$1,234.56'],
    [0, '$0.00'],
    [5, '$0.05'],
    [1990, '$19.90'],
    [100000000, '$1,000,000.00'],
  ])('%i cents are written %s', (cents, written) => {
    expect(formatTotal(cents)).toBe(written);
  });

  test.each([
    ['hold', 'Mentions a price the quote does not have.', 'Mentions a price the quote does not have.'],
    ['hold', '', 'The safety check wants a person to look first.'],
    ['allow', 'Fine.', null],
    ['replace', 'Swapped a word.', null],
  ])('a safety verdict "%s" with reason "%s" holds it as %s', (verdict, reason, held) => {
    expect(itemFromDraft(officeDraft({ safety: { verdict, reason, checked_by: 'rules' } })).held).toBe(held);
  });

  test('carries who, title and body from the draft', () => {
    const item = itemFromDraft(officeDraft({ id: 'd9' }));
    expect(item).toMatchObject({
      key: 'office:d9',
      who: 'Mere Tane',
      title: 'Replacing the hot water cylinder',
      body: 'Kia ora Mere,\nHere is the quote we talked about.',
    });
  });

  test.each([
    ['post', CARD, CARD, null],
    ['post', undefined, null, null],
    ['email', CARD, null, null],
    ['design', undefined, null, 'd1'],
  ])('a %s shows picture card %o and design %s', (kind, card, shownCard, designId) => {
    const item = itemFromDraft(officeDraft({ kind, card }));
    expect({ card: item.card, designId: item.designId }).toEqual({ card: shownCard, designId });
  });

  test.each([true, false])('approving and rejecting send its id (keepalive %s)', async (keepalive) => {
    const item = itemFromDraft(officeDraft({ id: 'd7', content_digest: 'digest-7' }));
    await item.approve(keepalive);
    await item.reject(keepalive);
    expect(mocked.officeApprove).toHaveBeenCalledWith('d7', 'digest-7', keepalive);
    expect(mocked.officeReject).toHaveBeenCalledWith('d7', keepalive);
    expect(mocked.approve).not.toHaveBeenCalled();
  });
});

describe('editing an office draft', () => {
  afterEach(() => {
    vi.restoreAllMocks();
    sessionStorage.clear();
    window.location.hash = '';
  });

  test('leaves the id for the Office screen and goes there', () => {
    itemFromDraft(officeDraft({ id: 'd7' })).edit();
    expect(sessionStorage.getItem(OPEN_DRAFT_KEY)).toBe('d7');
    expect(window.location.hash).toBe('#office');
  });

  test('still goes to Office when the storage refuses', () => {
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('Full', 'QuotaExceededError');
    });
    itemFromDraft(officeDraft({ id: 'd7' })).edit();
    expect(window.location.hash).toBe('#office');
  });
});

describe('a pending approval as a card', () => {
  test.each([
    [
      'a follow-up draft',
      pendingApproval(),
      {
        label: 'Follow-up after a call',
        who: 'Sam Lee',
        title: 'Call back about the leak',
        body: 'Hi Sam, we can come at 3pm today.',
      },
    ],
    [
      'a sales call campaign',
      pendingApproval({
        draft: undefined,
        requested_by: 'Mere Tawhiri',
        action: { kind: 'start_quen_campaign', campaign_name: 'Winter heat pump', goal: 'Book checks', daily_limit: 20 },
      }),
      {
        label: 'Start a sales call campaign',
        who: 'Winter heat pump',
        title: 'Your receptionist phones the people on the list.',
        body: '',
        facts: [
          { term: 'What it is for', text: 'Book checks' },
          { term: 'How many calls', text: 'Up to 20 a day, from the campaign list' },
          { term: 'Asked by', text: 'Mere Tawhiri' },
          { term: 'When it starts', text: RUNS_LATER },
        ],
      },
    ],
    [
      'office work without an objective',
      pendingApproval({
        draft: undefined,
        action: { kind: 'start_tesh_mission', mission_title: 'Tidy the books', objective: '', task_count: 1 },
      }),
      {
        label: 'Start office work',
        who: 'Tidy the books',
        title: 'Your team starts working, which uses AI and may contact people through connected apps.',
        body: '',
        facts: [
          { term: 'What it is for', text: 'No objective written.', missing: true },
          { term: 'How much work', text: '1 task, each done by a member of your team' },
          { term: 'Asked by', text: 'system' },
          { term: 'When it starts', text: RUNS_LATER },
        ],
      },
    ],
    [
      'an active Red Team test',
      pendingApproval({
        draft: undefined,
        action: {
          kind: 'request_redteam_scan',
          target_value: 'shop.example.nz',
          engagement_name: 'Spring check-up',
          test_type: 'active_default_credentials',
          active: true,
        },
      }),
      {
        label: 'Run a Red Team test',
        who: 'shop.example.nz',
        title: 'Red Team tests the target, then shows findings with fixes.',
        body: '',
        facts: [
          { term: 'Which test', text: 'Default logins (active)', detail: 'Active: it sends real traffic to the target.' },
          { term: 'Asked by', text: 'system', detail: 'In the engagement Spring check-up' },
          { term: 'When it starts', text: RUNS_LATER },
        ],
      },
    ],
    [
      'nothing to show',
      pendingApproval({ draft: undefined }),
      { label: 'Needs your OK', who: '', title: 'An action', body: '', facts: [] },
    ],
  ])('%s', (_name, approval, shown) => {
    const item = itemFromApproval(approval, noOpen);
    expect(item).toMatchObject({ ...shown, key: `approval:${approval.id}`, amount: null, held: null, card: null, designId: null });
  });

  test('approving sends the action digest, rejecting the id, and editing opens it for review', async () => {
    const onOpenApproval = vi.fn();
    const item = itemFromApproval(pendingApproval({ id: 'a5', action_digest: 'digest-5' }), onOpenApproval);
    await item.approve(true);
    await item.reject(false);
    item.edit();
    expect(mocked.approve).toHaveBeenCalledWith('a5', 'digest-5', true);
    expect(mocked.reject).toHaveBeenCalledWith('a5', false);
    expect(onOpenApproval).toHaveBeenCalledWith('a5');
    expect(mocked.officeApprove).not.toHaveBeenCalled();
  });
});
