import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, test } from 'vitest';
import { seriousViolations } from './axe';
import { ownConsoleForFile } from './ownConsoleForFile';

/*
 * The business, features and safety pages change the demo business (its details, a feature, the
 * phone connection, the pause switch), so they run against a server and a console of their own,
 * in order: first the admin's changes, then what an approver sees.
 */

const own = ownConsoleForFile();
const { openAs } = own;

async function go(page: Page, hash: string, heading: string): Promise<void> {
  await page.evaluate((target) => {
    window.location.hash = target;
  }, hash);
  await page.getByRole('heading', { level: 1, name: heading, exact: true }).waitFor();
}

/** The frame's line saying how its last action went. */
async function frameResult(page: Page, text: string): Promise<void> {
  await page.locator('.result-line', { hasText: text }).waitFor();
}

describe('an admin', () => {
  let page: Page;

  beforeAll(async () => {
    page = await openAs('Mere Tawhiri', '#settings');
  }, 60_000);

  test('saves the business details, and they are there when the page opens again', async () => {
    await go(page, '#settings', 'Your business');
    const area = page.getByLabel('Where you work');
    await area.waitFor();
    await area.fill('Petone and the Hutt Valley');
    const wednesday = page.getByRole('checkbox', { name: 'Wednesday', exact: true });
    if (await wednesday.isChecked()) await wednesday.uncheck();
    await page.getByRole('checkbox', { name: /^Registered for GST/ }).check();
    await page.getByLabel('GST number').fill('49-091-850');
    await page.getByRole('button', { name: 'Save your details' }).click();
    await page.getByText('Saved. Your team uses these from now on.').waitFor();

    await go(page, '#today', 'Today');
    await go(page, '#settings', 'Your business');
    await expect.poll(() => page.getByLabel('Where you work').inputValue()).toBe('Petone and the Hutt Valley');
    expect(await page.getByRole('checkbox', { name: 'Wednesday', exact: true }).isChecked()).toBe(false);
    expect(await page.getByLabel('GST number').inputValue()).toBe('049-091-850');
    expect(await seriousViolations(page)).toEqual([]);
  });

  test('a GST number that fails its check digit is refused and the edits stay', async () => {
    await page.getByLabel('GST number').fill('136-410-133');
    await page.getByRole('button', { name: 'Save your details' }).click();
    await page.getByRole('alert').filter({ hasText: 'GST number' }).waitFor();
    expect(await page.getByLabel('GST number').inputValue()).toBe('136-410-133');
  });

  test('switches a feature, and it stays switched', async () => {
    await go(page, '#features', 'Features');
    const reminders = page.getByRole('checkbox', { name: /Invoice reminders/ });
    await reminders.waitFor();
    const wasOn = await reminders.isChecked();
    await reminders.click();
    await expect.poll(() => reminders.isChecked()).toBe(!wasOn);
    await expect.poll(() => reminders.isEnabled()).toBe(true);

    await go(page, '#today', 'Today');
    await go(page, '#features', 'Features');
    await expect.poll(() => page.getByRole('checkbox', { name: /Invoice reminders/ }).isChecked()).toBe(!wasOn);
  });

  test('revokes and reactivates the phone connection, testing it each time', async () => {
    await go(page, '#safety', 'Safety');
    const phone = page.locator('.settings-conn').filter({ hasText: 'Reads calls and leads.' });
    await phone.getByRole('button', { name: 'Test' }).click();
    await frameResult(page, 'Connection works.');

    await phone.getByRole('button', { name: 'Revoke' }).click();
    await frameResult(page, 'Phone revoked. ZAVO ONE will not use it until reactivated.');
    await phone.getByText('Revoked', { exact: true }).waitFor();
    await phone.getByRole('button', { name: 'Test' }).click();
    await frameResult(page, 'Connection failed.');

    await phone.getByRole('button', { name: 'Reactivate' }).click();
    await frameResult(page, 'Reactivated.');
    await phone.getByText('Connected', { exact: true }).waitFor();
    await phone.getByRole('button', { name: 'Test' }).click();
    await frameResult(page, 'Connection works.');
  });

  test('pauses the automated work, Today shows it, and resumes', async () => {
    await go(page, '#safety', 'Safety');
    const pause = page.getByRole('button', { name: 'Pause this business' });
    await page.getByLabel('Reason').fill('  ok  ');
    expect(await pause.isDisabled()).toBe(true);
    await page.getByLabel('Reason').fill('checking a wrong draft');
    await pause.click();
    await frameResult(page, 'Paused. No new work or actions.');
    await page.getByText('This business is paused', { exact: true }).waitFor();
    await page.getByText(/^By Mere Tawhiri, .*: checking a wrong draft$/).waitFor();

    await go(page, '#today', 'Today');
    await page.getByText('This business is paused: no new imports, drafts or actions.').waitFor();

    await go(page, '#safety', 'Safety');
    await page.getByRole('button', { name: 'Resume', exact: true }).click();
    await frameResult(page, 'Resumed.');
    await page.getByText('This business is running', { exact: true }).waitFor();
    await go(page, '#today', 'Today');
    await page.getByRole('heading', { level: 1, name: 'Today' }).waitFor();
    await expect
      .poll(() => page.getByText('This business is paused: no new imports, drafts or actions.').count())
      .toBe(0);
  });
});

describe('an approver', () => {
  test('sees the three pages read-only', async () => {
    const page = await openAs('Sam Patel', '#settings');
    await go(page, '#settings', 'Your business');
    await page.getByText('Approver: can approve and reject.').waitFor();
    const area = page.getByLabel('Where you work');
    await area.waitFor();
    expect(await area.isDisabled()).toBe(true);
    expect(await page.getByRole('checkbox', { name: 'Monday', exact: true }).isDisabled()).toBe(true);
    expect(await page.getByRole('button', { name: 'Save your details' }).count()).toBe(0);
    await page.getByText("Your business's admin changes these.").waitFor();

    await go(page, '#features', 'Features');
    await page.getByText('An admin turns these on or off.').waitFor();
    const boxes = page.locator('.settings-feature-list input[type="checkbox"]');
    await expect.poll(() => boxes.count()).toBeGreaterThan(0);
    for (const box of await boxes.all()) expect(await box.isDisabled()).toBe(true);

    await go(page, '#safety', 'Safety');
    await page.getByText('Only an admin can pause or resume.').waitFor();
    expect(await page.getByRole('button', { name: /^(Revoke|Reactivate)$/ }).count()).toBe(0);
    expect(await page.getByRole('button', { name: 'Pause this business' }).count()).toBe(0);
    expect(await page.getByRole('heading', { name: 'Admin tools' }).count()).toBe(0);
    // Approvers may still test a connection.
    expect(await page.getByRole('button', { name: 'Test' }).first().isEnabled()).toBe(true);
  });
});
