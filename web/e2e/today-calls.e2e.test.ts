import { afterAll, beforeAll, describe, expect, inject, test } from 'vitest';
import { seriousViolations } from './axe';
import type { Browser } from './harness';
import { signedInBrowser } from './signInAs';

const consoleUrl = inject('consoleUrl');
const apiUrl = inject('apiUrl');

describe('Today and Calls in Chromium', () => {
  let browser: Browser;

  beforeAll(async () => {
    browser = await signedInBrowser(consoleUrl, apiUrl, 'admin');
  });

  afterAll(async () => {
    await browser?.close();
  });

  test('Today shows the day sentence and the strip of the day’s calls', async () => {
    const { page } = browser;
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
    const { page } = browser;
    await page.goto(`${consoleUrl}/#calls`);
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
      const { page } = browser;
      await page.emulateMedia({ colorScheme });
      await page.goto(`${consoleUrl}/${hash}`);
      await page.locator(ready).first().waitFor();
      expect(await seriousViolations(page)).toEqual([]);
    }
  });
});
