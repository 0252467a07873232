import { afterAll, beforeAll, expect, inject, test } from 'vitest';
import { launchBrowser, type Browser } from './harness';

let browser: Browser;

beforeAll(async () => {
  browser = await launchBrowser();
});

afterAll(async () => {
  await browser?.close();
});

test('the start page loads from the console build and shows the brand line', async () => {
  const { page } = browser;
  await page.goto(inject('consoleUrl'));
  await expect.poll(() => page.locator('.brand-line').first().textContent()).toContain('ZAVO ONE');
  await expect.poll(() => page.getByText('Loading', { exact: true }).count()).toBe(0);
  expect(await page.getByText('Cannot reach the ZAVO ONE API.').count()).toBe(0);
});
