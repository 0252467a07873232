import type { Page } from 'playwright-core';
import { launchBrowser, type Browser } from './harness';

export type DemoRole = 'admin' | 'reader';

export interface DemoAccount {
  user_id: string;
  organization_id: string;
  display_name: string;
  organization_name: string;
  role: string;
  /** The API server that offers the account. */
  apiUrl: string;
}

const ACTING_ROLES = new Set(['admin', 'approver', 'operator']);

/** The demo account of the local API server with the wanted role: an admin, or one whose role only reads. */
export async function demoAccount(apiUrl: string, role: DemoRole): Promise<DemoAccount> {
  const reply = (await (await fetch(`${apiUrl}/v1/dev/accounts`)).json()) as { accounts: Omit<DemoAccount, 'apiUrl'>[] };
  const account = reply.accounts.find((entry) => (role === 'admin' ? entry.role === 'admin' : !ACTING_ROLES.has(entry.role)));
  if (!account) throw new Error(`The local API server offers no demo account that is ${role === 'admin' ? 'an admin' : 'read-only'}.`);
  return { ...account, apiUrl };
}

function escapeRegExp(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

/** Opens the console and signs in through the card's development sign-in, as a person would. */
export async function signInAs(page: Page, consoleUrl: string, apiUrl: string, role: DemoRole, hash = '#today') {
  const account = await demoAccount(apiUrl, role);
  await page.goto(`${consoleUrl}/${hash}`);
  await page.getByRole('button', { name: new RegExp(`^${escapeRegExp(account.display_name)}`) }).first().click();
  await page.locator('.app').waitFor();
  return account;
}

/** A fresh browser at 1366 by 900 px, signed in with the development button of the named demo person, at `hash`. */
export async function browserAs(
  consoleUrl: string,
  person: string,
  hash: string,
  options?: Parameters<typeof launchBrowser>[0],
): Promise<Browser> {
  const browser = await launchBrowser(options);
  const page = browser.page;
  await page.setViewportSize({ width: 1366, height: 900 });
  await page.goto(`${consoleUrl}/${hash}`);
  await page.getByRole('button', { name: new RegExp(`^${escapeRegExp(person)}`) }).first().click();
  await page.locator('.app').waitFor();
  return browser;
}

/** Reads an API reply as the given demo account, to learn what the page under test should show. */
export async function apiAs(account: DemoAccount, path: string): Promise<unknown> {
  const login = await fetch(`${account.apiUrl}/v1/dev/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ user_id: account.user_id, organization_id: account.organization_id }),
  });
  const { access_token } = (await login.json()) as { access_token: string };
  const reply = await fetch(`${account.apiUrl}${path}`, { headers: { Authorization: `Bearer ${access_token}` } });
  return reply.json();
}
