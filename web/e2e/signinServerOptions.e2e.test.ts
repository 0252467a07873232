import { afterAll, afterEach, beforeEach, describe, expect, inject, test } from 'vitest';
import type { Page } from 'playwright-core';
import { launchBrowser, startApiServer, type ApiServer, type Browser } from './harness';
import { expectStage } from './signinFixtures';

/*
 * The card as servers with fewer sign-in methods show it. The console is
 * built for the run's own server, so its API requests are sent on to the
 * server under test.
 */

let browser: Browser;
let page: Page;
const servers: ApiServer[] = [];

async function openAgainst(extraArgs: string[], hash = ''): Promise<void> {
  const server = await startApiServer(extraArgs, [inject('consoleUrl')]);
  servers.push(server);
  const runApi = inject('apiUrl');
  await page.route(`${runApi}/**`, (route) => route.continue({ url: server.url + route.request().url().slice(runApi.length) }));
  await page.goto(`${inject('consoleUrl')}/${hash}`);
}

beforeEach(async () => {
  browser = await launchBrowser();
  page = browser.page;
});

afterEach(async () => {
  await browser.close();
});

afterAll(async () => {
  await Promise.all(servers.map((server) => server.stop()));
});

test('without the authentication service or development sign-in the card says there is no way in', async () => {
  await openAgainst(['--no-dev-sign-in', '--no-auth']);
  await expect.poll(() => page.locator('.signin-card [role="alert"]').textContent()).toBe('No sign-in method is set up on this server.');
  expect(await page.getByRole('heading', { level: 1 }).count()).toBe(0);
  expect(await page.getByLabel('Work email').count()).toBe(0);
});

describe('without self sign-up or development sign-in', () => {
  beforeEach(async () => {
    await openAgainst(['--no-self-signup', '--no-dev-sign-in'], '#create');
    await expectStage(page, 'Sign in');
  });

  test('the card offers only sign-in, and says who can sign in', async () => {
    expect(await page.getByText('Only people an admin has given access can sign in.').isVisible()).toBe(true);
    expect(await page.getByRole('button', { name: 'First time here, or forgot your password?' }).isVisible()).toBe(true);
    expect(await page.getByRole('button', { name: 'Create an account' }).count()).toBe(0);
    expect(await page.getByText('Development sign-in. Pick a demo account. Mock data only.').count()).toBe(0);
  });

  test('Google is not offered when the service has it switched off', async () => {
    // The answer about Google arrives after the card; give it time to be (wrongly) shown.
    await page.waitForLoadState('networkidle');
    expect(await page.getByRole('button', { name: 'Continue with Google' }).count()).toBe(0);
  });
});
