import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, inject, test } from 'vitest';
import { PAGES } from '../src/frame/pages';
import { seriousViolations } from './axe';
import { launchBrowser, type Browser } from './harness';
import { signInAs } from './signInAs';

/** Resolves once two looks at the page, a moment apart, find the same text and the same controls on. */
async function settled(page: Page): Promise<void> {
  const look = () =>
    page.evaluate(() => {
      const controls = [...document.querySelectorAll('button, input, select, textarea')];
      return `${document.body.innerText}|${controls.map((control) => (control as HTMLButtonElement).disabled).join()}`;
    });
  let before = await look();
  await expect
    .poll(
      async () => {
        const now = await look();
        const same = now === before;
        before = now;
        return same;
      },
      { timeout: 15_000, interval: 250 },
    )
    .toBe(true);
}

const consoleUrl = inject('consoleUrl');
const apiUrl = inject('apiUrl');

// Set to a folder to keep a screenshot of every page, theme and width for a person to look at.
const SHOTS = process.env.ZAVO_SHOTS;

/*
 * Every page of the console, as an admin sees it, in both themes, on a laptop and on a phone:
 * nothing that would stop or seriously hinder someone using a screen reader or the keyboard.
 * Only pages are opened; nothing is changed.
 */
describe.each(['dark', 'light'] as const)('every page in the %s theme', (colorScheme) => {
  let browser: Browser;

  beforeAll(async () => {
    browser = await launchBrowser({ colorScheme });
    await signInAs(browser.page, consoleUrl, apiUrl, 'admin');
  });

  afterAll(async () => {
    await browser?.close();
  });

  test.each([1366, 390])('at %d px wide', async (width) => {
    const { page } = browser;
    await page.setViewportSize({ width, height: 900 });
    const findings: string[] = [];
    for (const { id } of PAGES) {
      await page.goto(`${consoleUrl}/#${id}`);
      await page.locator('.app').waitFor();
      // A page has settled once nothing on it says it is still loading and its text and controls
      // stop changing: a button that turns on as its data arrives fades into its colours.
      await expect.poll(() => page.getByRole('progressbar', { name: 'Opening' }).count(), { timeout: 15_000 }).toBe(0);
      await expect.poll(() => page.getByText(/^Loading/).count(), { timeout: 15_000 }).toBe(0);
      await settled(page);
      for (const finding of await seriousViolations(page)) findings.push(`#${id}: ${finding}`);
      if (SHOTS) {
        mkdirSync(SHOTS, { recursive: true });
        await page.screenshot({ path: join(SHOTS, `${id}-${colorScheme}-${width}.png`), fullPage: true });
      }
    }
    expect(findings).toEqual([]);
  }, 240_000);
});
