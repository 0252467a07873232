import { describe, expect, test } from 'vitest';
import { currentSubscription, decodeBase64Url, pushSupported, type PushPlatform } from './pushSupport';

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
