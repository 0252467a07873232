import { describe, expect, test } from 'vitest';
import { seriousViolations } from './axe';
import { ownConsoleForFile } from './ownConsoleForFile';

/*
 * Ask ZAVO, the plan page's checkout, the command box and the tour. Questions are counted, notes
 * kept, a plan bought and the tour's progress stored, so these run against a server and a
 * console of their own, in order.
 */

const own = ownConsoleForFile();
const { openAs } = own;

describe('Ask ZAVO', () => {
  test('a question from the Today bar is asked once, answered from the data, and its button opens the page', async () => {
    const page = await openAs('Mere Tawhiri', '#today');
    await page.getByRole('textbox', { name: 'Ask ZAVO a question' }).fill('Who should I call first?');
    await page.getByRole('form', { name: 'Ask ZAVO' }).getByRole('button', { name: 'Ask' }).click();

    const log = page.getByRole('log', { name: 'Conversation with Ask ZAVO' });
    await log.locator('.ask-answer, [data-role="answer"]').first().waitFor({ timeout: 20_000 });
    await expect.poll(async () => (await log.textContent()) ?? '').toContain('Who should I call first?');
    const asked = await log.getByText('Who should I call first?', { exact: true }).count();
    expect(asked).toBe(1);

    await log.getByRole('button', { name: 'Open Calls' }).first().click();
    await expect.poll(() => page.evaluate(() => location.hash)).toBe('#calls');

    // Coming back loads the same conversation and does not ask again.
    await page.goto(`${own.run.site.url}/#core`);
    await log.getByText('Who should I call first?', { exact: true }).first().waitFor();
    expect(await log.getByText('Who should I call first?', { exact: true }).count()).toBe(1);
    expect(await seriousViolations(page)).toEqual([]);
  });

  test('an admin adds a team note and removes it', async () => {
    const page = await openAs('Mere Tawhiri', '#core');
    const note = 'We close at 3 pm on Fridays in summer';
    await page.getByRole('textbox', { name: 'New note' }).fill(note);
    await page.getByRole('button', { name: 'Add', exact: true }).click();
    const listed = page.getByText(note, { exact: true });
    await listed.waitFor();
    await page.getByRole('listitem').filter({ hasText: note }).getByRole('button', { name: 'Remove' }).click();
    await listed.waitFor({ state: 'detached' });
  });

  test('a viewer cannot run an import from an answer', async () => {
    const page = await openAs('Ana Fifita', '#core');
    await page.getByRole('textbox', { name: 'Your question' }).fill('Is anything wrong?');
    await page.getByRole('button', { name: 'Ask', exact: true }).click();
    const log = page.getByRole('log', { name: 'Conversation with Ask ZAVO' });
    await expect.poll(async () => log.getByRole('button').count(), { timeout: 20_000 }).toBeGreaterThan(0);
    const imports = log.getByRole('button', { name: 'Check for new calls' });
    for (let i = 0; i < (await imports.count()); i += 1) expect(await imports.nth(i).isDisabled()).toBe(true);
  });
});

describe('the plan page', () => {
  test('an admin chooses a plan, pays at the checkout, comes back with it active, then leaves Plan for Today', async () => {
    const page = await openAs('Hannah', '#plan');
    await page.getByRole('heading', { name: 'Your plan', exact: true }).waitFor();
    await page.getByRole('button', { name: 'Choose Growth' }).click();

    // The checkout is a page of its own, outside the console.
    await page.waitForURL(/\/pay\//, { timeout: 20_000 });
    await page.getByLabel(/card number/i).fill('4242 4242 4242 4242');
    await page.getByRole('button', { name: 'Pay' }).click();

    // The way back lands in the console, still signed in: the checkout is part of this tab's visit.
    await page.waitForURL(/#plan$/, { timeout: 20_000 });
    await page.getByText('Thanks. Your plan is being switched on; it can take a minute to show here.').waitFor();
    expect(await page.evaluate(() => location.search)).toBe('');
    await page.getByText(/You're on Growth\./).waitFor();

    await page.getByRole('link', { name: /Today/ }).first().click();
    await expect.poll(() => page.evaluate(() => location.hash)).toBe('#today');
    await page.getByRole('heading', { level: 1 }).filter({ hasNotText: 'Your plan' }).first().waitFor();
  });
});

describe('the command box and the shortcuts', () => {
  test('Ctrl+K opens the box, a page name and Enter go there, and "?" lists the shortcuts', async () => {
    const page = await openAs('Mere Tawhiri', '#today');
    await page.keyboard.press('Control+k');
    const box = page.getByRole('dialog', { name: 'Search' });
    await box.waitFor();
    await page.keyboard.type('bookings');
    await page.keyboard.press('Enter');
    await box.waitFor({ state: 'detached' });
    await expect.poll(() => page.evaluate(() => location.hash)).toBe('#bookings');

    await page.locator('body').click({ position: { x: 5, y: 5 } });
    await page.keyboard.press('?');
    const shortcuts = page.getByRole('dialog', { name: 'Keyboard shortcuts' });
    await shortcuts.waitFor();
    expect(await shortcuts.textContent()).toContain('Next or previous draft, in Follow-ups and requests');
    await page.keyboard.press('Escape');
    await shortcuts.waitFor({ state: 'detached' });
  });
});

describe('the tour', () => {
  test('runs once by itself, pauses for this window, resumes in a new one and replays', async () => {
    const page = await openAs('Jordan Lee', '#today', { tour: true });
    const card = page.getByRole('dialog').filter({ hasText: 'Step 1 of 7' });
    await card.waitFor({ timeout: 20_000 });
    await page.getByRole('button', { name: 'Show me' }).click();
    await page.getByText('Step 2 of 7').waitFor();

    // Closing for now: a reload in the same window does not bring it back.
    await page.getByRole('button', { name: 'Close the tour for now' }).click();
    await page.getByText('Step 2 of 7').waitFor({ state: 'detached' });
    await page.reload();
    await page.locator('.app').waitFor();
    await page.waitForTimeout(1500);
    expect(await page.getByText(/Step \d of 7/).count()).toBe(0);

    // A new window of the same browser resumes at the same stop.
    const other = await page.context().newPage();
    await other.setViewportSize({ width: 1366, height: 900 });
    await other.goto(`${own.run.site.url}/#today`);
    await other.getByRole('button', { name: /^Jordan Lee/ }).first().click();
    await other.getByText('Step 2 of 7').waitFor({ timeout: 20_000 });

    // Finishing ends it for good; "Take the tour" replays it from the start.
    // The tour's own buttons: a page it passes may have a Next of its own (the stack's, for a reader).
    const tour = other.getByRole('dialog');
    for (let step = 2; step < 7; step += 1) await tour.getByRole('button', { name: 'Next' }).click();
    await tour.getByRole('button', { name: 'Done' }).click();
    await other.getByText(/Step \d of 7/).waitFor({ state: 'detached' });
    await other.getByRole('button', { name: 'Take the tour' }).click();
    await other.getByText('Step 1 of 7').waitFor();
  });
});
