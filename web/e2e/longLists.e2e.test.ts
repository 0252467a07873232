import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, inject, test } from 'vitest';
import type { ConsoleCall } from '../src/api';
import { call, callsReply } from '../src/frame/fixtures';
import { launchBrowser, type Browser } from './harness';
import { signInAs } from './signInAs';

const consoleUrl = inject('consoleUrl');
const apiUrl = inject('apiUrl');
const COUNT = 20_000;

// Two years of calls; every third without a summary and every fifth needing no follow-up, so rows differ in height.
const CALLS: ConsoleCall[] = Array.from({ length: COUNT }, (_, index) =>
  call({
    id: `call-${index}`,
    external_id: String(100_000 + index),
    summary: index % 3 === 0 ? '' : 'Wants someone out this afternoon.',
    needs_follow_up: index % 5 !== 0,
  }),
);

const lastRow = (page: Page) => page.locator(`.calls-table tr[aria-rowindex="${COUNT + 1}"]`);
const rowsInDocument = (page: Page) => page.locator('.calls-table tbody tr[aria-rowindex]').count();

describe('a Calls page of 20,000 calls in Chromium', () => {
  let browser: Browser;

  beforeAll(async () => {
    browser = await launchBrowser();
    // The server's demo business has a handful of calls: the console is given two years' worth instead.
    await browser.page.route('**/v1/quen/calls*', (route) => route.fulfill({ json: callsReply(CALLS) }));
    await signInAs(browser.page, consoleUrl, apiUrl, 'admin');
  });

  afterAll(async () => {
    await browser?.close();
  });

  test.each([
    ['on a desktop', 1366, 900],
    ['on a phone, where each call is a block of its own height', 390, 844],
  ])('%s it renders a few dozen rows and the End key reaches the last call', async (_where, width, height) => {
    const page = browser.page;
    await page.setViewportSize({ width, height });
    await page.goto(`${consoleUrl}/#calls`);
    // The last case may have left the page at its end.
    await page.evaluate(() => window.scrollTo(0, 0));
    await page.locator('.calls-table tbody tr[aria-rowindex="2"]').waitFor();
    expect(await page.locator('.calls-table').getAttribute('aria-rowcount')).toBe(String(COUNT + 1));
    expect(await rowsInDocument(page)).toBeLessThanOrEqual(60);

    await page.locator('h1').click();
    await page.keyboard.press('End');
    await lastRow(page).waitFor();
    await expect.poll(() => lastRow(page).evaluate((row) => row.getBoundingClientRect().bottom <= window.innerHeight + 1)).toBe(true);
    expect(await lastRow(page).textContent()).toContain(`call #${100_000 + COUNT - 1}`);
    expect(await rowsInDocument(page)).toBeLessThanOrEqual(60);
  });
});
