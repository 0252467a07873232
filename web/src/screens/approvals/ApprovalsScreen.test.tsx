import { act, fireEvent, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, test, vi } from 'vitest';
import { api, ApiError, type OfficeDraft } from '../../api';
import { ApprovalsScreen, type ApprovalsScreenProps } from './ApprovalsScreen';
import { officeDraft, pendingApproval } from './fixtures';
import { removePointerCapture, stubPointerCapture, swipe } from './swipeTesting';
import { SETTLE_MS } from './useSettled';

vi.mock('../../api', async (original) => ({
  ...(await original<typeof import('../../api')>()),
  api: {
    officeDrafts: vi.fn(),
    // Each decision succeeds unless a test says otherwise.
    officeApprove: vi.fn(async () => ({})),
    officeReject: vi.fn(async () => ({})),
    approve: vi.fn(async () => ({})),
    reject: vi.fn(async () => ({})),
    design: vi.fn(),
    photoUrl: vi.fn(),
    logoUrl: vi.fn(),
  },
}));

const mocked = vi.mocked(api);

// Listed oldest first, as the server does: the stack shows the email, then the quote, then the approval.
const QUOTE = officeDraft({ id: 'd1', kind: 'quote', number: 'Q-1', customer_name: 'Mere Tane', content_digest: 'dig-1' });
const EMAIL = officeDraft({ id: 'd2', kind: 'email', number: 'E-2', customer_name: 'Hemi Walker', content_digest: 'dig-2' });
const FOLLOW_UP = pendingApproval({ id: 'a1', action_digest: 'dig-a1' });
const HELD = officeDraft({
  id: 'd3',
  kind: 'email',
  number: 'E-3',
  customer_name: 'Ana Ruru',
  safety: { verdict: 'hold', reason: '', checked_by: 'rules' },
});

// The frame owns the office drafts; a test sets what it hands the screen.
let served: OfficeDraft[] | null = [];
function serveDrafts(drafts: OfficeDraft[] | null = [QUOTE, EMAIL]) {
  served = drafts;
}

async function flushReplies() {
  for (let turn = 0; turn < 5; turn += 1) await Promise.resolve();
}
/** Lets the replies already given reach the screen, inside act so every update is flushed. */
const settle = () => act(flushReplies);
/** Moves the clock on, then lets the replies of whatever was sent reach the screen. */
const wait = (ms: number) =>
  act(async () => {
    vi.advanceTimersByTime(ms);
    await flushReplies();
  });

async function openScreen(over: Partial<ApprovalsScreenProps> = {}) {
  const props: ApprovalsScreenProps = {
    approvals: [FOLLOW_UP],
    drafts: served,
    canDecide: true,
    onOpenApproval: vi.fn(),
    onChanged: vi.fn(),
    ...over,
  };
  const view = render(<ApprovalsScreen {...props} />);
  await settle();
  // The first card's buttons take presses once it has settled.
  await wait(SETTLE_MS);
  return { props, ...view };
}

const topCard = () => screen.getByRole('article');
const click = (name: string) => fireEvent.click(screen.getByRole('button', { name }));
/** The status region that holds the Undo button, or null while nothing is pending. */
const undoBar = () => screen.queryByRole('button', { name: 'Undo' })?.closest('[role="status"]') ?? null;

beforeAll(() => {
  stubPointerCapture();
});

afterAll(removePointerCapture);

beforeEach(() => {
  vi.useFakeTimers();
  for (const method of Object.values(mocked)) vi.mocked(method).mockReset();
  serveDrafts();
});

afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe('opening the stack', () => {
  test('shows a placeholder until the drafts arrive, then the newest draft on top and the count', async () => {
    serveDrafts(null);
    const { props, rerender } = await openScreen();
    expect(screen.getByText('Opening your approvals')).toBeInTheDocument();
    expect(screen.queryByRole('article')).not.toBeInTheDocument();
    rerender(<ApprovalsScreen {...props} drafts={[QUOTE, EMAIL]} />);
    expect(screen.queryByText('Opening your approvals')).not.toBeInTheDocument();
    // The frame loads the drafts for every page; the stack never asks for them itself.
    expect(mocked.officeDrafts).not.toHaveBeenCalled();
    expect(topCard()).toHaveAccessibleName('Email E-2, Hemi Walker');
    expect(screen.getAllByRole('article')).toHaveLength(1);
    expect(screen.getByText('3 waiting')).toHaveAttribute('aria-live', 'polite');
  });

  test('with no drafts the approvals still show', async () => {
    serveDrafts([]);
    await openScreen();
    expect(topCard()).toHaveAccessibleName('Follow-up after a call, Sam Lee');
    expect(screen.getByText('1 waiting')).toBeInTheDocument();
  });

  test('with nothing waiting the panel says all is caught up', async () => {
    serveDrafts([officeDraft({ status: 'approved' })]);
    await openScreen({ approvals: [pendingApproval({ status: 'rejected' })] });
    expect(screen.getByRole('heading', { name: 'All caught up' })).toBeInTheDocument();
    expect(
      screen.getByText('Nothing is waiting for your OK. Quotes, posts, designs and follow-ups show here as your team makes them.'),
    ).toBeInTheDocument();
    expect(screen.getByText('0 waiting')).toBeInTheDocument();
  });

  test('newer drafts from the frame replace the stack', async () => {
    const { props, rerender } = await openScreen();
    rerender(<ApprovalsScreen {...props} drafts={[QUOTE]} />);
    expect(topCard()).toHaveAccessibleName('Quote Q-1, Mere Tane');
    expect(screen.getByText('2 waiting')).toBeInTheDocument();
  });
});

describe('deciding with the buttons', () => {
  test('Approve hides the card at once and sends exactly one request after five seconds', async () => {
    const { props } = await openScreen();
    click('Approve');
    expect(topCard()).toHaveAccessibleName('Quote Q-1, Mere Tane');
    expect(screen.getByText('2 waiting')).toBeInTheDocument();
    expect(undoBar()).toHaveTextContent('Approved Email E-2.');
    expect(undoBar()).toHaveAttribute('role', 'status');
    await wait(4999);
    expect(mocked.officeApprove).not.toHaveBeenCalled();
    await wait(1);
    expect(mocked.officeApprove).toHaveBeenCalledExactlyOnceWith('d2', 'dig-2', false);
    expect(undoBar()).toBeNull();
    expect(props.onChanged).toHaveBeenCalledOnce();
    await wait(20_000);
    expect(mocked.officeApprove).toHaveBeenCalledOnce();
  });

  test('Reject on an approval sends the rejection for its id', async () => {
    serveDrafts([]);
    await openScreen();
    click('Reject');
    expect(undoBar()).toHaveTextContent('Rejected Follow-up after a call.');
    await wait(5000);
    expect(mocked.reject).toHaveBeenCalledExactlyOnceWith('a1', false);
    expect(mocked.approve).not.toHaveBeenCalled();
  });

  test('Undo sends nothing and brings the same card back on top', async () => {
    await openScreen();
    click('Approve');
    await wait(3000);
    click('Undo');
    expect(topCard()).toHaveAccessibleName('Email E-2, Hemi Walker');
    expect(screen.getByText('3 waiting')).toBeInTheDocument();
    expect(undoBar()).toBeNull();
    await wait(20_000);
    expect(mocked.officeApprove).not.toHaveBeenCalled();
    expect(mocked.officeReject).not.toHaveBeenCalled();
  });

  test('a second decision sends the first at once and starts its own five seconds', async () => {
    await openScreen();
    click('Approve');
    await wait(2000);
    click('Reject');
    expect(mocked.officeApprove).toHaveBeenCalledExactlyOnceWith('d2', 'dig-2', false);
    expect(mocked.officeReject).not.toHaveBeenCalled();
    expect(undoBar()).toHaveTextContent('Rejected Quote Q-1.');
    await wait(4999);
    expect(mocked.officeReject).not.toHaveBeenCalled();
    await wait(1);
    expect(mocked.officeReject).toHaveBeenCalledExactlyOnceWith('d1', false);
    expect(mocked.officeApprove).toHaveBeenCalledOnce();
  });

  test('Edit on an approval opens it for review', async () => {
    serveDrafts([]);
    const { props } = await openScreen();
    click('Edit');
    expect(props.onOpenApproval).toHaveBeenCalledExactlyOnceWith('a1');
    expect(undoBar()).toBeNull();
  });

  test('a decided item stays out even when a reload still lists it', async () => {
    const { props, rerender } = await openScreen();
    click('Approve');
    await wait(5000);
    rerender(<ApprovalsScreen {...props} drafts={[QUOTE, EMAIL]} />);
    expect(topCard()).toHaveAccessibleName('Quote Q-1, Mere Tane');
    expect(screen.getByText('2 waiting')).toBeInTheDocument();
  });
});

describe('a pending decision leaves early', () => {
  test('when the screen closes, without keepalive', async () => {
    const { unmount } = await openScreen();
    click('Approve');
    unmount();
    expect(mocked.officeApprove).toHaveBeenCalledExactlyOnceWith('d2', 'dig-2', false);
    await wait(20_000);
    expect(mocked.officeApprove).toHaveBeenCalledOnce();
  });

  const hideDocument = () => {
    vi.spyOn(document, 'visibilityState', 'get').mockReturnValue('hidden');
    document.dispatchEvent(new Event('visibilitychange'));
  };
  const hidePage = () => window.dispatchEvent(new Event('pagehide'));

  test.each([
    ['the page is hidden', hideDocument],
    ['the page is unloaded', hidePage],
  ])('when %s, with keepalive, and never a second time', async (_name, leave) => {
    const { unmount } = await openScreen();
    click('Reject');
    act(leave);
    expect(mocked.officeReject).toHaveBeenCalledExactlyOnceWith('d2', true);
    expect(undoBar()).toBeNull();
    await wait(20_000);
    act(leave);
    unmount();
    expect(mocked.officeReject).toHaveBeenCalledOnce();
  });

  test('not when the page becomes visible again', async () => {
    await openScreen();
    click('Approve');
    act(() => {
      document.dispatchEvent(new Event('visibilitychange'));
    });
    expect(mocked.officeApprove).not.toHaveBeenCalled();
    expect(undoBar()).toHaveTextContent('Approved Email E-2.');
  });

  test('nothing is sent when nothing is pending', async () => {
    const { unmount } = await openScreen();
    act(() => {
      window.dispatchEvent(new Event('pagehide'));
    });
    unmount();
    for (const method of [mocked.officeApprove, mocked.officeReject, mocked.approve, mocked.reject]) {
      expect(method).not.toHaveBeenCalled();
    }
  });
});

describe('when sending fails', () => {
  test('a conflict tells so, reloads the lists and keeps the item out', async () => {
    mocked.officeApprove.mockRejectedValue(new ApiError(409, 'Conflict.'));
    const { props } = await openScreen();
    click('Approve');
    await wait(5000);
    expect(screen.getByRole('status')).toHaveTextContent(
      'Email E-2 was already decided or changed somewhere else, so this list is now up to date.',
    );
    expect(props.onChanged).toHaveBeenCalledOnce();
    expect(topCard()).toHaveAccessibleName('Quote Q-1, Mere Tane');
  });

  test('a conflict on the last card shows in the empty panel', async () => {
    serveDrafts([]);
    mocked.reject.mockRejectedValue(new ApiError(409, 'Conflict.'));
    await openScreen();
    click('Reject');
    await wait(5000);
    const panel = screen.getByRole('heading', { name: 'All caught up' }).parentElement as HTMLElement;
    expect(panel).toHaveTextContent(
      'Follow-up after a call was already decided or changed somewhere else, so this list is now up to date.',
    );
  });

  test.each([
    ['Approve', 'officeApprove', new ApiError(500, 'The server is down.'), 'Email E-2 was not approved: The server is down.'],
    ['Reject', 'officeReject', new ApiError(0, 'No connection.'), 'Email E-2 was not rejected: No connection.'],
    ['Approve', 'officeApprove', new TypeError('Failed to fetch'), 'Email E-2 was not approved: Failed to fetch'],
  ] as const)('%s failing brings the card back with the reason', async (button, method, error, message) => {
    mocked[method].mockRejectedValue(error);
    const { props } = await openScreen();
    click(button);
    await wait(5000);
    expect(topCard()).toHaveAccessibleName('Email E-2, Hemi Walker');
    expect(within(topCard()).getByRole('status')).toHaveTextContent(message);
    expect(screen.getByText('3 waiting')).toBeInTheDocument();
    expect(props.onChanged).not.toHaveBeenCalled();
  });

  test('a later success clears the message', async () => {
    mocked.officeApprove.mockRejectedValueOnce(new ApiError(500, 'The server is down.'));
    await openScreen();
    click('Approve');
    await wait(5000);
    // The card that came back settles before it takes a press.
    await wait(SETTLE_MS);
    click('Approve');
    await wait(5000);
    expect(mocked.officeApprove).toHaveBeenCalledTimes(2);
    expect(screen.queryByText(/was not approved/)).not.toBeInTheDocument();
  });
});

describe('a held draft', () => {
  test('cannot be approved by button or swipe, but can be rejected by swipe', async () => {
    serveDrafts([HELD]);
    await openScreen({ approvals: [] });
    expect(screen.getByRole('alert')).toHaveTextContent(
      'Held by the safety check: The safety check wants a person to look first. Edit the words, then approve.',
    );
    expect(screen.getByRole('button', { name: 'Approve' })).toBeDisabled();
    swipe(topCard(), 300);
    expect(screen.getByRole('status')).toHaveTextContent("It can't be approved until the words are changed.");
    expect(undoBar()).toBeNull();
    swipe(topCard(), -300);
    expect(undoBar()).toHaveTextContent('Rejected Email E-3.');
    await wait(5000);
    expect(mocked.officeReject).toHaveBeenCalledExactlyOnceWith('d3', false);
    expect(mocked.officeApprove).not.toHaveBeenCalled();
  });
});

describe('swiping the top card', () => {
  test.each([
    [300, 'Approved Email E-2.'],
    [-300, 'Rejected Email E-2.'],
  ])('a %i px swipe decides it like the button', async (distance, undoText) => {
    await openScreen();
    swipe(topCard(), distance);
    expect(undoBar()).toHaveTextContent(undoText);
    expect(topCard()).toHaveAccessibleName('Quote Q-1, Mere Tane');
  });
});

describe('after a decision', () => {
  test.each([
    ['the Approve button', () => click('Approve')],
    ['a swipe', () => swipe(topCard(), 300)],
  ])('by %s, focus goes to Undo', async (_name, decide) => {
    await openScreen();
    decide();
    expect(screen.getByRole('button', { name: 'Undo' })).toHaveFocus();
  });

  test.each([
    ['Undo is pressed, to the card that came back', async () => click('Undo'), 'Email E-2, Hemi Walker'],
    ['the decision is sent, to the next card', () => wait(5000), 'Quote Q-1, Mere Tane'],
  ])('when %s, focus goes from the undo bar', async (_name, leave, name) => {
    await openScreen();
    click('Approve');
    await leave();
    expect(screen.getByRole('article', { name })).toHaveFocus();
  });

  test('when the last decision is sent, focus goes to the empty stack', async () => {
    serveDrafts([]);
    await openScreen();
    click('Reject');
    await wait(5000);
    expect(screen.getByRole('heading', { name: 'All caught up' })).toHaveFocus();
  });

  test('focus that has moved elsewhere stays there when the undo bar goes', async () => {
    await openScreen();
    click('Approve');
    screen.getByRole('button', { name: 'Edit' }).focus();
    await wait(5000);
    expect(screen.getByRole('button', { name: 'Edit' })).toHaveFocus();
  });

  test('a double press of Enter decides one card, and the second press lands on Undo', async () => {
    const user = userEvent.setup({ advanceTimers: (ms) => vi.advanceTimersByTime(ms) });
    await openScreen();
    screen.getByRole('button', { name: 'Approve' }).focus();
    await user.keyboard('{Enter}');
    await wait(150);
    await user.keyboard('{Enter}');
    await wait(20_000);
    expect(mocked.officeApprove).not.toHaveBeenCalled();
    expect(topCard()).toHaveAccessibleName('Email E-2, Hemi Walker');
  });

  test("the next card's buttons ignore presses until it has settled", async () => {
    const { props } = await openScreen();
    click('Approve');
    const approve = screen.getByRole('button', { name: 'Approve' });
    expect(approve).toHaveAttribute('aria-disabled', 'true');
    for (const name of ['Approve', 'Reject', 'Edit']) click(name);
    expect(undoBar()).toHaveTextContent('Approved Email E-2.');
    expect(props.onOpenApproval).not.toHaveBeenCalled();
    expect(window.location.hash).toBe('');
    await wait(SETTLE_MS - 1);
    click('Approve');
    expect(undoBar()).toHaveTextContent('Approved Email E-2.');
    await wait(1);
    expect(approve).not.toHaveAttribute('aria-disabled');
    click('Approve');
    expect(undoBar()).toHaveTextContent('Approved Quote Q-1.');
  });
});

describe('an approved follow-up', () => {
  afterEach(() => {
    Reflect.deleteProperty(navigator, 'clipboard');
  });

  const handOff = () => screen.queryByRole('region', { name: /^Send the follow-up to / });

  test('once sent, offers its words to copy and send from the own app, until closed', async () => {
    serveDrafts([]);
    const writeText = vi.fn(async () => undefined);
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    await openScreen({
      approvals: [pendingApproval({ draft: { ...FOLLOW_UP.draft!, contact_phone: '021 555 0199' } })],
    });
    click('Approve');
    expect(handOff()).toBeNull();
    await wait(5000);
    const panel = handOff()!;
    expect(panel).toHaveAccessibleName('Send the follow-up to Sam Lee yourself');
    expect(panel).toHaveTextContent('ZAVO ONE does not send it');
    expect(within(panel).getByRole('link', { name: 'Open in your messages app' })).toHaveAttribute(
      'href',
      'sms:0215550199?body=Hi%20Sam%2C%20we%20can%20come%20at%203pm%20today.',
    );
    fireEvent.click(within(panel).getByRole('button', { name: 'Copy the message' }));
    await settle();
    expect(writeText).toHaveBeenCalledExactlyOnceWith('Hi Sam, we can come at 3pm today.');
    fireEvent.click(within(panel).getByRole('button', { name: 'Close' }));
    expect(handOff()).toBeNull();
    expect(screen.getByRole('heading', { name: 'All caught up' })).toHaveFocus();
  });

  test.each([
    ['rejected', 'Reject', undefined],
    ['not approved after all', 'Approve', new ApiError(500, 'The server is down.')],
    ['undone', 'Undo', undefined],
  ] as const)('is not offered when the follow-up was %s', async (_name, button, failure) => {
    serveDrafts([]);
    if (failure) mocked.approve.mockRejectedValue(failure);
    await openScreen();
    if (button === 'Undo') click('Approve');
    click(button);
    await wait(5000);
    expect(handOff()).toBeNull();
  });

  test('is not offered for an office draft', async () => {
    await openScreen();
    click('Approve');
    await wait(5000);
    expect(mocked.officeApprove).toHaveBeenCalledOnce();
    expect(handOff()).toBeNull();
  });
});

describe('someone who may not decide', () => {
  test('reads the cards with no decision buttons, and a swipe does nothing', async () => {
    await openScreen({ canDecide: false });
    expect(topCard()).toHaveAccessibleName('Email E-2, Hemi Walker');
    expect(screen.getByText('An approver decides. You can still read each one.')).toBeInTheDocument();
    expect(screen.queryAllByRole('button', { name: /^(Approve|Reject|Edit|Undo)$/ })).toEqual([]);
    swipe(topCard(), 300);
    expect(undoBar()).toBeNull();
    expect(topCard()).toHaveAccessibleName('Email E-2, Hemi Walker');
    await wait(20_000);
    expect(mocked.officeApprove).not.toHaveBeenCalled();
  });

  test('steps through every card with the keyboard, one at a time, and stops at both ends', async () => {
    const user = userEvent.setup({ advanceTimers: (ms) => vi.advanceTimersByTime(ms) });
    await openScreen({ canDecide: false });
    const steps = screen.getByRole('navigation', { name: 'Move through the waiting items' });
    const previous = within(steps).getByRole('button', { name: 'Previous' });
    const next = within(steps).getByRole('button', { name: 'Next' });
    const seen = () => [topCard().getAttribute('aria-label'), steps.textContent];
    expect(seen()).toEqual(['Email E-2, Hemi Walker', 'Previous1 of 3Next']);
    expect(previous).toHaveAttribute('aria-disabled', 'true');

    await user.tab();
    expect(screen.getByRole('region', { name: 'The words of Email E-2' })).toHaveFocus();
    await user.tab();
    expect(previous).toHaveFocus();
    await user.tab();
    expect(next).toHaveFocus();
    await user.keyboard('{Enter}');
    expect(seen()).toEqual(['Quote Q-1, Mere Tane', 'Previous2 of 3Next']);
    await user.keyboard('{Enter}{Enter}');
    expect(seen()).toEqual(['Follow-up after a call, Sam Lee', 'Previous3 of 3Next']);
    expect(next).toHaveAttribute('aria-disabled', 'true');
    expect(next).toHaveFocus();
    await user.click(previous);
    expect(seen()).toEqual(['Quote Q-1, Mere Tane', 'Previous2 of 3Next']);
  });

  test('a stack that shrinks under the reader keeps a card in view', async () => {
    const { rerender, props } = await openScreen({ canDecide: false });
    fireEvent.click(screen.getByRole('button', { name: 'Next' }));
    fireEvent.click(screen.getByRole('button', { name: 'Next' }));
    rerender(<ApprovalsScreen {...props} approvals={[]} />);
    expect(topCard()).toHaveAccessibleName('Quote Q-1, Mere Tane');
    expect(screen.getByText('2 of 2')).toBeInTheDocument();
  });

  test('with one card there is nothing to step through', async () => {
    serveDrafts([]);
    await openScreen({ canDecide: false });
    expect(screen.queryByRole('navigation')).toBeNull();
  });
});
