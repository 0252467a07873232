import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, test, vi } from 'vitest';
import { api, ApiError, type PushKind } from '../../api';
import { isDesktopShell } from '../../auth/shell';
import { NotificationsPanel } from './NotificationsPanel';
import type { PushManagerLike, PushPlatform, PushSubscriptionLike } from './pushSupport';

vi.mock('../../api', async (original) => ({
  ...(await original<typeof import('../../api')>()),
  api: { push: vi.fn(), pushSubscribe: vi.fn(), pushUnsubscribe: vi.fn(), pushTest: vi.fn() },
}));
vi.mock('../../auth/shell', async (original) => ({
  ...(await original<typeof import('../../auth/shell')>()),
  isDesktopShell: vi.fn(),
}));

const PUBLIC_KEY = 'BAEC-_8';
const PUBLIC_KEY_BYTES = [0x04, 0x01, 0x02, 0xfb, 0xff];
const ENDPOINT = 'https://push.example.test/send/abc';
const KEYS = { p256dh: 'BPub', auth: 'AuthSecret' };

const SHELL_SENTENCE = 'Notifications go to your phone. Open ZAVO ONE on your phone and turn them on in Settings there.';
const OFFER_SENTENCE =
  "A notification on this phone when something needs your OK, or a caller wants a call back. It never shows a customer's name.";
const UNSUPPORTED_SENTENCE =
  "This browser can't show notifications. On iPhone, add ZAVO ONE to your Home Screen first (Share, then Add to Home Screen), open it from there, and turn them on here.";
const BLOCKED_SENTENCE =
  "Notifications are blocked for ZAVO ONE. Allow them in this browser's settings, then try again.";

function fakeSubscription(): PushSubscriptionLike & { unsubscribe: ReturnType<typeof vi.fn> } {
  return {
    endpoint: ENDPOINT,
    toJSON: () => ({ endpoint: ENDPOINT, keys: KEYS }),
    unsubscribe: vi.fn(async () => true),
  };
}

interface FakePush extends PushPlatform {
  manager: PushManagerLike & { subscribe: ReturnType<typeof vi.fn>; getSubscription: ReturnType<typeof vi.fn> };
  requestPermission: ReturnType<typeof vi.fn<() => Promise<NotificationPermission>>>;
  readyManager: ReturnType<typeof vi.fn<() => Promise<PushManagerLike>>>;
}

/** A browser with a registered worker whose push manager holds `held`, or nothing. */
function fakePush(held: PushSubscriptionLike | null, supported = true): FakePush {
  const created = fakeSubscription();
  const manager = { getSubscription: vi.fn(async () => held), subscribe: vi.fn(async () => created) };
  return {
    manager,
    supported: () => supported,
    requestPermission: vi.fn(async () => 'granted' as NotificationPermission),
    registeredManager: async () => manager,
    readyManager: vi.fn(async () => manager),
  };
}

function deferred<T>() {
  let reject: (reason: unknown) => void = () => undefined;
  const promise = new Promise<T>((_resolve, onReject) => {
    reject = onReject;
  });
  return { promise, reject };
}

beforeEach(() => {
  vi.mocked(isDesktopShell).mockReset().mockReturnValue(false);
  vi.mocked(api.push).mockReset().mockResolvedValue({ available: true, public_key: PUBLIC_KEY });
  vi.mocked(api.pushSubscribe).mockReset().mockResolvedValue({});
  vi.mocked(api.pushUnsubscribe).mockReset().mockResolvedValue({});
  vi.mocked(api.pushTest).mockReset();
});

const panel = async () => {
  await waitFor(() => expect(document.querySelector('.settings-notify-panel')).not.toBeNull());
  return document.querySelector('.settings-notify-panel') as HTMLElement;
};
const kindBoxes = () => screen.getAllByRole('checkbox') as HTMLInputElement[];

describe('NotificationsPanel: what it shows', () => {
  test('inside the desktop shell only the phone sentence, with nothing to press', async () => {
    vi.mocked(isDesktopShell).mockReturnValue(true);
    const push = fakePush(fakeSubscription());
    render(<NotificationsPanel push={push} />);
    const shown = await panel();
    expect(shown).toHaveTextContent(SHELL_SENTENCE, { normalizeWhitespace: true });
    expect(shown.textContent).toBe(SHELL_SENTENCE);
    expect(within(shown).queryByRole('button')).toBeNull();
    expect(within(shown).queryByRole('checkbox')).toBeNull();
    expect(push.manager.getSubscription).not.toHaveBeenCalled();
  });

  test('with a subscription: on, both kinds ticked in order, a test and a way to turn off', async () => {
    render(<NotificationsPanel push={fakePush(fakeSubscription())} />);
    const shown = await screen.findByText('On for this phone.');
    expect(shown.tagName).toBe('STRONG');
    expect(shown.parentElement).toHaveTextContent('On for this phone. Tell me when:');
    expect(kindBoxes().map((box) => [box.closest('label')?.textContent, box.checked])).toEqual([
      ['Something needs your OK', true],
      ['A caller wants a call back', true],
    ]);
    expect(screen.getAllByRole('button').map((button) => button.textContent)).toEqual(['Send a test', 'Turn off']);
    expect(screen.queryByText(OFFER_SENTENCE)).toBeNull();
  });

  test.each<[string, (push: FakePush) => void]>([
    ['no subscription', () => undefined],
    ['a failed look-up', (push) => push.manager.getSubscription.mockRejectedValue(new Error('no access'))],
    ['no registered worker', (push) => (push.registeredManager = async () => null)],
  ])('with %s: the offer and a primary Turn on button', async (_name, arrange) => {
    const push = fakePush(null);
    arrange(push);
    render(<NotificationsPanel push={push} />);
    const button = await screen.findByRole('button', { name: 'Turn on notifications' });
    expect(button).toHaveClass('primary');
    expect(screen.getByText(OFFER_SENTENCE)).toBeInTheDocument();
    expect(screen.queryByRole('checkbox')).toBeNull();
    expect(screen.getAllByRole('button')).toHaveLength(1);
  });

  test('a browser without push gets the Home Screen sentence and nothing to press', async () => {
    const push = fakePush(null, false);
    render(<NotificationsPanel push={push} />);
    const shown = await panel();
    expect(shown.textContent).toBe(UNSUPPORTED_SENTENCE);
    expect(within(shown).queryByRole('button')).toBeNull();
    expect(push.manager.getSubscription).not.toHaveBeenCalled();
  });

  test.each<[string, () => void]>([
    ['the server has no push', () => vi.mocked(api.push).mockResolvedValue({ available: false, public_key: '' })],
    ['the push state cannot be read', () => vi.mocked(api.push).mockRejectedValue(new ApiError(500, 'Down.'))],
  ])('nothing at all when %s', async (_name, arrange) => {
    arrange();
    const { container } = render(<NotificationsPanel push={fakePush(fakeSubscription())} />);
    await waitFor(() => expect(api.push).toHaveBeenCalled());
    await Promise.resolve();
    expect(container).toBeEmptyDOMElement();
  });
});

describe('NotificationsPanel: turning on', () => {
  test('asks permission, subscribes with the decoded key, sends endpoint, keys and kinds, then shows the kinds', async () => {
    const user = userEvent.setup();
    const push = fakePush(null);
    render(<NotificationsPanel push={push} />);
    await user.click(await screen.findByRole('button', { name: 'Turn on notifications' }));

    expect(await screen.findByRole('status')).toHaveTextContent('Notifications are on for this phone.');
    expect(push.requestPermission).toHaveBeenCalledTimes(1);
    expect(push.readyManager).toHaveBeenCalledTimes(1);
    expect(push.manager.subscribe).toHaveBeenCalledTimes(1);
    const options = push.manager.subscribe.mock.calls[0][0] as PushSubscriptionOptionsInit;
    expect(options.userVisibleOnly).toBe(true);
    expect([...(options.applicationServerKey as Uint8Array)]).toEqual(PUBLIC_KEY_BYTES);
    expect(api.pushSubscribe).toHaveBeenCalledWith({ endpoint: ENDPOINT, keys: KEYS, kinds: ['approvals', 'callbacks'] });
    expect(screen.getByText('On for this phone.')).toBeInTheDocument();
    expect(screen.queryByRole('alert')).toBeNull();
  });

  test('a server without a key subscribes with an empty key', async () => {
    const user = userEvent.setup();
    vi.mocked(api.push).mockResolvedValue({ available: true } as never);
    const push = fakePush(null);
    render(<NotificationsPanel push={push} />);
    await user.click(await screen.findByRole('button', { name: 'Turn on notifications' }));
    await screen.findByRole('status');
    const options = push.manager.subscribe.mock.calls[0][0] as PushSubscriptionOptionsInit;
    expect([...(options.applicationServerKey as Uint8Array)]).toEqual([]);
  });

  test.each<NotificationPermission>(['denied', 'default'])(
    'permission %s: the blocked sentence, and nothing is subscribed',
    async (permission) => {
      const user = userEvent.setup();
      const push = fakePush(null);
      push.requestPermission.mockResolvedValue(permission);
      render(<NotificationsPanel push={push} />);
      await user.click(await screen.findByRole('button', { name: 'Turn on notifications' }));

      expect(await screen.findByRole('alert')).toHaveTextContent(BLOCKED_SENTENCE);
      expect(push.readyManager).not.toHaveBeenCalled();
      expect(push.manager.subscribe).not.toHaveBeenCalled();
      expect(api.pushSubscribe).not.toHaveBeenCalled();
      expect(screen.queryByRole('status')).toBeNull();
      expect(screen.getByRole('button', { name: 'Turn on notifications' })).toBeEnabled();
    },
  );

  test('a server refusal shows its message and leaves the offer in place', async () => {
    const user = userEvent.setup();
    vi.mocked(api.pushSubscribe).mockRejectedValue(new ApiError(400, 'That subscription is not valid.'));
    render(<NotificationsPanel push={fakePush(null)} />);
    await user.click(await screen.findByRole('button', { name: 'Turn on notifications' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('That subscription is not valid.');
    expect(screen.getByRole('button', { name: 'Turn on notifications' })).toBeEnabled();
    expect(screen.queryByText('On for this phone.')).toBeNull();
  });

  test.each<[string, (push: FakePush) => void, string]>([
    [
      'no worker is registered (its readiness would never come)',
      (push) => {
        push.registeredManager = async () => null;
        push.readyManager.mockReturnValue(new Promise(() => undefined));
      },
      "Notifications can't start on this page yet. Reload it, then try again.",
    ],
    [
      'the browser refuses in its own words',
      (push) => push.manager.subscribe.mockRejectedValue(new DOMException('Registration failed - permission denied', 'NotAllowedError')),
      BLOCKED_SENTENCE,
    ],
  ])('%s: our sentence, and the button works again', async (_name, arrange, sentence) => {
    const user = userEvent.setup();
    const push = fakePush(null);
    arrange(push);
    render(<NotificationsPanel push={push} />);
    await user.click(await screen.findByRole('button', { name: 'Turn on notifications' }));
    expect(await screen.findByRole('alert')).toHaveTextContent(sentence);
    expect(screen.queryByText(/Registration failed/)).toBeNull();
    expect(api.pushSubscribe).not.toHaveBeenCalled();
    expect(screen.getByRole('button', { name: 'Turn on notifications' })).toBeEnabled();
  });
});

describe('NotificationsPanel: with a subscription', () => {
  test('unticking and ticking kinds sends the whole subscription again each time, kinds in their order', async () => {
    const user = userEvent.setup();
    render(<NotificationsPanel push={fakePush(fakeSubscription())} />);
    await screen.findByText('On for this phone.');
    const steps: [string, PushKind[], boolean[]][] = [
      ['Something needs your OK', ['callbacks'], [false, true]],
      ['A caller wants a call back', [], [false, false]],
      ['Something needs your OK', ['approvals'], [true, false]],
      ['A caller wants a call back', ['approvals', 'callbacks'], [true, true]],
    ];
    for (const [label, kinds, ticked] of steps) {
      vi.mocked(api.pushSubscribe).mockClear();
      await user.click(screen.getByRole('checkbox', { name: label }));
      expect(await screen.findByRole('status')).toHaveTextContent('Saved.');
      expect(api.pushSubscribe).toHaveBeenCalledTimes(1);
      expect(api.pushSubscribe).toHaveBeenCalledWith({ endpoint: ENDPOINT, keys: KEYS, kinds });
      expect(kindBoxes().map((box) => box.checked)).toEqual(ticked);
    }
  });

  test('while a kind is saved the boxes and buttons wait; a refused change is put back', async () => {
    const user = userEvent.setup();
    const pending = deferred<never>();
    vi.mocked(api.pushSubscribe).mockReturnValueOnce(pending.promise);
    render(<NotificationsPanel push={fakePush(fakeSubscription())} />);
    await screen.findByText('On for this phone.');
    await user.click(screen.getByRole('checkbox', { name: 'A caller wants a call back' }));
    expect(kindBoxes().map((box) => box.checked)).toEqual([true, false]);
    for (const box of kindBoxes()) expect(box).toBeDisabled();
    for (const button of screen.getAllByRole('button')) expect(button).toBeDisabled();

    pending.reject(new ApiError(500, 'Could not save that.'));
    expect(await screen.findByRole('alert')).toHaveTextContent('Could not save that.');
    expect(kindBoxes().map((box) => box.checked)).toEqual([true, true]);
    expect(screen.queryByRole('status')).toBeNull();
    for (const box of kindBoxes()) expect(box).toBeEnabled();
  });

  test.each<[string, boolean, string]>([
    ['sent', true, 'Sent. It should arrive in a few seconds.'],
    ['not sent', false, "It couldn't be sent. Try turning notifications off and on again."],
  ])('a test that is %s says so', async (_name, sent, sentence) => {
    const user = userEvent.setup();
    vi.mocked(api.pushTest).mockResolvedValue({ sent });
    render(<NotificationsPanel push={fakePush(fakeSubscription())} />);
    await user.click(await screen.findByRole('button', { name: 'Send a test' }));
    expect(await screen.findByRole('status')).toHaveTextContent(sentence);
    expect(api.pushTest).toHaveBeenCalledWith(ENDPOINT);
  });

  test.each<[string, () => Promise<boolean>]>([
    ['the browser lets go', async () => true],
    ['the browser fails to let go', () => Promise.reject(new Error('already gone'))],
  ])('turning off tells the server, then the browser; %s', async (_name, unsubscribe) => {
    const user = userEvent.setup();
    const held = fakeSubscription();
    held.unsubscribe.mockImplementation(unsubscribe);
    render(<NotificationsPanel push={fakePush(held)} />);
    await user.click(await screen.findByRole('button', { name: 'Turn off' }));

    expect(await screen.findByRole('status')).toHaveTextContent('Notifications are off for this phone.');
    expect(api.pushUnsubscribe).toHaveBeenCalledWith(ENDPOINT);
    expect(held.unsubscribe).toHaveBeenCalledTimes(1);
    expect(vi.mocked(api.pushUnsubscribe).mock.invocationCallOrder[0]).toBeLessThan(
      held.unsubscribe.mock.invocationCallOrder[0],
    );
    expect(screen.getByRole('button', { name: 'Turn on notifications' })).toBeInTheDocument();
    expect(screen.queryByRole('alert')).toBeNull();
  });

  test('a server that refuses to turn off keeps the subscription, and the next action clears the message', async () => {
    const user = userEvent.setup();
    const held = fakeSubscription();
    vi.mocked(api.pushUnsubscribe).mockRejectedValueOnce(new ApiError(503, 'The server is busy.'));
    vi.mocked(api.pushTest).mockResolvedValue({ sent: true });
    render(<NotificationsPanel push={fakePush(held)} />);
    await user.click(await screen.findByRole('button', { name: 'Turn off' }));

    expect(await screen.findByRole('alert')).toHaveTextContent('The server is busy.');
    expect(held.unsubscribe).not.toHaveBeenCalled();
    expect(screen.getByText('On for this phone.')).toBeInTheDocument();

    await user.click(screen.getByRole('button', { name: 'Send a test' }));
    await screen.findByRole('status');
    expect(screen.queryByRole('alert')).toBeNull();
  });
});
