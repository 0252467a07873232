import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, test } from 'vitest';
import { seriousViolations } from './axe';
import { ownConsoleForFile } from './ownConsoleForFile';
import { apiAs, type DemoAccount } from './signInAs';

/*
 * Bookings, practice calls, call summaries and security tests change the demo data (bookings
 * move, summaries are kept in the outbox, a test request waits), so these run against a server and a console of
 * their own, in order.
 */

const own = ownConsoleForFile();
const { openAs } = own;

interface OutboxMessage {
  to: string;
  subject: string;
  text: string;
}

/** The demo account of the file's own server with that name. */
async function demoPerson(name: string): Promise<DemoAccount> {
  const apiUrl = own.run.api.url;
  const reply = (await (await fetch(`${apiUrl}/v1/dev/accounts`)).json()) as { accounts: Omit<DemoAccount, 'apiUrl'>[] };
  const account = reply.accounts.find((entry) => entry.display_name === name);
  if (!account) throw new Error(`The local API server offers no demo account named ${name}.`);
  return { ...account, apiUrl };
}

async function outbox(): Promise<OutboxMessage[]> {
  const key = readFileSync(join(own.run.api.dataDir, 'outbox.key'), 'utf8').trim();
  const reply = await fetch(`${own.run.api.url}/dev/outbox`, { headers: { 'X-Outbox-Key': key } });
  expect(reply.status).toBe(200);
  const body = (await reply.json()) as { messages: OutboxMessage[] };
  return body.messages;
}

describe('a practice call, as an operator', () => {
  test('greets, answers a price from the facts, holds a price that is not, and ends on goodbye', async () => {
    const page = await openAs('Jordan Lee', '#practice');
    const start = page.getByRole('button', { name: 'Start a practice call' });
    await expect.poll(() => start.isEnabled()).toBe(true);
    await start.click();

    const lines = page.getByRole('list', { name: 'Practice call' }).locator('li');
    await expect.poll(() => lines.count()).toBe(1);
    expect(await lines.nth(0).textContent()).toContain('Kiri');
    await page.getByText('Your approved facts').waitFor();

    const say = async (words: string, expectedLines: number) => {
      const field = page.getByRole('textbox', { name: 'What the caller says' });
      await field.fill(words);
      await page.getByRole('button', { name: 'Say it' }).click();
      await expect.poll(() => lines.count()).toBe(expectedLines);
      return lines.nth(expectedLines - 1);
    };

    const price = await say('How much is a call-out?', 3);
    expect(await price.textContent()).toContain('$95 incl GST');
    expect(await price.textContent()).toContain('Safety check: passed (');

    const held = await say('Will you do the call-out for $50?', 5);
    const heldText = (await held.textContent()) ?? '';
    expect(heldText).toContain('The safety check held the planned answer: ');
    expect(heldText).toContain('$50');
    expect(heldText).not.toContain('Safety check: passed');
    // The words the caller hears never carry the price the facts do not hold.
    expect(await held.locator('.notice').count()).toBe(1);

    await say('Thanks, bye', 7);
    await page.getByText('The caller hung up. Start again to try something else.').waitFor();
    expect(await page.getByRole('textbox', { name: 'What the caller says' }).count()).toBe(0);
    expect(await seriousViolations(page)).toEqual([]);
  });
});

describe('bookings, as an operator', () => {
  let page: Page;

  beforeAll(async () => {
    page = await openAs('Jordan Lee', '#bookings');
    await page.locator('article.bookings-booking').first().waitFor();
  }, 60_000);

  test('confirms a requested booking, then moves it', async () => {
    const card = page.locator('article.bookings-booking.bookings-requested').first();
    const label = (await card.getAttribute('aria-label')) ?? '';
    const same = page.getByRole('article', { name: label });

    await same.getByLabel('Date and time').fill('2027-01-12T09:30');
    await same.getByLabel('Minutes').fill('90');
    await same.getByRole('button', { name: 'Confirm' }).click();
    await same.locator('.badge', { hasText: 'Confirmed' }).waitFor();
    expect(await same.textContent()).toContain('90 min');

    await same.getByLabel('Move to').fill('2027-01-14T13:00');
    await same.getByRole('button', { name: 'Move' }).click();
    await expect.poll(async () => (await same.textContent()) ?? '').toMatch(/14\/01\/2027|14 Jan/);

    // Leaving the page and coming back loads the list again from the server.
    await page.goto(`${own.run.site.url}/#today`);
    await page.goto(`${own.run.site.url}/#bookings`);
    await page.getByRole('article', { name: label }).locator('.badge', { hasText: 'Confirmed' }).waitFor();
  });

  test('cancels a booking with a reason, and a cancelled booking offers nothing more', async () => {
    const card = page.locator('article.bookings-booking:not(.bookings-cancelled)').first();
    const label = (await card.getAttribute('aria-label')) ?? '';
    const name = label.replace('Booking for ', '');
    const same = page.getByRole('article', { name: label });

    await same.getByRole('textbox', { name: `Why cancel the booking for ${name}` }).fill('Sorted it themselves.');
    await same.getByRole('button', { name: 'Cancel booking' }).click();
    await same.getByText('Why cancelled: Sorted it themselves.').waitFor();
    expect(await same.locator('.badge', { hasText: 'Cancelled' }).count()).toBe(1);
    expect(await same.getByRole('button').count()).toBe(0);
  });
});

describe('call summaries, as an admin', () => {
  test('sets recipients, and an import puts a summary for each new call in the outbox', async () => {
    const page = await openAs('Mere Tawhiri', '#settings');
    const form = page.getByRole('form', { name: 'Call summaries' });
    const field = form.getByLabel('Email the summary to');
    await field.waitFor();
    expect(await form.locator('.notice').textContent()).toBe(
      "ZAVO ONE doesn't send these emails yet. Each summary is kept in this server's outbox, and nobody gets it by email.",
    );
    await field.fill('office@harbourside.example.nz;  mere@harbourside.example.nz, office@harbourside.example.nz,');
    await form.getByRole('radio', { name: 'After every call' }).check();
    await form.getByRole('button', { name: 'Save' }).click();
    await form.getByText('Saved.').waitFor();
    expect(await field.inputValue()).toBe('office@harbourside.example.nz, mere@harbourside.example.nz');

    const before = (await outbox()).filter((m) => m.to === 'office@harbourside.example.nz').length;
    await page.goto(`${own.run.site.url}/#calls`);
    await page.getByRole('button', { name: 'Check for new calls' }).click();
    await expect
      .poll(async () => (await outbox()).filter((m) => m.to === 'office@harbourside.example.nz').length, { timeout: 10_000 })
      .toBeGreaterThan(before);
    const summaries = (await outbox()).filter((m) => m.to === 'office@harbourside.example.nz');
    expect(summaries[0].subject).toMatch(/^Call summary/);
    // Every sentence about it agrees: the summaries wait in the outbox and no e-mail went anywhere.
    expect(summaries[0].text).toMatch(/\n\nWritten by ZAVO ONE from the phone's record of this call\.\n$/);
    await page.getByText(/Read only: nothing was sent anywhere\.$/).first().waitFor();
    const { events } = (await apiAs(await demoPerson('Mere Tawhiri'), '/v1/audit-events?category=quen')) as {
      events: { sentence: string }[];
    };
    expect(events[0].sentence).toMatch(
      / Read only: nothing was sent anywhere\. \d+ call summaries were kept in the outbox, not e-mailed\.$/,
    );
  });

  test('an approver sees the same settings with every control disabled', async () => {
    const page = await openAs('Sam', '#settings');
    const form = page.getByRole('form', { name: 'Call summaries' });
    await form.getByText('Only an admin can change this.').waitFor();
    expect(await form.getByLabel('Email the summary to').isDisabled()).toBe(true);
    expect(await form.getByRole('radio', { name: 'After every call' }).isChecked()).toBe(true);
    expect(await form.getByRole('button', { name: 'Save' }).count()).toBe(0);
  });
});

describe('security tests', () => {
  test('an admin asks for a test on a verified target and the request waits on the Review page', async () => {
    const page = await openAs('Mere Tawhiri', '#redteam');
    await page.getByRole('heading', { name: 'Your Red Team', exact: true }).waitFor();
    await page.getByRole('listbox', { name: 'Engagements' }).getByText('Website check 2026').click();
    const detail = page.getByRole('article', { name: 'Engagement' });
    await detail.getByText('Can run tests now').waitFor();

    const target = detail.getByRole('listitem').filter({ hasText: 'www.harbourside.example.nz' });
    await target.getByRole('combobox', { name: 'Test for www.harbourside.example.nz' }).selectOption({ label: 'Web security settings' });
    await target.getByRole('button', { name: 'Ask to run' }).click();
    await target.getByText('Waiting for approval in Approvals').waitFor();
    expect(await seriousViolations(page)).toEqual([]);

    await page.goto(`${own.run.site.url}/#review`);
    await page.getByText('www.harbourside.example.nz').first().waitFor();
  });

  test('someone who is not an admin sees only the line about admins', async () => {
    const page = await openAs('Jordan Lee', '#redteam');
    await page.getByText("Security tests are for admins. Ask your business's admin if you need them.").waitFor();
    expect(await page.getByRole('heading', { name: 'Your Red Team', exact: true }).count()).toBe(0);
  });
});
