import type { Page, Request } from 'playwright-core';
import { beforeAll, describe, expect, test } from 'vitest';
import type { Approval, AuditEvent, OfficeDraft } from '../src/api';
import { seriousViolations } from './axe';
import { ownConsoleForFile } from './ownConsoleForFile';
import { demoAccount, type DemoAccount } from './signInAs';

/*
 * Decisions change the demo data, so these tests run against a server and a console of their own,
 * in order: each picks up the stack where the one before left it.
 */

const own = ownConsoleForFile();
let admin: DemoAccount;
let token: string;

async function api<T>(path: string): Promise<T> {
  const reply = await fetch(`${own.run.api.url}${path}`, {
    headers: { Authorization: `Bearer ${token}`, 'X-Darnu-Organization': admin.organization_id },
  });
  return (await reply.json()) as T;
}

const draftNumbered = async (number: string) =>
  (await api<{ drafts: OfficeDraft[] }>('/v1/office/drafts')).drafts.find((draft) => draft.number === number)!;

const openAs = own.openAsRole;

/** The decisions the page sends, as the server sees them arrive. */
function decisionsOf(page: Page): Request[] {
  const sent: Request[] = [];
  page.on('request', (request) => {
    if (request.method() === 'POST' && /\/(approve|reject)$/.test(new URL(request.url()).pathname)) sent.push(request);
  });
  return sent;
}

const card = (page: Page) => page.locator('article.approvals-card');
const cardName = (page: Page) => card(page).getAttribute('aria-label');

/** Drags the card sideways by a share of its width, as a finger or mouse would. */
async function swipe(page: Page, share: number) {
  const box = (await card(page).boundingBox())!;
  const y = box.y + box.height / 2;
  const x = box.x + box.width / 2;
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.move(x + box.width * share, y, { steps: 12 });
  await page.mouse.up();
}

beforeAll(async () => {
  admin = await demoAccount(own.run.api.url, 'admin');
  const login = await fetch(`${own.run.api.url}/v1/dev/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ user_id: admin.user_id, organization_id: admin.organization_id }),
  });
  token = ((await login.json()) as { access_token: string }).access_token;
});

describe('the Approvals stack', () => {
  let page: Page;
  let sent: Request[];

  beforeAll(async () => {
    page = await openAs('admin', '#approve');
    sent = decisionsOf(page);
    await card(page).waitFor();
  });

  test('Undo within five seconds sends nothing and brings the card back; a swipe right approves after five', async () => {
    expect(await cardName(page)).toBe('Quote 12, Daniel Cooper');
    await swipe(page, 0.6);
    await page.getByText('Approved Quote 12.').waitFor();
    expect(await cardName(page)).not.toBe('Quote 12, Daniel Cooper');
    await page.getByRole('button', { name: 'Undo' }).click();
    await expect.poll(() => cardName(page)).toBe('Quote 12, Daniel Cooper');
    await page.waitForTimeout(5_500);
    expect(sent).toHaveLength(0);

    await swipe(page, 0.6);
    await page.waitForTimeout(3_000);
    expect(sent).toHaveLength(0);
    await expect.poll(() => sent.length, { timeout: 6_000 }).toBe(1);
    expect(sent[0]!.postDataJSON()).toHaveProperty('content_digest');
    await expect.poll(async () => (await draftNumbered('12')).status).toBe('approved');
  });

  test('a held draft cannot be approved by swipe or button; a second decision sends the first at once', async () => {
    expect(await cardName(page)).toBe('Quote 14, Hemi Parata');
    await page.getByRole('button', { name: 'Approve', exact: true }).click();
    await page.getByText('Approved Quote 14.').waitFor();

    expect(await cardName(page)).toBe("Email 8, Liam O'Connor");
    expect(await card(page).getByRole('alert').textContent()).toMatch(/^Held by the safety check: .+ Edit the words, then approve\.$/);
    expect(await page.getByRole('button', { name: 'Approve', exact: true }).isDisabled()).toBe(true);
    await swipe(page, 0.6);
    await card(page).getByText("It can't be approved until the words are changed.").waitFor();
    expect(await cardName(page)).toBe("Email 8, Liam O'Connor");
    expect(sent).toHaveLength(1);

    await page.getByRole('button', { name: 'Reject', exact: true }).click();
    // The approval of Quote 14 goes at once, without waiting out its five seconds.
    await expect.poll(() => sent.length, { timeout: 2_000 }).toBe(2);
    expect(new URL(sent[1]!.url()).pathname).toMatch(/\/approve$/);
    await expect.poll(() => sent.length, { timeout: 8_000 }).toBe(3);
    expect(new URL(sent[2]!.url()).pathname).toMatch(/\/reject$/);
    expect((await draftNumbered('14')).status).toBe('approved');
    await expect.poll(async () => (await draftNumbered('8')).status).toBe('rejected');
  });

  test('closing the page during the undo window still delivers the decision', async () => {
    const name = await cardName(page);
    const number = /^\S+ (\d+),/.exec(name ?? '')?.[1];
    expect(number).toBeDefined();
    await page.getByRole('button', { name: 'Approve', exact: true }).click();
    await page.getByRole('button', { name: 'Undo' }).waitFor();
    await page.close({ runBeforeUnload: true });
    await expect.poll(async () => (await draftNumbered(number!)).status, { timeout: 10_000 }).toBe('approved');
  });
});

test('deciding what another window already decided says so and brings the list up to date', async () => {
  // Two browsers, so that neither hears the other's change before deciding.
  const first = await openAs('admin', '#approve');
  const second = await openAs('admin', '#approve');
  await card(first).waitFor();
  await card(second).waitFor();
  const name = await cardName(first);
  expect(await cardName(second)).toBe(name);
  const label = name!.split(', ')[0]!;

  await first.getByRole('button', { name: 'Approve', exact: true }).click();
  await first.getByRole('button', { name: 'Undo' }).waitFor({ state: 'detached', timeout: 8_000 });
  await second.getByRole('button', { name: 'Approve', exact: true }).click();
  await second
    .getByText(`${label} was already decided or changed somewhere else, so this list is now up to date.`)
    .waitFor({ timeout: 10_000 });
  const decided = (await api<{ events: AuditEvent[] }>('/v1/audit-events?category=office')).events.filter((event) =>
    event.action.endsWith('.approved'),
  );
  expect(decided.filter((event) => event.sentence?.includes(`approved ${label} `))).toHaveLength(1);
});

test('someone who only reads sees the cards but no buttons, a swipe decides nothing, and the keyboard steps through them all', async () => {
  const page = await openAs('reader', '#approve');
  const sent = decisionsOf(page);
  await card(page).waitFor();
  await page.getByText('An approver decides. You can still read each one.').waitFor();
  expect(await page.getByRole('button', { name: /^(Approve|Reject|Edit)$/ }).count()).toBe(0);
  const before = await cardName(page);
  await swipe(page, 0.6);
  await page.waitForTimeout(500);
  expect(await cardName(page)).toBe(before);
  expect(sent).toHaveLength(0);

  const steps = page.getByRole('navigation', { name: 'Move through the waiting items' });
  const total = Number(/of (\d+)$/.exec((await steps.locator('.num').textContent()) ?? '')?.[1]);
  expect(total).toBeGreaterThan(3);
  await steps.getByRole('button', { name: 'Next' }).focus();
  const seen = [before];
  for (let step = 2; step <= total; step += 1) {
    await page.keyboard.press('Enter');
    await steps.getByText(`${step} of ${total}`).waitFor();
    seen.push(await cardName(page));
  }
  expect(new Set(seen).size).toBe(total);
  expect(seen).toContain('Start a sales call campaign, Winter hot-water checks');
  expect(await seriousViolations(page)).toEqual([]);
});

test('on a phone, a swipe that starts on the words of the card still decides it', async () => {
  const page = await openAs('admin', '#approve');
  await page.setViewportSize({ width: 390, height: 844 });
  const words = card(page).locator('.approvals-card-body');
  await words.waitFor();
  const name = await cardName(page);
  const box = (await words.boundingBox())!;
  const width = (await card(page).boundingBox())!.width;
  const touch = await page.context().newCDPSession(page);
  await touch.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
  const at = (x: number) => [{ x, y: box.y + box.height / 2 }];
  const start = box.x + 20;
  await touch.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(start) });
  for (let step = 1; step <= 12; step += 1) {
    await touch.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(start + (width * 0.6 * step) / 12) });
  }
  await touch.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  const label = name!.split(', ')[0]!;
  await page.getByText(`Approved ${label}.`).waitFor();
  // Taken back, so the data stays as the other tests expect it.
  await page.getByRole('button', { name: 'Undo' }).click();
  await expect.poll(() => cardName(page)).toBe(name);
});

describe('the Review queue', () => {
  let page: Page;
  const selected = () => page.getByRole('option', { selected: true }).locator('.who').textContent();

  beforeAll(async () => {
    page = await openAs('admin', '#review');
    await page.getByRole('listbox', { name: 'Drafts' }).waitFor();
  });

  test('j and k move through the queue; a approves and r rejects the current one', async () => {
    const names = await page.getByRole('option').locator('.who').allTextContents();
    expect(names.length).toBeGreaterThan(2);
    expect(await selected()).toBe(names[0]);
    await page.keyboard.press('k');
    expect(await selected()).toBe(names[0]);
    await page.keyboard.press('j');
    expect(await selected()).toBe(names[1]);
    await page.keyboard.press('k');
    expect(await selected()).toBe(names[0]);

    const waiting = (await api<{ approvals: Approval[] }>('/v1/approvals')).approvals;
    const byName = (who: string) => waiting.find((approval) => approval.status === 'pending' && approval.draft?.contact_name === who)!;
    const first = byName(names[0]!);
    await page.keyboard.press('a');
    await expect
      .poll(async () => (await api<{ approvals: Approval[] }>('/v1/approvals')).approvals.find((a) => a.id === first.id)?.status)
      .toBe('approved');
    await expect.poll(() => selected()).toBe(names[1]);
    const second = byName(names[1]!);
    await page.keyboard.press('r');
    await expect
      .poll(async () => (await api<{ approvals: Approval[] }>('/v1/approvals')).approvals.find((a) => a.id === second.id)?.status)
      .toBe('rejected');
  });

  test('"Run inside ZAVO ONE" moves an approved follow-up to "Done, not sent"', async () => {
    await page.getByRole('tab', { name: /^Approved, not run/ }).click();
    const followUp = page.getByRole('option').filter({ hasNot: page.getByText('Request', { exact: true }) }).first();
    const who = await followUp.locator('.who').textContent();
    await followUp.click();
    await page.getByRole('button', { name: 'Run inside ZAVO ONE' }).click();
    await page.getByRole('tab', { name: /^Done/ }).click();
    await page.getByRole('option').filter({ hasText: who! }).first().click();
    await page.locator('.review-detail').getByText('Done, not sent', { exact: true }).waitFor();
    await page.locator('.review-detail .review-ran').getByText(/^Done inside ZAVO ONE by Mere Tawhiri, .+\. Nothing was sent\.$/).waitFor();
  });

  test('the address of a decided approval switches the list to All and shows it', async () => {
    const rejected = (await api<{ approvals: Approval[] }>('/v1/approvals')).approvals.find((a) => a.status === 'rejected')!;
    await page.getByRole('tab', { name: /^To review/ }).click();
    await page.evaluate((id) => (location.hash = `#review/${id}`), rejected.id);
    await expect.poll(() => page.getByRole('tab', { name: /^All/ }).getAttribute('aria-selected')).toBe('true');
    expect(await page.locator('.review-detail').getByText('Rejected', { exact: true }).count()).toBeGreaterThan(0);
  });
});

test('Activity filters by category and by one request', async () => {
  const page = await openAs('admin', '#activity');
  const feed = page.locator('.activity-audit-feed > li');
  await feed.first().waitFor();
  const everything = await feed.count();
  await page.getByRole('group', { name: 'Filter the audit log' }).getByRole('button', { name: 'Approvals' }).click();
  await expect.poll(async () => (await feed.count()) < everything).toBe(true);

  const ref = feed.first().getByRole('button', { name: /^ref / });
  const shown = (await ref.textContent())!.replace('ref ', '');
  await ref.click();
  await page.getByText(`Showing one request (ref ${shown}).`).waitFor();
  // The line shows at once; the feed keeps the category's events until the narrower answer is in.
  const refs = async () => new Set(await feed.getByRole('button', { name: /^ref / }).allTextContents());
  await expect.poll(refs).toEqual(new Set([`ref ${shown}`]));
  await page.getByRole('button', { name: 'Show all' }).click();
  await expect.poll(() => page.getByText(/^Showing one request/).count()).toBe(0);
});
