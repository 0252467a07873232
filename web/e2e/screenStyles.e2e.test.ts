import type { Page } from 'playwright-core';
import { afterEach, describe, expect, inject, test } from 'vitest';
import type { Browser } from './harness';
import { signedInBrowser } from './signInAs';

const consoleUrl = inject('consoleUrl');
const apiUrl = inject('apiUrl');

interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
}

interface TodayLayout {
  column: Box;
  panels: Box[];
  /** Pairs of text runs whose line boxes cover each other. */
  overlaps: string[];
}

/** Where Today's column, its panels and its lines of text sit on the page. */
function todayLayout(page: Page): Promise<TodayLayout> {
  return page.evaluate(() => {
    const root = document.querySelector('.today');
    if (!root) throw new Error('Today is not on the page.');
    const box = (rect: DOMRect) => ({ x: rect.x, y: rect.y, width: rect.width, height: rect.height });
    const lines: { run: number; text: string; rect: Box }[] = [];
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(), run = 0; node; node = walker.nextNode(), run++) {
      const text = node.textContent?.trim() ?? '';
      const parent = node.parentElement;
      if (!text || !parent) continue;
      const range = document.createRange();
      range.selectNodeContents(node);
      // Each line of a wrapped run is a box of its own. A run cut short with an ellipsis still measures
      // its whole length, so it counts only within its element; text hidden for screen readers has no size.
      const clip = parent.getBoundingClientRect();
      for (const line of range.getClientRects()) {
        const x = Math.max(line.left, clip.left);
        const y = Math.max(line.top, clip.top);
        const rect = { x, y, width: Math.min(line.right, clip.right) - x, height: Math.min(line.bottom, clip.bottom) - y };
        if (rect.width > 1 && rect.height > 1) lines.push({ run, text, rect });
      }
    }
    const overlaps: string[] = [];
    lines.forEach((a, i) =>
      lines.slice(i + 1).forEach((b) => {
        const across = Math.min(a.rect.x + a.rect.width, b.rect.x + b.rect.width) - Math.max(a.rect.x, b.rect.x);
        const down = Math.min(a.rect.y + a.rect.height, b.rect.y + b.rect.height) - Math.max(a.rect.y, b.rect.y);
        if (a.run !== b.run && across > 1 && down > 1) overlaps.push(`"${a.text}" / "${b.text}"`);
      }),
    );
    return {
      column: box(root.getBoundingClientRect()),
      panels: [...root.querySelectorAll('section')].map((panel) => box(panel.getBoundingClientRect())),
      overlaps,
    };
  });
}

async function showToday(page: Page): Promise<void> {
  await page.goto(`${consoleUrl}/#today`);
  await page.locator('.hero-sentence').waitFor();
  await page.evaluate(() => document.fonts.ready);
}

describe('a screen’s style sheet in Chromium', () => {
  let browser: Browser | undefined;

  afterEach(async () => {
    await browser?.close();
  });

  // A fresh browser each time: once loaded, a screen's sheet stays on the page for good.
  test.each([1366, 390])('at %i px, Today keeps its layout after Approvals has been opened', async (width) => {
    browser = await signedInBrowser(consoleUrl, apiUrl, 'admin');
    const { page } = browser;
    await page.setViewportSize({ width, height: 900 });
    await showToday(page);
    const before = await todayLayout(page);
    const sheet = await page.getByRole('main').evaluate((main) => {
      const style = getComputedStyle(main);
      return main.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    });
    expect(before.column.width).toBe(sheet);
    expect(before.overlaps).toEqual([]);

    await page.goto(`${consoleUrl}/#approve`);
    await page.getByRole('main').getByText(/^\d+ waiting$/).waitFor();

    await showToday(page);
    // Today draws again when its data comes back; its layout has to settle where it was.
    await expect.poll(() => todayLayout(page)).toEqual(before);
  });
});
