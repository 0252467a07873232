import { createHmac } from 'node:crypto';
import { expect, inject } from 'vitest';
import type { Page } from 'playwright-core';
import { launchBrowser, type Browser } from './harness';

/*
 * Helpers for the sign-in tests: the e-mailed codes from the local server's
 * outbox, authenticator codes computed like a phone app would, accounts made
 * directly through the authentication stand-in, and the card's common steps.
 */

export const PASSWORD = 'kettle on the boil';

let accountNumber = 0;

/** An address no earlier test or run has used. */
export function newEmail(label: string): string {
  accountNumber += 1;
  return `${label}-${Date.now().toString(36)}-${accountNumber}@kowhai.test`;
}

/** The newest code the server "e-mailed" to an address. */
export async function mailedCode(apiUrl: string, email: string): Promise<string> {
  let code = '';
  await expect
    .poll(async () => {
      const reply = await fetch(`${apiUrl}/dev/outbox?to=${encodeURIComponent(email)}`, {
        headers: { 'X-Outbox-Key': inject('outboxKey') },
      });
      const { messages } = (await reply.json()) as { messages: { to: string; code: string }[] };
      code = messages.find((message) => message.to === email)?.code ?? '';
      return code;
    })
    .not.toBe('');
  return code;
}

function base32Decode(text: string): Buffer {
  const alphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ234567';
  let bits = '';
  for (const char of text.replace(/[\s=]/g, '').toUpperCase()) {
    const value = alphabet.indexOf(char);
    if (value < 0) throw new Error(`Not a base32 key: ${text}`);
    bits += value.toString(2).padStart(5, '0');
  }
  const bytes: number[] = [];
  for (let i = 0; i + 8 <= bits.length; i += 8) bytes.push(parseInt(bits.slice(i, i + 8), 2));
  return Buffer.from(bytes);
}

/** The 6-digit RFC 6238 code of a key for a 30-second step. */
export function totpCode(secret: string, step: number): string {
  const counter = Buffer.alloc(8);
  counter.writeBigUInt64BE(BigInt(step));
  const digest = createHmac('sha1', base32Decode(secret)).update(counter).digest();
  const offset = digest[digest.length - 1] & 0x0f;
  const value = (digest.readUInt32BE(offset) & 0x7fffffff) % 1_000_000;
  return value.toString().padStart(6, '0');
}

const lastStepUsed = new Map<string, number>();

/**
 * The next code an app would show that the service has not yet seen: a code
 * works once, and the service also takes the next step's code, so a second
 * sign-in within the same 30 seconds uses that one.
 */
export async function nextTotpCode(secret: string): Promise<string> {
  const nowStep = () => Math.floor(Date.now() / 30_000);
  const step = Math.max(nowStep(), (lastStepUsed.get(secret) ?? -1) + 1);
  while (step > nowStep() + 1) await new Promise((wake) => setTimeout(wake, 1_000));
  lastStepUsed.set(secret, step);
  return totpCode(secret, step);
}

/** The stand-in's address and key, as the console learns them. */
export async function authService(apiUrl: string): Promise<{ url: string; key: string }> {
  const reply = await fetch(`${apiUrl}/v1/auth/config`);
  const config = (await reply.json()) as { supabase?: { url: string; publishable_key: string } };
  if (!config.supabase) throw new Error('The local server runs no authentication stand-in.');
  return { url: config.supabase.url.replace(/\/$/, ''), key: config.supabase.publishable_key };
}

async function call(
  service: { url: string; key: string },
  method: string,
  path: string,
  body: unknown,
  token?: string,
): Promise<Record<string, unknown>> {
  const reply = await fetch(`${service.url}/auth/v1${path}`, {
    method,
    headers: {
      apikey: service.key,
      Authorization: `Bearer ${token ?? service.key}`,
      'Content-Type': 'application/json',
    },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await reply.text();
  if (!reply.ok) throw new Error(`${method} ${path} answered ${reply.status}: ${text}`);
  return text ? (JSON.parse(text) as Record<string, unknown>) : {};
}

export interface Account {
  email: string;
  /** The authenticator app's key, once one is set up. */
  secret?: string;
  /** An "aal2" token, once two-step sign-in is done. */
  token?: string;
}

/** Signs an address up with the stand-in and confirms it by its e-mailed code; no authenticator app yet. */
export async function confirmedAccount(apiUrl: string, label: string): Promise<Account & { aal1: string }> {
  const service = await authService(apiUrl);
  const email = newEmail(label);
  await call(service, 'POST', '/signup', { email, password: PASSWORD });
  const session = await call(service, 'POST', '/verify', { type: 'signup', email, token: await mailedCode(apiUrl, email) });
  return { email, aal1: String(session.access_token) };
}

/** An account with a verified authenticator app and an "aal2" token. */
export async function accountWithApp(apiUrl: string, label: string): Promise<Required<Account>> {
  const service = await authService(apiUrl);
  const { email, aal1 } = await confirmedAccount(apiUrl, label);
  const factor = await call(service, 'POST', '/factors', { factor_type: 'totp', friendly_name: 'Authenticator app' }, aal1);
  const factorId = String(factor.id);
  const secret = String((factor.totp as { secret: string }).secret);
  const challenge = await call(service, 'POST', `/factors/${factorId}/challenge`, {}, aal1);
  const verified = await call(
    service,
    'POST',
    `/factors/${factorId}/verify`,
    { challenge_id: challenge.id, code: await nextTotpCode(secret) },
    aal1,
  );
  return { email, secret, token: String(verified.access_token) };
}

/** Creates a business for a signed-in account through the API, as the card's "Name your business" does. */
export async function createBusiness(apiUrl: string, token: string, name: string): Promise<string> {
  const reply = await fetch(`${apiUrl}/v1/signup`, {
    method: 'POST',
    headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
    body: JSON.stringify({ business_name: name, your_name: 'Test Owner' }),
  });
  const body = (await reply.json()) as { organization?: { id: string }; message?: string };
  if (!reply.ok || !body.organization) throw new Error(`Could not create ${name}: ${reply.status} ${body.message ?? ''}`);
  return body.organization.id;
}

export const heading = (page: Page) => page.getByRole('heading', { level: 1 });

/** Waits for the card to show a stage's heading; a failure names the card's error, if any. */
export async function expectStage(page: Page, title: string): Promise<void> {
  try {
    await expect.poll(() => heading(page).textContent(), { timeout: 15_000 }).toBe(title);
  } catch (failure) {
    const shown = await cardError(page).allTextContents();
    throw new Error(`The card did not reach "${title}"${shown.length ? `; it says: ${shown.join(' ')}` : ''}`, { cause: failure });
  }
}

/** Waits for the console to open on a business. */
export async function expectConsoleOn(page: Page, business: string): Promise<void> {
  await expect.poll(() => page.locator('.sidebar .org-name').textContent().catch(() => null), { timeout: 15_000 }).toBe(business);
}

export async function signInWithPassword(page: Page, email: string, password = PASSWORD): Promise<void> {
  await page.getByLabel('Work email').fill(email);
  await page.getByLabel('Password', { exact: true }).fill(password);
  await page.getByRole('button', { name: 'Sign in', exact: true }).click();
}

/** The card's error line. */
export const cardError = (page: Page) => page.locator('.signin-card [role="alert"]');

/** A fresh browser on the console's sign-in card. */
export async function openSignInCard(consoleUrl: string): Promise<Browser> {
  const browser = await launchBrowser();
  await browser.page.goto(consoleUrl);
  await expectStage(browser.page, 'Sign in');
  return browser;
}
