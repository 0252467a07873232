import { afterEach, beforeEach, describe, expect, inject, test } from 'vitest';
import type { Page } from 'playwright-core';
import type { Browser } from './harness';
import {
  PASSWORD,
  accountWithApp,
  authService,
  cardError,
  confirmedAccount,
  createBusiness,
  expectConsoleOn,
  expectStage,
  mailedCode,
  newEmail,
  nextTotpCode,
  openSignInCard,
  signInWithPassword,
} from './signinFixtures';

let browser: Browser;
let page: Page;

beforeEach(async () => {
  browser = await openSignInCard(inject('consoleUrl'));
  page = browser.page;
});

afterEach(async () => {
  await browser.close();
});

const apiUrl = () => inject('apiUrl');

/** Reads the key of the authenticator app being set up, as a user who cannot scan would. */
async function shownKey(): Promise<string> {
  await page.getByText("Can't scan? Type this key instead").click();
  return (await page.locator('.enroll-key code').textContent()) ?? '';
}

async function enterAppCode(code: string, button: 'Turn on and sign in' | 'Sign in') {
  await page.getByLabel('Code from the app').fill(code);
  await page.getByRole('button', { name: button, exact: true }).click();
}

const business = (label: string) => `${label} ${Date.now().toString(36)}`;

describe('a new account', () => {
  test('signs up with the e-mailed code, sets up its app, names its business and opens on the plan page', async () => {
    const email = newEmail('signup');
    await page.getByRole('button', { name: 'Create an account' }).click();
    await expectStage(page, 'Create your account');
    await page.getByLabel('Work email').fill(email);
    await page.getByLabel('Password', { exact: true }).fill(PASSWORD);
    await page.getByLabel('Type it again').fill(PASSWORD);
    expect(await page.locator('.signin-hint').textContent()).toBe('Good.');
    await page.getByRole('button', { name: 'Create account' }).click();
    await expectStage(page, 'Confirm your email');
    expect(await page.locator('.signin-card [role="status"]').textContent()).toBe(
      `We sent a 6-digit code to ${email}. Enter it to confirm your email.`,
    );

    const code = await mailedCode(apiUrl(), email);
    await page.getByLabel('Code from the email').fill(code === '000000' ? '111111' : '000000');
    await page.getByRole('button', { name: 'Confirm email' }).click();
    await expect
      .poll(() => cardError(page).textContent())
      .toBe('That code did not work. It may have expired: sign up again for a new one.');
    await page.getByLabel('Code from the email').fill(code);
    await page.getByRole('button', { name: 'Confirm email' }).click();

    await expectStage(page, 'Set up 2-step sign-in');
    expect(await page.getByAltText('QR code for your authenticator app').isVisible()).toBe(true);
    const secret = await shownKey();
    await enterAppCode('000000', 'Turn on and sign in');
    await expect
      .poll(() => cardError(page).textContent())
      .toBe('That code did not work. Use the newest code in your authenticator app.');
    await enterAppCode(await nextTotpCode(secret), 'Turn on and sign in');

    await expectStage(page, 'Name your business');
    const name = business('Kōwhai Physio');
    await page.getByLabel('Business name').fill(name);
    await page.getByRole('button', { name: 'Continue' }).click();
    await expectConsoleOn(page, name);
    expect(new URL(page.url()).hash).toBe('#plan');
  });
});

describe('password sign-in', () => {
  test('a wrong password gets the exact text', async () => {
    const { email } = await confirmedAccount(apiUrl(), 'wrong');
    await signInWithPassword(page, email, 'not the password at all');
    await expect.poll(() => cardError(page).textContent()).toBe("That email and password don't match. Check them and try again.");
    await expectStage(page, 'Sign in');
  });

  test('an account without an authenticator app sets one up, then opens its only business', async () => {
    // An owner whose app was removed: a business, but no app.
    const owner = await accountWithApp(apiUrl(), 'no-app');
    const name = business('Tūī Plumbing');
    await createBusiness(apiUrl(), owner.token, name);
    const service = await authService(apiUrl());
    const user = (await (
      await fetch(`${service.url}/auth/v1/user`, { headers: { apikey: service.key, Authorization: `Bearer ${owner.token}` } })
    ).json()) as { factors: { id: string }[] };
    for (const factor of user.factors) {
      const removed = await fetch(`${service.url}/auth/v1/factors/${factor.id}`, {
        method: 'DELETE',
        headers: { apikey: service.key, Authorization: `Bearer ${owner.token}` },
      });
      expect(removed.ok).toBe(true);
    }

    await signInWithPassword(page, owner.email);
    await expectStage(page, 'Set up 2-step sign-in');
    await enterAppCode(await nextTotpCode(await shownKey()), 'Turn on and sign in');
    await expectConsoleOn(page, name);
    expect(await page.getByRole('heading', { name: 'Choose a business' }).count()).toBe(0);
  });

  test('an account with an app asks for its code, and a reload during that comes back to it', async () => {
    const owner = await accountWithApp(apiUrl(), 'verify');
    const name = business('Kererū Dental');
    await createBusiness(apiUrl(), owner.token, name);

    await signInWithPassword(page, owner.email);
    await expectStage(page, '2-step sign-in');
    await page.reload();
    await expectStage(page, '2-step sign-in');
    await enterAppCode('000000', 'Sign in');
    await expect
      .poll(() => cardError(page).textContent())
      .toBe('That code did not work. Use the newest code in your authenticator app.');
    await enterAppCode(await nextTotpCode(owner.secret), 'Sign in');
    await expectConsoleOn(page, name);

    // A reload after finishing signs in again without a form.
    await page.reload();
    await expectConsoleOn(page, name);
  });

  test('an account with several businesses chooses one, and a reload asks again', async () => {
    const owner = await accountWithApp(apiUrl(), 'several');
    const first = business('Pōhutukawa Cafe');
    const second = business('Harakeke Hair');
    await createBusiness(apiUrl(), owner.token, first);
    await createBusiness(apiUrl(), owner.token, second);

    await signInWithPassword(page, owner.email);
    await expectStage(page, '2-step sign-in');
    await enterAppCode(await nextTotpCode(owner.secret), 'Sign in');
    await expectStage(page, 'Choose a business');
    expect(await page.getByText('Which business are you working in?').isVisible()).toBe(true);
    await page.getByRole('button', { name: `${second} admin`, exact: true }).click();
    await expectConsoleOn(page, second);

    await page.reload();
    await expectStage(page, 'Choose a business');
    await page.getByRole('button', { name: `${first} admin`, exact: true }).click();
    await expectConsoleOn(page, first);
  });
});

describe('password recovery', () => {
  test('an e-mailed code sets a new password that then signs in', async () => {
    const owner = await accountWithApp(apiUrl(), 'recover');
    const name = business('Rātā Gardens');
    await createBusiness(apiUrl(), owner.token, name);
    const newPassword = 'a brand new sentence';

    await page.getByRole('button', { name: 'Forgot your password?' }).click();
    await expectStage(page, 'Set your password');
    await page.getByLabel('Work email').fill(owner.email);
    await page.getByRole('button', { name: 'Email me a code' }).click();
    await expectStage(page, 'Check your email');
    expect(await page.locator('.signin-card [role="status"]').textContent()).toBe(
      `If ${owner.email} has access to ZAVO ONE, a 6-digit code is on its way. It works for a short time.`,
    );
    const code = await mailedCode(apiUrl(), owner.email);
    await page.getByLabel('Code from the email').fill(code === '000000' ? '111111' : '000000');
    await page.getByRole('button', { name: 'Continue' }).click();
    await expect.poll(() => cardError(page).textContent()).toBe('That code did not work. It may have expired: send a new one.');
    await page.getByLabel('Code from the email').fill(code);
    await page.getByRole('button', { name: 'Continue' }).click();

    await expectStage(page, 'Choose a password');
    await page.getByLabel('New password').fill(newPassword);
    await page.getByLabel('Type it again').fill(newPassword);
    await page.getByRole('button', { name: 'Save password' }).click();
    await expectStage(page, '2-step sign-in');
    await enterAppCode(await nextTotpCode(owner.secret), 'Sign in');
    await expectConsoleOn(page, name);

    await page.locator('.sidebar').getByRole('button', { name: 'Sign out' }).click();
    await expectStage(page, 'Sign in');
    await signInWithPassword(page, owner.email, PASSWORD);
    await expect.poll(() => cardError(page).textContent()).toBe("That email and password don't match. Check them and try again.");
    await signInWithPassword(page, owner.email, newPassword);
    await expectStage(page, '2-step sign-in');
  });
});
