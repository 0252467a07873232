import { afterEach, beforeEach, expect, inject, test } from 'vitest';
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
