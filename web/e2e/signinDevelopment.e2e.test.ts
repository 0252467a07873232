import { afterEach, beforeEach, describe, expect, inject, test } from 'vitest';
import { launchBrowser, type Browser } from './harness';
import { expectConsoleOn } from './signinFixtures';

let browser: Browser;

beforeEach(async () => {
  browser = await launchBrowser();
});

afterEach(async () => {
  await browser.close();
});

test('a demo account opens the console on its own business', async () => {
  const { page } = browser;
  const { accounts } = (await (await fetch(`${inject('apiUrl')}/v1/dev/accounts`)).json()) as {
    accounts: { display_name: string; organization_name: string; role: string }[];
  };
  expect(accounts.length).toBeGreaterThan(0);
  const [account] = accounts;
  await page.goto(inject('consoleUrl'));
  await page.getByText('Development sign-in. Pick a demo account. Mock data only.').waitFor();
  await page
    .getByRole('button', { name: `${account.display_name} ${account.organization_name}, ${account.role}`, exact: true })
    .click();
  await expectConsoleOn(page, account.organization_name);
});

test('"Start as a new business" opens the console on a new demo business', async () => {
  const { page } = browser;
  const name = `Tūī Café ${Date.now().toString(36)}`;
  await page.goto(inject('consoleUrl'));
  const field = page.getByLabel('Or try it as a brand new business');
  await field.fill('T');
  expect(await page.getByRole('button', { name: 'Start as a new business' }).isDisabled()).toBe(true);
  await field.fill(`  ${name} `);
  await page.getByRole('button', { name: 'Start as a new business' }).click();
  await expectConsoleOn(page, name);
});

describe('a development sign-in in one tab', () => {
  const firstAccount = async () => {
    const { accounts } = (await (await fetch(`${inject('apiUrl')}/v1/dev/accounts`)).json()) as {
      accounts: { display_name: string; organization_name: string }[];
    };
    return accounts[0];
  };

  const signIn = async (page: Browser['page']) => {
    const account = await firstAccount();
    await page.goto(`${inject('consoleUrl')}/#today`);
    await page.getByRole('button', { name: account.display_name }).first().click();
    await expectConsoleOn(page, account.organization_name);
    return account;
  };

  const cardShown = async (page: Browser['page']) => {
    await page.getByText('Development sign-in. Pick a demo account. Mock data only.').waitFor();
    // The demo list comes after any attempt to open the console again, which asks for the profile first.
    await page.locator('.dev-accounts button').first().waitFor();
  };

  /** Reloads and counts the profile requests the new page makes. */
  const reloadCountingProfiles = async (page: Browser['page']) => {
    const profiles: string[] = [];
    page.on('request', (request) => {
      if (new URL(request.url()).pathname === '/v1/me') profiles.push(request.url());
    });
    await page.reload();
    return profiles;
  };

  test('outlives a reload, and ends with sign-out', async () => {
    const { page } = browser;
    const account = await signIn(page);

    await page.reload();
    await expectConsoleOn(page, account.organization_name);
    expect(await page.evaluate(() => location.hash)).toBe('#today');

    await page.locator('.sidebar').getByRole('button', { name: 'Sign out' }).click();
    await cardShown(page);
    const profiles = await reloadCountingProfiles(page);
    await cardShown(page);
    expect(profiles).toEqual([]);
    expect(await page.locator('.app').count()).toBe(0);
  });

  test('a token the server refuses is dropped: the card says so once, and a reload no longer tries it', async () => {
    const { page } = browser;
    await signIn(page);
    const kept = await page.evaluate(() => {
      const keys = Object.keys(sessionStorage).filter((key) => key.startsWith('zavo.') && key.endsWith('-auth-token'));
      for (const key of keys) sessionStorage.setItem(key, 'a-token-this-server-never-made');
      return keys.length;
    });
    expect(kept).toBe(1);

    await page.reload();
    await page.getByText('ZAVO ONE could not open: Your sign-in has ended. Sign in again to carry on.').waitFor();
    await cardShown(page);
    const profiles = await reloadCountingProfiles(page);
    await cardShown(page);
    expect(profiles).toEqual([]);
  });
});
