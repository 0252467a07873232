import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, test } from 'vitest';
import { ownConsoleForFile } from './ownConsoleForFile';
import { apiAs, demoAccount, signInAs, type DemoAccount } from './signInAs';

// A check for new calls changes the demo business, and the reader's page is compared with what the
// server says, so the file has a server of its own.
const own = ownConsoleForFile();
const consoleUrl = () => own.run.site.url;

describe('the console frame in Chromium', () => {
  let page: Page;

  beforeAll(async () => {
    page = await own.openAsRole('admin', '#today');
  });

  test('"g" then "c" opens Calls, and back and forward move between pages', async () => {
    await page.goto(`${consoleUrl()}/#today`);
    await page.locator('.hero-sentence').waitFor();
    await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
    await page.keyboard.press('g');
    await page.keyboard.press('c');
    await page.getByRole('heading', { name: 'Calls', level: 1 }).waitFor();
    expect(new URL(page.url()).hash).toBe('#calls');
    await page.goBack();
    await page.locator('.hero-sentence').waitFor();
    expect(new URL(page.url()).hash).toBe('#today');
    await page.goForward();
    await page.getByRole('heading', { name: 'Calls', level: 1 }).waitFor();
  });

  test('"?" typed in a text field does nothing; elsewhere it opens the shortcuts', async () => {
    await page.goto(`${consoleUrl()}/#today`);
    const field = page.getByRole('textbox', { name: 'Ask ZAVO a question' });
    await field.click();
    await page.keyboard.type('?');
    expect(await field.inputValue()).toBe('?');
    expect(await page.getByRole('dialog').count()).toBe(0);
    await field.blur();
    await page.keyboard.press('?');
    await page.getByRole('dialog', { name: 'Keyboard shortcuts' }).waitFor();
    await page.keyboard.press('Escape');
    await expect.poll(() => page.getByRole('dialog').count()).toBe(0);
  });

  test('a change made in a second page of the same browser reloads the first within about a second', async () => {
    const context = page.context();
    await page.goto(`${consoleUrl()}/#today`);
    await page.locator('.hero-sentence').waitFor();
    const second = await context.newPage();
    try {
      await signInAs(second, consoleUrl(), own.run.api.url, 'admin', '#calls');
      const checkButton = second.getByRole('button', { name: 'Check for new calls' });
      await checkButton.waitFor();
      const reloaded = page.waitForRequest((request) => request.url().endsWith('/v1/today'), { timeout: 1500 });
      await checkButton.click();
      await reloaded;
    } finally {
      await second.close();
    }
  });

  test('going offline shows the offline bar, coming back hides it', async () => {
    const context = page.context();
    await page.goto(`${consoleUrl()}/#today`);
    await page.locator('.hero-sentence').waitFor();
    const bar = page.getByText("You're offline. What you see may be out of date, and nothing can be saved until you're back online.");
    await context.setOffline(true);
    try {
      await bar.waitFor();
    } finally {
      await context.setOffline(false);
    }
    await bar.waitFor({ state: 'detached' });
  });

  test('the layout switches to the tab bar at 860 px and back at 861 px', async () => {
    await page.goto(`${consoleUrl()}/#today`);
    await page.locator('.hero-sentence').waitFor();
    const tabBar = page.getByRole('navigation', { name: 'Main places' });
    const sidebar = page.getByRole('navigation', { name: 'Navigation' });
    await page.setViewportSize({ width: 860, height: 900 });
    await expect.poll(() => tabBar.isVisible()).toBe(true);
    expect(await sidebar.isVisible()).toBe(false);
    expect(await tabBar.getByRole('link').allTextContents()).toEqual(['Today', 'Approvals', 'Calls', 'Team', 'Settings'].map((label) => expect.stringContaining(label)));
    await page.setViewportSize({ width: 861, height: 900 });
    await expect.poll(() => sidebar.isVisible()).toBe(true);
    expect(await tabBar.isVisible()).toBe(false);
    await page.setViewportSize({ width: 1366, height: 900 });
  });
});

describe('a user who only reads', () => {
  let page: Page;
  let reader: DemoAccount;

  beforeAll(async () => {
    reader = await demoAccount(own.run.api.url, 'reader');
    page = await own.openAsRole('reader', '#today');
  });

  test('sees no enabled action button on Today or Calls', async () => {
    await page.goto(`${consoleUrl()}/#today`);
    const next = page.locator('.hero .title-actions button');
    await next.waitFor();
    // The next step stays open to readers only when it just opens a page to read.
    const { next_action } = (await apiAs(reader, '/v1/today')) as { next_action: { target: string } };
    expect(await next.isDisabled()).toBe(next_action.target !== 'review' && next_action.target !== 'approve');
    await page.goto(`${consoleUrl()}/#calls`);
    for (const name of ['Check for new calls', /^Draft /]) {
      expect(await page.getByRole('button', { name }).isDisabled()).toBe(true);
    }
  });

  test('has no "Security tests" tab and is told the page is for admins', async () => {
    await page.goto(`${consoleUrl()}/#settings`);
    const pages = page.getByRole('navigation', { name: 'Settings pages' });
    await pages.waitFor();
    expect(await pages.getByRole('link', { name: 'Security tests' }).count()).toBe(0);
    await page.goto(`${consoleUrl()}/#redteam`);
    await page.getByText("Security tests are for admins. Ask your business's admin if you need them.").waitFor();
  });
});
