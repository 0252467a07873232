import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, test } from 'vitest';
import { seriousViolations } from './axe';
import { ownConsoleForFile } from './ownConsoleForFile';

/*
 * Setting up the receptionist changes the demo data, so these tests run against a server and a
 * console of their own, in order.
 */

const own = ownConsoleForFile();
const { openAs } = own;

async function openSetUp(page: Page) {
  await page.getByRole('tab', { name: 'Set up' }).click();
  await page.locator('.receptionist-frontdesk').waitFor();
}

describe('the receptionist set-up, as an admin', () => {
  let page: Page;

  beforeAll(async () => {
    page = await openAs('Mere Tawhiri', '#quen');
    await page.getByRole('tablist', { name: 'Your phone' }).waitFor();
    await openSetUp(page);
  }, 60_000);

  test('drafts facts from typed details, edits a price, approves them and sees them used', async () => {
    await page.getByRole('button', { name: 'No website? Type your details' }).click();
    await page
      .getByLabel('Your business in your own words')
      .fill(
        'Harbourside Plumbing fixes leaks, blocked drains and hot water cylinders around Auckland. ' +
          'Open Monday to Friday 7am to 5pm. Blocked drain clear-out $180. Tap washer replacement $95 + GST. ' +
          'Do you do after-hours callouts?\nYes, for emergencies.',
      );
    await page.getByRole('button', { name: 'Draft from my details' }).click();
    await page.getByRole('heading', { name: 'Draft from your details' }).waitFor();
    const draft = page.locator('.receptionist-fd-draft');
    expect(await draft.textContent()).toContain('$180');

    await draft.getByRole('button', { name: 'Edit' }).click();
    const price = page.getByRole('textbox', { name: 'Price 1', exact: true });
    await price.fill('$195');
    await page.getByRole('button', { name: 'Save draft' }).click();
    await page.getByRole('form', { name: 'Edit what your receptionist may say' }).waitFor({ state: 'detached' });
    expect(await draft.textContent()).toContain('$195');

    await page.getByRole('button', { name: 'Approve and use on calls' }).click();
    await draft.waitFor({ state: 'detached' });
    const approved = page.locator('.receptionist-frontdesk .receptionist-facts');
    expect(await approved.textContent()).toContain('$195');
    expect(await approved.textContent()).not.toContain('$180');
    await page.getByRole('button', { name: 'Edit hours, prices and answers' }).waitFor();
  });

  test('sets the name and greeting, starts and stops answering', async () => {
    const name = page.getByRole('textbox', { name: "Caller's name" });
    await name.fill('Aroha');
    await page.getByRole('textbox', { name: 'Greeting' }).fill('Kia ora, Harbourside Plumbing, Aroha speaking. How can I help?');
    await page.getByRole('button', { name: 'Save', exact: true }).click();
    await page.getByRole('heading', { name: 'Getting Aroha ready' }).waitFor();
    await page.getByRole('heading', { name: 'What Aroha may say on calls' }).waitFor();

    const toggle = page.locator('.receptionist-frontdesk').getByRole('button', { name: /answering calls$/ });
    const before = await toggle.textContent();
    await toggle.click();
    const after = before === 'Stop answering calls' ? 'Start answering calls' : 'Stop answering calls';
    await page.getByRole('button', { name: after }).waitFor();
    await page.getByRole('button', { name: after }).click();
    await page.getByRole('button', { name: before! }).waitFor();
  });

  test('picks a voice and its sample really plays', async () => {
    const voices = page.locator('.receptionist-voice-list').first();
    const choice = voices.locator('li:not(.receptionist-current)').first();
    const voiceName = await choice.locator('strong').first().textContent();
    await choice.getByRole('button', { name: 'Use this voice' }).click();
    await voices.locator('li.receptionist-current', { hasText: voiceName! }).getByText('In use').waitFor();

    const audio = page.getByLabel(`Hear ${voiceName}`);
    const played = await audio.evaluate(
      (element: HTMLAudioElement) =>
        new Promise<{ duration: number; time: number }>((resolve, reject) => {
          element.muted = true;
          element.addEventListener('error', () => reject(new Error(`audio error ${element.error?.code}`)));
          element.addEventListener('timeupdate', () => {
            if (element.currentTime > 0) resolve({ duration: element.duration, time: element.currentTime });
          });
          void element.play().catch(reject);
        }),
    );
    expect(played.duration).toBeGreaterThan(0.5);
    expect(played.time).toBeGreaterThan(0);
  });

  test('connects the phone line, chooses a number and disconnects', async () => {
    const line = page.locator('section[aria-labelledby="fd-line-h"]');
    await line.getByLabel('Account SID').fill('AC' + '0123456789abcdef'.repeat(2));
    await line.getByLabel('Auth Token').fill('f'.repeat(32));
    await line.getByRole('button', { name: 'Connect Twilio' }).click();
    const use = line.getByRole('button', { name: 'Use this number' }).first();
    await use.waitFor();
    expect(await line.getByText('No voice calls').count()).toBeGreaterThan(0);
    await use.click();
    await line.locator('.notice').waitFor();
    await line.getByText('reach your receptionist.').first().waitFor();
    await line.getByRole('button', { name: 'Disconnect Twilio' }).click();
    await line.getByRole('button', { name: 'Connect Twilio' }).waitFor();
    expect(await line.locator('.notice').count()).toBe(0);
  });

  test('every tab opens without serious accessibility faults', async () => {
    for (const tab of ['Overview', 'Set up', 'Leads', 'Call backs', 'Calls', 'Campaigns']) {
      await page.getByRole('tab', { name: tab }).click();
      await page.locator('.quen-tabpanel').getByText('Loading', { exact: false }).waitFor({ state: 'detached' }).catch(() => undefined);
      await page.waitForTimeout(300);
      expect(await seriousViolations(page), tab).toEqual([]);
    }
  });
});

describe('the receptionist set-up, as an operator', () => {
  test('sees everything read-only', async () => {
    const page = await openAs('Jordan Lee', '#quen');
    await openSetUp(page);
    await page.getByText('Only an admin can change how your receptionist answers. You can see everything here.').waitFor();
    const enabled = await page
      .locator('.receptionist-frontdesk')
      .locator('button:not([disabled]), input:not([disabled]), textarea:not([disabled])')
      .evaluateAll((elements) => elements.filter((element) => !element.closest('audio')).map((element) => element.outerHTML.slice(0, 80)));
    expect(enabled).toEqual([]);
  });
});
