import { afterEach, beforeEach, expect, inject, test } from 'vitest';
import type { Page } from 'playwright-core';
import { launchBrowser, type Browser } from './harness';
import { accountWithApp, createBusiness, expectConsoleOn, expectStage, nextTotpCode, signInWithPassword } from './signinFixtures';

let browser: Browser;
let page: Page;

beforeEach(async () => {
  browser = await launchBrowser();
  page = browser.page;
});

afterEach(async () => {
  await browser.close();
});

/** The access token of the session the authentication library keeps for this window. */
const storedToken = () =>
  page.evaluate(() => {
    const key = Object.keys(sessionStorage).find((name) => /^sb-.*-auth-token$/.test(name));
    return key ? (JSON.parse(sessionStorage.getItem(key) ?? '{}') as { access_token?: string }).access_token ?? '' : '';
  });

test('a session refreshed while the console is open hands its new token to the API client', async () => {
  const owner = await accountWithApp(inject('apiUrl'), 'refresh');
  const name = `Mānuka Honey ${Date.now().toString(36)}`;
  await createBusiness(inject('apiUrl'), owner.token, name);
  const apiAuthorizations: string[] = [];
  page.on('request', (request) => {
    if (request.url().startsWith(`${inject('apiUrl')}/v1/`) && request.headers().authorization) {
      apiAuthorizations.push(request.headers().authorization);
    }
  });

  await page.goto(inject('consoleUrl'));
  await expectStage(page, 'Sign in');
  await signInWithPassword(page, owner.email);
  await expectStage(page, '2-step sign-in');
  await page.getByLabel('Code from the app').fill(await nextTotpCode(owner.secret));
  await page.getByRole('button', { name: 'Sign in', exact: true }).click();
  await expectConsoleOn(page, name);
  const first = await storedToken();
  expect(apiAuthorizations.at(-1)).toBe(`Bearer ${first}`);

  // Make the stored session look a minute from expiry: the library's next check (every 30 s) refreshes it.
  await page.evaluate(() => {
    const key = Object.keys(sessionStorage).find((name) => /^sb-.*-auth-token$/.test(name)) ?? '';
    const session = JSON.parse(sessionStorage.getItem(key) ?? '{}') as { expires_at: number };
    session.expires_at = Math.floor(Date.now() / 1000) + 60;
    sessionStorage.setItem(key, JSON.stringify(session));
  });
  await expect.poll(storedToken, { timeout: 45_000, interval: 1_000 }).not.toBe(first);
  const refreshed = await storedToken();

  await page.getByRole('button', { name: 'Refresh' }).first().click();
  await expect.poll(() => apiAuthorizations.at(-1)).toBe(`Bearer ${refreshed}`);
}, 120_000);
