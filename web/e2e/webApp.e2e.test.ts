import { afterAll, afterEach, beforeAll, describe, expect, inject, test } from 'vitest';
import type { CDPSession, Page, Worker } from 'playwright-core';
import { launchBrowser, type Browser } from './harness';

let browser: Browser | undefined;

afterEach(async () => {
  await browser?.close();
  browser = undefined;
});

/**
 * Opens the console and waits until its service worker has finished activating. `ready` already
 * resolves while the worker is still activating, and a push delivered then is dropped.
 */
async function openWithWorker(page: Page): Promise<void> {
  await page.goto(inject('consoleUrl'));
  await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    const worker = registration.active;
    if (!worker || worker.state === 'activated') return;
    await new Promise<void>((resolve) => {
      const settle = () => {
        if (worker.state !== 'activated') return;
        worker.removeEventListener('statechange', settle);
        resolve();
      };
      worker.addEventListener('statechange', settle);
      settle();
    });
  });
}

const backgroundOf = (page: Page) => page.evaluate(() => getComputedStyle(document.body).backgroundColor);

describe('offline', () => {
  test('a page load without a network shows the offline page, dark when the system prefers dark', async () => {
    browser = await launchBrowser({ colorScheme: 'dark' });
    const { page, context } = browser;
    await openWithWorker(page);

    await context.setOffline(true);
    await page.goto(`${inject('consoleUrl')}/?again#approve`);
    await expect.poll(() => page.getByRole('heading', { name: "You're offline" }).count()).toBe(1);
    expect(await page.title()).toBe('ZAVO ONE: offline');
    expect(await page.getByText('ZAVO ONE needs a connection. Your receptionist keeps answering calls; nothing is lost.').count()).toBe(1);
    expect(await backgroundOf(page)).toBe('rgb(0, 0, 0)');
    await expect
      .poll(() => page.evaluate(() => (document.querySelector('img') as HTMLImageElement).naturalWidth))
      .toBe(192);

    await page.emulateMedia({ colorScheme: 'light' });
    expect(await backgroundOf(page)).toBe('rgb(255, 255, 255)');

    // Each press loads the page again, the second as much as the first.
    for (const press of [1, 2]) {
      await page.evaluate((mark) => Object.assign(window, { pressMark: mark }), press);
      await page.getByRole('button', { name: 'Try again' }).click();
      await expect.poll(() => page.evaluate(() => 'pressMark' in window).catch(() => true)).toBe(false);
      await expect.poll(() => page.getByRole('heading', { name: "You're offline" }).count()).toBe(1);
    }

    await context.setOffline(false);
    await page.getByRole('button', { name: 'Try again' }).click();
    await expect.poll(() => page.locator('#root').count()).toBe(1);
    expect(await page.getByRole('heading', { name: "You're offline" }).count()).toBe(0);
  });

  test('an API request without a network is not answered by the worker', async () => {
    browser = await launchBrowser();
    const { page, context } = browser;
    await openWithWorker(page);
    await context.setOffline(true);
    const outcome = await page.evaluate(async (apiUrl) => {
      try {
        await fetch(`${apiUrl}/v1/auth/config`);
        return 'answered';
      } catch {
        return 'failed';
      }
    }, inject('apiUrl'));
    expect(outcome).toBe('failed');
  });
});

async function workerRegistrationId(cdp: CDPSession, scope: string): Promise<string> {
  return new Promise((resolve) => {
    cdp.on('ServiceWorker.workerRegistrationUpdated', ({ registrations }) => {
      const found = registrations.find((registration) => registration.scopeURL === scope && !registration.isDeleted);
      if (found) resolve(found.registrationId);
    });
    void cdp.send('ServiceWorker.enable');
  });
}

interface ShownNotification {
  title: string;
  body: string;
  icon: string;
  url: string;
}

/**
 * Records what the worker asks the browser to show. Headless Chromium now and then drops a
 * notification it has just shown (`getNotifications()` is empty even inside the worker, right
 * after `showNotification` resolved), so the worker's own call is what the test reads.
 */
async function recordShownNotifications(worker: Worker): Promise<void> {
  await worker.evaluate(() => {
    const scope = self as unknown as ServiceWorkerGlobalScope & { shownNotifications: ShownNotification[] };
    const registration = scope.registration;
    const show = registration.showNotification.bind(registration);
    scope.shownNotifications = [];
    registration.showNotification = async (title: string, options: NotificationOptions = {}) => {
      await show(title, options);
      scope.shownNotifications.push({
        title,
        body: options.body ?? '',
        icon: new URL(options.icon ?? '', scope.location.href).pathname,
        url: (options.data as { url: string }).url,
      });
    };
  });
}

describe('push messages', () => {
  test('a push without data shows the default notification', async () => {
    browser = await launchBrowser();
    const { page, context } = browser;
    const consoleUrl = inject('consoleUrl');
    await context.grantPermissions(['notifications'], { origin: consoleUrl });
    await openWithWorker(page);
    const worker = context.serviceWorkers()[0] ?? (await context.waitForEvent('serviceworker'));
    await recordShownNotifications(worker);

    const cdp = await context.newCDPSession(page);
    const registrationId = await workerRegistrationId(cdp, `${consoleUrl}/`);
    await cdp.send('ServiceWorker.deliverPushMessage', { origin: consoleUrl, registrationId, data: '' });

    const shown = () =>
      worker.evaluate(() => (self as unknown as { shownNotifications: ShownNotification[] }).shownNotifications);
    await expect.poll(shown).toEqual([{ title: 'ZAVO ONE', body: '', icon: '/icons/icon-192.png', url: '/#today' }]);
  });
});

describe('installing', () => {
  let site: Browser;

  beforeAll(async () => {
    site = await launchBrowser({ colorScheme: 'light' });
  });

  afterAll(async () => {
    await site?.close();
  });

  test('the start page names the manifest, the icons and a theme colour for each scheme', async () => {
    const page = site.page;
    await page.goto(inject('consoleUrl'));
    const head = await page.evaluate(() => ({
      manifest: document.querySelector('link[rel="manifest"]')?.getAttribute('href'),
      icon: document.querySelector('link[rel="icon"]')?.getAttribute('href'),
      touchIcon: document.querySelector('link[rel="apple-touch-icon"]')?.getAttribute('href'),
      themes: [...document.querySelectorAll('meta[name="theme-color"]')].map((meta) => [
        meta.getAttribute('media'),
        meta.getAttribute('content'),
      ]),
    }));
    expect(head).toEqual({
      manifest: '/manifest.webmanifest',
      icon: '/icons/icon.svg',
      touchIcon: '/icons/apple-touch-icon.png',
      themes: [
        ['(prefers-color-scheme: light)', '#ffffff'],
        ['(prefers-color-scheme: dark)', '#000000'],
      ],
    });
  });

  test('the manifest and every icon are served, each picture at its stated size', async () => {
    const page = site.page;
    const consoleUrl = inject('consoleUrl');
    await page.goto(consoleUrl);
    const reply = await page.request.get(`${consoleUrl}/manifest.webmanifest`);
    expect(reply.ok()).toBe(true);
    const manifest = (await reply.json()) as {
      start_url: string;
      display: string;
      icons: { src: string; sizes: string; type: string; purpose: string }[];
      shortcuts: { name: string; url: string }[];
    };
    expect(manifest.start_url).toBe('/#today');
    expect(manifest.display).toBe('standalone');
    expect(manifest.shortcuts.map((shortcut) => [shortcut.name, shortcut.url])).toEqual([
      ['Approvals', '/#approve'],
      ['Calls', '/#calls'],
    ]);

    const pictures = [
      ...manifest.icons.map((icon) => ({ src: icon.src, sizes: icon.sizes, type: icon.type })),
      { src: '/icons/apple-touch-icon.png', sizes: '180x180', type: 'image/png' },
    ];
    for (const picture of pictures) {
      const served = await page.request.get(`${consoleUrl}${picture.src}`);
      expect(served.ok(), picture.src).toBe(true);
      expect(served.headers()['content-type'], picture.src).toContain(picture.type);
      const size = await page.evaluate(async (src) => {
        const image = new Image();
        image.src = src;
        await image.decode();
        return `${image.naturalWidth}x${image.naturalHeight}`;
      }, picture.src);
      expect(size, picture.src).toBe(picture.sizes === 'any' ? '22x22' : picture.sizes);
    }
  });
});
