import { afterAll, beforeAll, describe, expect, inject, test } from 'vitest';
import { launchBrowser, type Browser } from './harness';

let browser: Browser;

// A bare frame drawn with the shared class names, so the rules are checked apart from any screen.
const FRAME = `
  <div class="app">
    <nav class="sidebar">Navigation</nav>
    <div class="main">
      <header class="topbar"><span class="updated">Updated</span><button class="phone-only">Search</button></header>
      <main class="sheet">
        <div class="grid"><section class="panel span-6">A</section><section class="panel span-6">B</section></div>
        <button id="plain">Refresh</button>
      </main>
    </div>
    <nav class="tabbar"><a href="#today">Today</a></nav>
  </div>`;

beforeAll(async () => {
  browser = await launchBrowser({ colorScheme: 'dark' });
  await browser.page.goto(inject('consoleUrl'));
  await browser.page.evaluate((frame) => {
    document.body.innerHTML = frame;
  }, FRAME);
});

afterAll(async () => {
  await browser?.close();
});

const style = (selector: string, property: string) =>
  browser.page.evaluate(
    ([target, name]) => getComputedStyle(document.querySelector(target) as Element).getPropertyValue(name),
    [selector, property],
  );

describe('the shared style sheet in Chromium', () => {
  test.each([
    [860, { sidebar: false, tabbar: true, phoneOnly: true, updated: false }],
    [861, { sidebar: true, tabbar: false, phoneOnly: false, updated: true }],
  ])('at %i px the phone layout is %o', async (width, shown) => {
    await browser.page.setViewportSize({ width, height: 800 });
    const visible = async (selector: string) => (await style(selector, 'display')) !== 'none';
    expect({
      sidebar: await visible('.sidebar'),
      tabbar: await visible('.tabbar'),
      phoneOnly: await visible('.phone-only'),
      updated: await visible('.updated'),
    }).toEqual(shown);
  });

  test.each([
    [1101, 'span 6'],
    [1100, '1 / -1'],
  ])('at %i px a six-column panel spans %s', async (width, span) => {
    await browser.page.setViewportSize({ width, height: 800 });
    expect(await style('.span-6', 'grid-column')).toBe(span);
  });

  test('every colour follows the system between dark and light', async () => {
    await browser.page.emulateMedia({ colorScheme: 'dark' });
    expect([await style('body', 'background-color'), await style('body', 'color')]).toEqual(['rgb(0, 0, 0)', 'rgb(255, 255, 255)']);
    await browser.page.emulateMedia({ colorScheme: 'light' });
    expect([await style('body', 'background-color'), await style('body', 'color')]).toEqual(['rgb(255, 255, 255)', 'rgb(0, 0, 0)']);
    expect(await style('.panel', 'background-color')).toBe('rgb(244, 244, 244)');
    await browser.page.emulateMedia({ colorScheme: 'dark' });
  });

  test('text uses Instrument Sans at 14 px on 20 px lines, loaded from the console itself', async () => {
    expect(await style('body', 'font-family')).toMatch(/^"Instrument Sans"/);
    expect([await style('body', 'font-size'), await style('body', 'line-height')]).toEqual(['14px', '20px']);
    const loaded = await browser.page.evaluate(async () => {
      await document.fonts.load('600 14px "Instrument Sans"', 'Tāmaki');
      return document.fonts.check('600 14px "Instrument Sans"', 'Tāmaki');
    });
    expect(loaded).toBe(true);
  });

  test('a control focused from the keyboard shows a 2 px ring 2 px away', async () => {
    await browser.page.locator('#plain').focus();
    await browser.page.keyboard.press('Shift+Tab');
    await browser.page.keyboard.press('Tab');
    expect(await browser.page.evaluate(() => document.activeElement?.id)).toBe('plain');
    expect([await style('#plain', 'outline-style'), await style('#plain', 'outline-width'), await style('#plain', 'outline-offset')]).toEqual([
      'solid',
      '2px',
      '2px',
    ]);
  });

  test('with reduced motion nothing moves', async () => {
    expect(await style('#plain', 'transition-duration')).not.toBe('0s');
    await browser.page.emulateMedia({ reducedMotion: 'reduce' });
    expect(await style('#plain', 'transition-duration')).toBe('0s');
    await browser.page.emulateMedia({ reducedMotion: 'no-preference' });
  });
});
