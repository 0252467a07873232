import { describe, expect, test, vi } from 'vitest';
import {
  currentSubscription,
  decodeBase64Url,
  pushSupported,
  subscribeThisBrowser,
  type PushManagerLike,
  type PushPlatform,
} from './pushSupport';

describe('decodeBase64Url', () => {
  test.each<[string, string | null | undefined, number[]]>([
    ['a whole group needs no padding', 'AQID', [1, 2, 3]],
    ['two bytes need one =', 'AQI', [1, 2]],
    ['one byte needs two =', 'AQ', [1]],
    ['padding already there is kept', 'AQ==', [1]],
    ['- and _ stand for + and /', '-_-_', [0xfb, 0xff, 0xbf]],
    ['- and _ in a padded tail', 'A-_', [0x03, 0xef]],
    ['several groups', 'AAECAwQFBgc', [0, 1, 2, 3, 4, 5, 6, 7]],
    ['an empty key', '', []],
    ['a missing key', undefined, []],
    ['a null key', null, []],
  ])('%s', (_name, text, bytes) => {
    const decoded = decodeBase64Url(text);
    expect(decoded).toBeInstanceOf(Uint8Array);
    expect([...decoded]).toEqual(bytes);
  });

  test('a 65-byte server key decodes to its 65 bytes', () => {
    const key = Uint8Array.from({ length: 65 }, (_, index) => (index * 37 + 4) % 256);
    const standard = btoa(String.fromCharCode(...key));
    const urlSafe = standard.replaceAll('+', '-').replaceAll('/', '_').replace(/=+$/, '');
    expect(urlSafe).not.toContain('=');
    expect([...decodeBase64Url(urlSafe)]).toEqual([...key]);
  });

  test('text that is not base64url is refused', () => {
    expect(() => decodeBase64Url('A')).toThrow();
    expect(() => decodeBase64Url('AB$D')).toThrow();
  });
});

describe('pushSupported', () => {
  const everything = () => ({ navigator: { serviceWorker: {} }, PushManager: {}, Notification: {} });
  test.each<[string, (globals: Record<string, unknown> & { navigator: Record<string, unknown> }) => void, boolean]>([
    ['a worker, a push manager and notifications', () => undefined, true],
    ['no service worker', (globals) => delete globals.navigator.serviceWorker, false],
    ['no push manager', (globals) => delete globals.PushManager, false],
    ['no notifications', (globals) => delete globals.Notification, false],
  ])('%s', (_name, remove, expected) => {
    const globals = everything();
    remove(globals);
    expect(pushSupported(globals)).toBe(expected);
  });
});

describe('currentSubscription', () => {
  const subscription = { endpoint: 'https://push.test/1', toJSON: () => ({}), unsubscribe: async () => true };
  const platform = (registeredManager: PushPlatform['registeredManager']): PushPlatform => ({
    supported: () => true,
    requestPermission: async () => 'granted',
    registeredManager,
    readyManager: () => Promise.reject(new Error('not used')),
  });

  test.each<[string, PushPlatform['registeredManager'], string | null]>([
    [
      'the registered worker holds one',
      async () => ({ getSubscription: async () => subscription, subscribe: async () => subscription }),
      'https://push.test/1',
    ],
    ['the registered worker holds none', async () => ({ getSubscription: async () => null, subscribe: async () => subscription }), null],
    ['no worker is registered', async () => null, null],
    ['the registration cannot be read', () => Promise.reject(new Error('blocked')), null],
    [
      'the push manager fails',
      async () => ({ getSubscription: () => Promise.reject(new Error('gone')), subscribe: async () => subscription }),
      null,
    ],
  ])('%s', async (_name, registeredManager, endpoint) => {
    expect((await currentSubscription(platform(registeredManager)))?.endpoint ?? null).toBe(endpoint);
  });
});

describe('subscribeThisBrowser', () => {
  const BLOCKED = "Notifications are blocked for ZAVO ONE. Allow them in this browser's settings, then try again.";
  const NO_WORKER = "Notifications can't start on this page yet. Reload it, then try again.";
  const REFUSED = "This browser couldn't turn notifications on. Try again, or use another browser.";
  const created = { endpoint: 'https://push.test/new', toJSON: () => ({}), unsubscribe: async () => true };
  const never = () => new Promise<never>(() => undefined);

  /** A browser with a registered, running worker, changed by `change`. */
  function browser(change: (platform: PushPlatform, manager: PushManagerLike) => void = () => undefined) {
    const manager: PushManagerLike = { getSubscription: async () => null, subscribe: vi.fn(async () => created) };
    const platform: PushPlatform = {
      supported: () => true,
      requestPermission: async () => 'granted',
      registeredManager: async () => manager,
      readyManager: async () => manager,
    };
    change(platform, manager);
    return { platform, manager };
  }

  test('subscribes the running worker, for messages the person sees, under the decoded key', async () => {
    const { platform, manager } = browser();
    await expect(subscribeThisBrowser(platform, 'AQID')).resolves.toBe(created);
    expect(manager.subscribe).toHaveBeenCalledWith({ userVisibleOnly: true, applicationServerKey: new Uint8Array([1, 2, 3]) });
  });

  test.each<[string, (platform: PushPlatform, manager: PushManagerLike) => void, string]>([
    // The worker's `ready` never settles in these two: the look-up must answer first.
    ['no worker is registered', (platform) => ((platform.registeredManager = async () => null), (platform.readyManager = never)), NO_WORKER],
    [
      'the registration cannot be read',
      (platform) => ((platform.registeredManager = () => Promise.reject(new Error('SecurityError'))), (platform.readyManager = never)),
      NO_WORKER,
    ],
    ['permission is refused', (platform) => (platform.requestPermission = async () => 'denied'), BLOCKED],
    ['the question is dismissed', (platform) => (platform.requestPermission = async () => 'default'), BLOCKED],
    [
      'the browser cannot ask',
      (platform) => (platform.requestPermission = () => Promise.reject(new TypeError('Illegal invocation'))),
      REFUSED,
    ],
    [
      'the push service refuses this site',
      (_platform, manager) =>
        (manager.subscribe = () => Promise.reject(new DOMException('Registration failed - permission denied', 'NotAllowedError'))),
      BLOCKED,
    ],
    [
      'the push service is out of reach',
      (_platform, manager) =>
        (manager.subscribe = () => Promise.reject(new DOMException('Registration failed - push service error', 'AbortError'))),
      REFUSED,
    ],
    [
      'the worker stopped before it ran',
      (platform) => (platform.readyManager = () => Promise.reject(new DOMException('Subscription failed - no active Service Worker', 'AbortError'))),
      REFUSED,
    ],
  ])('%s: our own sentence', async (_name, change, sentence) => {
    const { platform } = browser(change);
    const failure = await subscribeThisBrowser(platform, 'AQID').then(
      () => null,
      (error: unknown) => error,
    );
    expect(failure).toBeInstanceOf(Error);
    expect((failure as Error).message).toBe(sentence);
  });
});
