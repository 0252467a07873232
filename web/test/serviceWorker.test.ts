// @vitest-environment node
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, test, vi } from 'vitest';

const SOURCE = readFileSync(resolve(import.meta.dirname, '..', 'public', 'sw.js'), 'utf8');
const ORIGIN = 'https://console.example';

interface FakeWindow {
  url: string;
  navigate: ReturnType<typeof vi.fn>;
  focus: ReturnType<typeof vi.fn>;
}

function fakeWindow(url: string, navigateTo?: (target: string) => Promise<FakeWindow | null>): FakeWindow {
  const window: FakeWindow = {
    url,
    navigate: vi.fn(navigateTo ?? (async (target: string) => ({ ...window, url: target }))),
    focus: vi.fn(async () => window),
  };
  return window;
}

/** Runs the worker script against a stand-in of the worker's global scope. */
function startWorker(options: { caches?: Record<string, Map<string, Response>>; network?: typeof fetch; windows?: FakeWindow[] } = {}) {
  const listeners = new Map<string, (event: unknown) => void>();
  const stores = options.caches ?? {};
  const calls: string[] = [];
  const caches = {
    open: vi.fn(async (name: string) => {
      calls.push(`open ${name}`);
      stores[name] ??= new Map();
      return {
        addAll: vi.fn(async (paths: string[]) => {
          calls.push(`addAll ${paths.join(' ')}`);
          for (const path of paths) stores[name].set(path, new Response(path));
        }),
      };
    }),
    keys: vi.fn(async () => Object.keys(stores)),
    delete: vi.fn(async (name: string) => {
      calls.push(`delete ${name}`);
      return delete stores[name];
    }),
    match: vi.fn(async (path: string) => {
      for (const store of Object.values(stores)) if (store.has(path)) return store.get(path);
      return undefined;
    }),
  };
  const opened: string[] = [];
  const self = {
    location: new URL(`${ORIGIN}/sw.js`),
    addEventListener: (type: string, listener: (event: unknown) => void) => listeners.set(type, listener),
    skipWaiting: vi.fn(async () => void calls.push('skipWaiting')),
    clients: {
      claim: vi.fn(async () => void calls.push('claim')),
      matchAll: vi.fn(async () => options.windows ?? []),
      openWindow: vi.fn(async (url: string) => void opened.push(url)),
    },
    registration: { showNotification: vi.fn(async () => undefined) },
  };
  const network = options.network ?? (vi.fn(async () => new Response('from the network')) as unknown as typeof fetch);
  new Function('self', 'caches', 'fetch', SOURCE)(self, caches, network);

  async function dispatch(type: string, fields: Record<string, unknown> = {}) {
    const waits: Promise<unknown>[] = [];
    let answer: Promise<Response> | undefined;
    const event = {
      ...fields,
      waitUntil: (promise: Promise<unknown>) => waits.push(promise),
      respondWith: (promise: Promise<Response>) => (answer = promise),
    };
    listeners.get(type)?.(event);
    await Promise.all(waits);
    return answer;
  }
  return { self, calls, stores, opened, dispatch };
}

function request(url: string, mode: RequestMode = 'cors', method = 'GET') {
  return { url: new URL(url, ORIGIN).href, mode, method };
}

const offline = () => Promise.reject(new TypeError('Failed to fetch'));

describe('installing and activating', () => {
  test('install keeps exactly the offline page and its icon, then takes over at once', async () => {
    const worker = startWorker();
    await worker.dispatch('install');
    expect(worker.calls).toEqual(['open zavo-offline-v2', 'addAll /offline.html /icons/icon-192.png', 'skipWaiting']);
  });

  test('activate deletes every other cache before taking control of open pages', async () => {
    const worker = startWorker({ caches: { 'zavo-offline-v1': new Map(), 'zavo-offline-v2': new Map(), other: new Map() } });
    await worker.dispatch('activate');
    expect(worker.calls).toEqual(['delete zavo-offline-v1', 'delete other', 'claim']);
    expect(Object.keys(worker.stores)).toEqual(['zavo-offline-v2']);
  });
});

describe('fetching', () => {
  const kept = () => ({
    'zavo-offline-v2': new Map([
      ['/offline.html', new Response('offline page')],
      ['/icons/icon-192.png', new Response('icon')],
    ]),
  });

  test('a page load goes to the network while there is one', async () => {
    const worker = startWorker({ caches: kept() });
    const answer = await worker.dispatch('fetch', { request: request('/#today', 'navigate') });
    expect(await answer?.text()).toBe('from the network');
  });

  test('a page load without a network gets the offline page', async () => {
    const worker = startWorker({ caches: kept(), network: vi.fn(offline) as unknown as typeof fetch });
    const answer = await worker.dispatch('fetch', { request: request('/#approve', 'navigate') });
    expect(await answer?.text()).toBe('offline page');
  });

  test('the offline page’s icon loads without a network', async () => {
    const worker = startWorker({ caches: kept(), network: vi.fn(offline) as unknown as typeof fetch });
    const answer = await worker.dispatch('fetch', { request: request('/icons/icon-192.png', 'no-cors') });
    expect(await answer?.text()).toBe('icon');
  });

  test.each([
    ['an API call', request('https://api.example/v1/today')],
    ['a script', request('/assets/index-abc.js', 'cors')],
    ['a style sheet', request('/assets/index-abc.css', 'no-cors')],
    ['another origin’s file of the same name', request('https://cdn.example/icons/icon-192.png', 'no-cors')],
  ])('%s is left to the network', async (_name, sent) => {
    const worker = startWorker({ caches: kept(), network: vi.fn(offline) as unknown as typeof fetch });
    expect(await worker.dispatch('fetch', { request: sent })).toBeUndefined();
  });
});

describe('push messages', () => {
  const pushData = (text: string) => ({
    json: () => JSON.parse(text) as unknown,
  });

  test.each<[string, unknown]>([
    ['no data', null],
    ['data that is not JSON', pushData('not json')],
    ['a JSON list', pushData('[1,2]')],
    ['empty fields', pushData('{"title":"","url":"","tag":""}')],
  ])('%s shows the default notification', async (_name, data) => {
    const worker = startWorker();
    await worker.dispatch('push', { data });
    expect(worker.self.registration.showNotification).toHaveBeenCalledWith('ZAVO ONE', {
      body: '',
      icon: '/icons/icon-192.png',
      badge: '/icons/icon-192.png',
      data: { url: '/#today' },
    });
  });

  test('a full message sets the title, text, tag and address', async () => {
    const worker = startWorker();
    await worker.dispatch('push', {
      data: pushData('{"title":"Something needs your OK","body":"2 waiting","tag":"approvals","url":"/#approve"}'),
    });
    expect(worker.self.registration.showNotification).toHaveBeenCalledWith('Something needs your OK', {
      body: '2 waiting',
      icon: '/icons/icon-192.png',
      badge: '/icons/icon-192.png',
      data: { url: '/#approve' },
      tag: 'approvals',
    });
  });
});

describe('tapping a notification', () => {
  const notification = (url?: string) => ({ close: vi.fn(), data: url === undefined ? {} : { url } });

  test('moves the first open window to the address and brings it to the front', async () => {
    const moved = fakeWindow(`${ORIGIN}/#approve`);
    const first = fakeWindow(`${ORIGIN}/#today`, async () => moved);
    const second = fakeWindow(`${ORIGIN}/#calls`);
    const worker = startWorker({ windows: [first, second] });
    const tapped = notification('/#approve');
    await worker.dispatch('notificationclick', { notification: tapped });
    expect(tapped.close).toHaveBeenCalled();
    expect(first.navigate).toHaveBeenCalledWith(`${ORIGIN}/#approve`);
    expect(moved.focus).toHaveBeenCalled();
    expect(second.navigate).not.toHaveBeenCalled();
    expect(worker.opened).toEqual([]);
  });

  test('focuses the same window when the navigation returns none', async () => {
    const first = fakeWindow(`${ORIGIN}/#today`, async () => null);
    const worker = startWorker({ windows: [first] });
    await worker.dispatch('notificationclick', { notification: notification() });
    expect(first.navigate).toHaveBeenCalledWith(`${ORIGIN}/#today`);
    expect(first.focus).toHaveBeenCalled();
  });

  test('opens a window when none is open', async () => {
    const worker = startWorker({ windows: [] });
    await worker.dispatch('notificationclick', { notification: notification('/#calls') });
    expect(worker.opened).toEqual([`${ORIGIN}/#calls`]);
  });

  test('opens a window when the open one cannot be moved, so the tap is not lost', async () => {
    const uncontrolled = fakeWindow(`${ORIGIN}/`, () => Promise.reject(new TypeError('not controlled')));
    const worker = startWorker({ windows: [uncontrolled] });
    await worker.dispatch('notificationclick', { notification: notification('/#approve') });
    expect(worker.opened).toEqual([`${ORIGIN}/#approve`]);
  });
});
