import { afterEach, beforeEach, expect, inject, test } from 'vitest';
import type { Page } from 'playwright-core';
import type { Browser } from './harness';
import { cardError, expectConsoleOn, expectStage, newEmail, nextTotpCode, openSignInCard } from './signinFixtures';

/*
 * In a plain browser Google sign-in leaves the console for the provider's
 * page and comes back by redirect. The local server's stand-in plays Google
 * with a small consent page.
 */

let browser: Browser;
let page: Page;

beforeEach(async () => {
  browser = await openSignInCard(inject('consoleUrl'));
  page = browser.page;
});

afterEach(async () => {
  await browser.close();
});

async function goToGoogle() {
  await page.getByRole('button', { name: 'Continue with Google' }).click();
  await page.getByRole('heading', { name: 'Choose an account' }).waitFor();
}

test('a new Google account sets up its app, names its business and opens the console', async () => {
  const email = newEmail('google');
  await goToGoogle();
  await page.getByLabel('Use another account').fill(email);
  await page.getByRole('button', { name: 'Continue' }).click();

  await expectStage(page, 'Set up 2-step sign-in');
  expect(new URL(page.url()).origin).toBe(inject('consoleUrl'));
  expect(new URL(page.url()).searchParams.has('code')).toBe(false);
  await page.getByText("Can't scan? Type this key instead").click();
  const secret = (await page.locator('.enroll-key code').textContent()) ?? '';
  await page.getByLabel('Code from the app').fill(await nextTotpCode(secret));
  await page.getByRole('button', { name: 'Turn on and sign in' }).click();

  await expectStage(page, 'Name your business');
  const name = `Kawakawa Tea ${Date.now().toString(36)}`;
  await page.getByLabel('Business name').fill(name);
  await page.getByRole('button', { name: 'Continue' }).click();
  await expectConsoleOn(page, name);
});

test('refusing at Google comes back to the card with the cancelled text and no session', async () => {
  await goToGoogle();
  await page.getByRole('button', { name: 'Cancel' }).click();
  await expect.poll(() => new URL(page.url()).searchParams.get('error')).toBe('access_denied');
  await expectStage(page, 'Sign in');
  expect(await cardError(page).textContent()).toBe('Google sign-in was cancelled.');
  const stored = await page.evaluate(() => Object.keys(sessionStorage).filter((key) => key.startsWith('sb-')));
  expect(stored).toEqual([]);
});
