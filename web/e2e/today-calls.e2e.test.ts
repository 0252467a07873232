import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, test } from 'vitest';
import { seriousViolations } from './axe';
import { ownConsoleForFile } from './ownConsoleForFile';

// Importing calls and asking for drafts change the demo business, so the file has a server of its own.
const own = ownConsoleForFile();

describe('Today and Calls in Chromium', () => {
  let page: Page;

  beforeAll(async () => {
    page = await own.openAsRole('admin', '#today');
  });

  test('Today shows the day sentence and the strip of the day’s calls', async () => {
    const sentence = page.locator('.hero-sentence');
    await sentence.waitFor();
    expect(await sentence.textContent()).toMatch(/^(Ready for your first call\.|\d+ calls?\. (\d+ waiting for you\.|\d+ need a follow-up\.|All handled\.))$/);
    // The day's waiting number is the one on the Approvals badge.
    const waiting = /(\d+) waiting for you\.$/.exec((await sentence.textContent()) ?? '');
    if (waiting) {
      const badge = page.locator('nav').getByText(`${waiting[1]} waiting`, { exact: true });
      expect(await badge.count()).toBeGreaterThan(0);
    }
    const strip = page.getByRole('img', { name: /^\d+ calls? (between .+ and .+|at .+)$/ });
    expect(await strip.count()).toBe(1);
    expect(await page.locator('.today-day-strip circle').count()).toBeGreaterThan(0);
  });

  test('Import and Draft follow-ups show their result lines', async () => {
    await page.goto(`${own.run.site.url}/#calls`);
    await page.getByRole('button', { name: 'Check for new calls' }).click();
    const imported = page.locator('.result-line');
    await imported.waitFor();
    expect(await imported.textContent()).toMatch(/^Imported \d+ new, updated \d+.*\. Read only: nothing was sent anywhere\.$/);
    expect(await imported.getAttribute('role')).toBe('status');

    const draft = page.getByRole('button', { name: /^Draft / });
    await expect.poll(() => draft.isEnabled()).toBe(true);
    await draft.click();
    await expect.poll(() => imported.textContent()).toMatch(/^Asked the office for \d+ drafts?\. .+ Nothing is sent\.$/);
  });

  test.each([
    ['Today', '#today', '.hero-sentence'],
    ['Calls', '#calls', '.calls-table, .calls .empty'],
  ])('an accessibility scan of %s finds no serious violations', async (_name, hash, ready) => {
    for (const colorScheme of ['dark', 'light'] as const) {
      await page.emulateMedia({ colorScheme });
      await page.goto(`${own.run.site.url}/${hash}`);
      await page.locator(ready).first().waitFor();
      expect(await seriousViolations(page)).toEqual([]);
    }
  });
});
