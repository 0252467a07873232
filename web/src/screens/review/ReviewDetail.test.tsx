import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, test, vi } from 'vitest';
import type { Approval, ApprovalExecution } from '../../api';
import { approval as approvalOf } from '../../frame/fixtures';
import { formatDateTime } from '../../shared/format';
import { decidedLine } from './DecisionBar';
import { ReviewDetail, type ReviewDetailProps } from './ReviewDetail';
import {
  APPROVED,
  CALL_TIME,
  CAMPAIGN,
  DECIDED_TIME,
  draft,
  execution,
  followUp,
  MISSION,
  request,
  RUN_TIME,
  SCAN,
} from './reviewFixtures';

const CALLED = formatDateTime(CALL_TIME);
const RAN = formatDateTime(RUN_TIME);
const LIVE = ['start_quen_campaign'];
/** Approved, then run inside ZAVO ONE. */
const RUN_INSIDE: Partial<Approval> = { ...APPROVED, status: 'consumed', execution: execution() };
const runLive = (over: Partial<ApprovalExecution>): Partial<Approval> => ({
  ...APPROVED,
  execution: execution({ mode: 'live', ...over }),
});
const TEAM_REQUEST = { outcome: 'callback', source_timestamp: CALL_TIME, external_id: '1001', tesh: { request_id: 'req-7' } };

function renderDetail(approval: Approval, over: Partial<ReviewDetailProps> = {}) {
  const props: ReviewDetailProps = {
    approval,
    liveActions: [],
    canDecide: true,
    busy: false,
    executionMode: 'test_outbox',
    onApprove: vi.fn(),
    onReject: vi.fn(),
    onExecute: vi.fn(),
    ...over,
  };
  const view = render(<ReviewDetail {...props} />);
  return { props, ...view };
}

/** What the detail says, piece by piece; each why-box entry is its term and its lines. */
function readDetail() {
  const article = screen.getByRole('article');
  const ran = article.querySelector('.review-ran');
  return {
    label: article.getAttribute('aria-label'),
    badges: [...(article.querySelector('.review-detail-head')?.children ?? [])].map((badge) => badge.textContent),
    heading: within(article).getByRole('heading', { level: 2 }).textContent,
    to: article.querySelector('.review-to')?.textContent,
    why: within(article)
      .getAllByRole('term')
      .map((term) => [
        term.textContent,
        [...(term.nextElementSibling?.querySelectorAll('p, li') ?? [])].map((line) => line.textContent),
      ]),
    ran: ran ? { text: ran.textContent, className: ran.className } : null,
  };
}

const WHAT_HAPPENS_CAMPAIGN = 'Your receptionist phones the people on the list.';
const STAYS_INSIDE_CAMPAIGN = 'For now, running this records it inside ZAVO ONE only. No one is called.';

describe('the detail of each kind', () => {
  test.each<[string, Approval, string[], object]>([
    [
      'a waiting text follow-up from a team request',
      approvalOf({ id: 'f1', draft: draft({ source_refs: TEAM_REQUEST }) }),
      [],
      {
        label: 'Draft: Booking the cylinder repair',
        badges: ['Not sent', 'Waiting for you', 'Hot', 'Text message'],
        heading: 'Booking the cylinder repair',
        to: 'To Mere Tane, about leaking hot water cylinder',
        why: [
          ['From the call', [`Wants a call back, ${CALLED}`, 'Wants someone out this afternoon.', 'Call 1001']],
          ['Why it matters', ['Asked for a call back today', 'Water is leaking']],
          ['Written by', ['Tama, office assistant', 'Request req-7', 'Confidence 88%']],
        ],
        ran: null,
      },
    ],
    [
      'a run e-mail follow-up to someone no longer followed up',
      approvalOf({
        id: 'f2',
        ...RUN_INSIDE,
        draft: draft({ channel: 'email', contact_name: '', need: '', call_summary: '', priority: undefined, confidence: 0.5 }),
      }),
      [],
      {
        badges: ['Not sent', 'Done, not sent', 'No follow-up', 'Email'],
        to: 'To the caller',
        why: [
          ['From the call', [`Wants a call back, ${CALLED}`, 'Call 1001']],
          ['Why it matters', ['This contact should no longer be followed up.']],
          ['Written by', ['Tama, office assistant', 'Confidence 50%']],
        ],
        ran: { text: `Done inside ZAVO ONE by Aroha, ${RAN}. Nothing was sent.`, className: 'review-ran' },
      },
    ],
    [
      'a waiting campaign without live calling',
      request('c1', CAMPAIGN),
      [],
      {
        label: 'Start campaign: Winter heat pumps',
        badges: ['Not started', 'Waiting for you', 'Sales call campaign'],
        heading: 'Start “Winter heat pumps”',
        to: 'Asked by Aroha',
        why: [
          ['What it is for', ['Book winter services']],
          ['How many calls', ['Up to 40 a day, from the campaign list']],
          ['What happens', [WHAT_HAPPENS_CAMPAIGN, STAYS_INSIDE_CAMPAIGN]],
        ],
        ran: null,
      },
    ],
    [
      'a waiting campaign without a goal while live calling is on',
      request('c2', { ...CAMPAIGN, goal: '' }),
      LIVE,
      {
        why: [
          ['What it is for', ['No goal written.']],
          ['How many calls', ['Up to 40 a day, from the campaign list']],
          ['What happens', [WHAT_HAPPENS_CAMPAIGN, 'Live calling is on: running this starts calling for real.']],
        ],
      },
    ],
    [
      'a campaign run inside ZAVO ONE',
      request('c3', CAMPAIGN, RUN_INSIDE),
      [],
      {
        badges: ['Not started', 'Done, not sent', 'Sales call campaign'],
        ran: { text: `Done inside ZAVO ONE by Aroha, ${RAN}. No one was called.`, className: 'review-ran' },
      },
    ],
    [
      'a campaign that really started calling',
      request('c4', CAMPAIGN, runLive({ status: 'started' })),
      LIVE,
      {
        badges: ['Calling', 'Ran for real', 'Sales call campaign'],
        ran: { text: `Calling started. Run by Aroha, ${RAN}. Stop it any time from Campaigns.`, className: 'review-ran' },
      },
    ],
    [
      'a live campaign that failed with a reason',
      request('c5', CAMPAIGN, runLive({ status: 'failed', error: 'The list is empty' })),
      LIVE,
      {
        badges: ['Not started', 'Ran for real', 'Sales call campaign'],
        ran: {
          text: 'Calling did not start: The list is empty. Ask to start it again when that is fixed.',
          className: 'review-ran bad',
        },
      },
    ],
    [
      'a live campaign that failed without a reason',
      request('c6', CAMPAIGN, runLive({ status: 'failed', error: null })),
      LIVE,
      {
        ran: {
          text: 'Calling did not start: no reason given. Ask to start it again when that is fixed.',
          className: 'review-ran bad',
        },
      },
    ],
    [
      'a live campaign that ended some other way',
      request('c7', CAMPAIGN, runLive({ status: 'queued' })),
      LIVE,
      { ran: { text: 'Calling did not start. Check the campaign in Campaigns.', className: 'review-ran bad' } },
    ],
    [
      'a waiting mission',
      request('m1', MISSION),
      [],
      {
        label: 'Start mission: Tidy the quotes',
        badges: ['Not started', 'Waiting for you', 'Office work'],
        heading: 'Start “Tidy the quotes”',
        to: 'Asked by Aroha',
        why: [
          ['What it is for', ['Send every open quote a reminder']],
          ['How much work', ['3 tasks, each done by a member of your team']],
          [
            'What happens',
            [
              'Your team starts working, which uses AI and may contact people through connected apps.',
              'For now, running this records it inside ZAVO ONE only. Nothing starts.',
            ],
          ],
        ],
        ran: null,
      },
    ],
    [
      'a run one-task mission without an objective',
      request('m2', { ...MISSION, objective: '', task_count: 1 }, RUN_INSIDE),
      [],
      {
        badges: ['Not started', 'Done, not sent', 'Office work'],
        why: [
          ['What it is for', ['No objective written.']],
          ['How much work', ['1 task, each done by a member of your team']],
          ['What happens', expect.any(Array)],
        ],
        ran: { text: `Done inside ZAVO ONE by Aroha, ${RAN}. Nothing was started.`, className: 'review-ran' },
      },
    ],
    [
      'a waiting passive Red Team test',
      request('s1', SCAN),
      [],
      {
        label: 'Red Team test: kowhai.example',
        badges: ['Not run', 'Waiting for you', 'Beta', 'Red Team test'],
        heading: 'Test kowhai.example',
        to: 'Asked by Aroha, in the engagement Spring check',
        why: [
          ['Which test', ['TLS and certificates', 'Passive: it only reads what is public.']],
          [
            'Checked before asking',
            ['The engagement is active and in its dates, ownership of the target is verified, and the test is allowed.'],
          ],
          [
            'What happens',
            [
              'Red Team tests the target, then shows findings with fixes.',
              'For now, running this records it inside ZAVO ONE only. Nothing is scanned.',
            ],
          ],
        ],
        ran: null,
      },
    ],
    [
      'a run active Red Team test',
      request('s2', { ...SCAN, test_type: 'active_default_credentials', active: true }, RUN_INSIDE),
      [],
      {
        badges: ['Not run', 'Done, not sent', 'Beta', 'Red Team test'],
        why: [
          ['Which test', ['Default logins (active)', 'Active: it sends real traffic to the target.']],
          expect.any(Array),
          expect.any(Array),
        ],
        ran: { text: `Done inside ZAVO ONE by Aroha, ${RAN}. Nothing was scanned.`, className: 'review-ran' },
      },
    ],
  ])('%s', (_name, approval, liveActions, expected) => {
    renderDetail(approval, { liveActions });
    expect(readDetail()).toMatchObject(expected);
  });

  test('a follow-up shows its message as written', () => {
    const { container } = renderDetail(approvalOf({ draft: draft() }));
    expect(container.querySelector('.review-message')?.textContent).toBe(draft().content);
  });

  test('an approval with neither request nor draft shows nothing', () => {
    const { container } = renderDetail(approvalOf());
    expect(container).toBeEmptyDOMElement();
  });
});

describe('deciding', () => {
  const KINDS: [string, Approval][] = [
    ['a follow-up', followUp('f1', 80)],
    ['a campaign', request('c1', CAMPAIGN)],
    ['a mission', request('m1', MISSION)],
    ['a Red Team test', request('s1', SCAN)],
  ];

  test.each(KINDS)('Approve and Reject on %s hand the approval to the frame', async (_name, approval) => {
    const { props } = renderDetail(approval);
    await userEvent.click(screen.getByRole('button', { name: 'Approve' }));
    await userEvent.click(screen.getByRole('button', { name: 'Reject' }));
    expect(props.onApprove).toHaveBeenCalledWith(approval);
    expect(props.onReject).toHaveBeenCalledWith(approval);
    expect(screen.getByText('Approving records your decision. Nothing runs until someone presses Run.')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: /Run|Start calling/ })).not.toBeInTheDocument();
  });

  test.each([
    ['someone who may not decide', { canDecide: false }, 'Only an approver or admin can decide.'],
    ['a busy frame', { busy: true }, 'Approving records your decision. Nothing runs until someone presses Run.'],
  ])('for %s both buttons are off', (_name, over, line) => {
    renderDetail(followUp('f1', 80), over);
    expect(screen.getByRole('button', { name: 'Approve' })).toBeDisabled();
    expect(screen.getByRole('button', { name: 'Reject' })).toBeDisabled();
    expect(screen.getByText(line)).toBeInTheDocument();
  });

  test('a follow-up shows the keys to those who may decide, and only there', () => {
    const { container, unmount } = renderDetail(followUp('f1', 80));
    expect(container.querySelector('.review-hint')?.textContent).toBe('A approve R reject J K move');
    expect([...(container.querySelectorAll('.review-hint kbd'))].map((key) => key.textContent)).toEqual(['A', 'R', 'J', 'K']);
    unmount();
    for (const [approval, over] of [
      [followUp('f1', 80), { canDecide: false }],
      [request('c1', CAMPAIGN), {}],
    ] as const) {
      const view = renderDetail(approval, over);
      expect(view.container.querySelector('.review-hint')).toBeNull();
      view.unmount();
    }
  });
});

describe('running', () => {
  const RUNNABLE: [string, Approval][] = [
    ['a follow-up', followUp('f1', 80, APPROVED)],
    ['a campaign without live calling', request('c1', CAMPAIGN, APPROVED)],
    ['a mission', request('m1', MISSION, APPROVED)],
    ['a Red Team test', request('s1', SCAN, APPROVED)],
  ];

  test.each(RUNNABLE)('%s approved and not run yet can be run inside ZAVO ONE', async (_name, approval) => {
    const { props } = renderDetail(approval);
    await userEvent.click(screen.getByRole('button', { name: 'Run inside ZAVO ONE' }));
    expect(props.onExecute).toHaveBeenCalledWith(approval);
    expect(
      screen.getByText('Runs once, after every rule is checked again. It stays inside ZAVO ONE: nothing is sent.'),
    ).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Approve' })).not.toBeInTheDocument();
  });

  test.each(RUNNABLE)('%s cannot be run while running is turned off on the server', (_name, approval) => {
    renderDetail(approval, { executionMode: 'disabled' });
    expect(screen.getByRole('button', { name: 'Run inside ZAVO ONE' })).toBeDisabled();
    expect(screen.getByText('Running approved actions is turned off on this server.')).toBeInTheDocument();
  });

  test.each([
    ['someone who may not decide', { canDecide: false }],
    ['a busy frame', { busy: true }],
    ['no run action', { onExecute: undefined }],
  ])('Run is off for %s', (_name, over) => {
    renderDetail(followUp('f1', 80, APPROVED), over);
    expect(screen.getByRole('button', { name: 'Run inside ZAVO ONE' })).toBeDisabled();
  });

  test('a live campaign starts calling even while running inside ZAVO ONE is turned off', async () => {
    const approval = request('c1', CAMPAIGN, APPROVED);
    const { props } = renderDetail(approval, { liveActions: LIVE, executionMode: 'disabled' });
    await userEvent.click(screen.getByRole('button', { name: 'Start calling now' }));
    expect(props.onExecute).toHaveBeenCalledWith(approval);
    expect(
      screen.getByText('Runs once. ZAVO ONE checks the campaign again first; if it changed, ask again.'),
    ).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Run inside ZAVO ONE' })).not.toBeInTheDocument();
  });

  test.each([
    ['someone who may not decide', { canDecide: false }],
    ['a busy frame', { busy: true }],
    ['no run action', { onExecute: undefined }],
  ])('Start calling now is off for %s', (_name, over) => {
    renderDetail(request('c1', CAMPAIGN, APPROVED), { liveActions: LIVE, ...over });
    expect(screen.getByRole('button', { name: 'Start calling now' })).toBeDisabled();
  });

  test('nothing is run twice: an approval that carries a run offers no button to run or decide', () => {
    renderDetail(followUp('f1', 80, { ...APPROVED, execution: execution() }));
    expect(screen.queryByRole('button', { name: /Run|Start calling|Approve|Reject/ })).not.toBeInTheDocument();
  });

  test.each<[string, Approval, string[], boolean]>([
    ['a waiting live campaign', request('c1', CAMPAIGN), LIVE, true],
    ['an approved live campaign', request('c1', CAMPAIGN, APPROVED), LIVE, true],
    ['a live campaign already run', request('c1', CAMPAIGN, runLive({ status: 'started' })), LIVE, false],
    ['a rejected live campaign', request('c1', CAMPAIGN, { ...APPROVED, status: 'rejected' }), LIVE, false],
    ['a waiting campaign without live calling', request('c1', CAMPAIGN), [], false],
  ])('%s warns that calls really start: %s', (_name, approval, liveActions, warns) => {
    renderDetail(approval, { liveActions });
    const warning = screen.queryByRole('note');
    expect(warning !== null).toBe(warns);
    if (warning) {
      expect(warning).toHaveClass('review-live-warning');
      expect(warning).toHaveTextContent(
        'Calls will really start. Your receptionist phones up to 40 people a day from this list, under its own rules: only people who agreed to be called, never anyone on the do-not-call list, and only in calling hours.',
      );
    }
  });
});

describe('sending an approved follow-up on', () => {
  const handOff = () => screen.queryByRole('region', { name: /^Send the follow-up to / });

  test.each<[string, boolean, Partial<Approval>]>([
    ['waiting', false, {}],
    ['approved', true, APPROVED],
    ['run inside ZAVO ONE', true, RUN_INSIDE],
    ['rejected', false, { ...APPROVED, status: 'rejected' }],
    ['expired', false, { status: 'expired' }],
  ])('a follow-up %s: offered %s', (_name, offered, over) => {
    renderDetail(followUp('f1', 80, over));
    expect(handOff() !== null).toBe(offered);
  });

  test('opens the words in the e-mail app when the call left an address', () => {
    const approval = approvalOf({ ...APPROVED, draft: draft({ channel: 'email', contact_email: 'mere@kowhai.example' }) });
    renderDetail(approval);
    expect(within(handOff()!).getByRole('link', { name: 'Open in your e-mail app' })).toHaveAttribute(
      'href',
      expect.stringMatching(/^mailto:mere@kowhai\.example\?subject=Booking%20the%20cylinder%20repair&body=Kia%20ora/),
    );
  });

  test('is never offered for a request to start work', () => {
    renderDetail(request('c1', CAMPAIGN, APPROVED));
    expect(handOff()).toBeNull();
  });
});

describe('who decided', () => {
  const at = formatDateTime(DECIDED_TIME);

  test.each<[string, Partial<Approval>, string | null]>([
    ['approved', APPROVED, `Approved by Aroha, ${at}`],
    [
      'run, shown as approved',
      { ...APPROVED, status: 'consumed', decision_reason: 'Looks right' },
      `Approved by Aroha, ${at}. Reason: Looks right`,
    ],
    [
      'rejected without a time',
      { status: 'rejected', decided_by: 'Hemi', decision_reason: 'Wrong person' },
      'Rejected by Hemi. Reason: Wrong person',
    ],
    ['expired by the server', { status: 'expired' }, null],
    ['still waiting', { decided_by: 'Aroha' }, null],
  ])('%s', (_name, over, line) => {
    expect(decidedLine({ ...followUp('f1', 80), ...over })).toBe(line);
  });

  test('a run approval’s line starts with "Approved by" under its detail', () => {
    const { container } = renderDetail(request('m1', MISSION, RUN_INSIDE));
    expect(container.querySelector('.review-decided')?.textContent).toMatch(/^Approved by Aroha/);
  });
});
