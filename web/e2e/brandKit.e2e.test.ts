import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, test } from 'vitest';
import { seriousViolations } from './axe';
import { ownConsoleForFile } from './ownConsoleForFile';
import { demoAccount, type DemoAccount } from './signInAs';

// The tests change the demo business's brand kit, so they have a server of their own.
const own = ownConsoleForFile();
const apiUrl = () => own.run.api.url;

interface BrandKitReply {
  primary_colour: string;
  accent_colour: string;
  heading_font: string;
  body_font: string;
  tone: string;
  has_logo: boolean;
  photos: { id: string; label: string }[];
}

async function tokenFor(account: DemoAccount): Promise<string> {
  const login = await fetch(`${apiUrl()}/v1/dev/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ user_id: account.user_id, organization_id: account.organization_id }),
  });
  return ((await login.json()) as { access_token: string }).access_token;
}

function asAccount(account: DemoAccount, token: string, extra: Record<string, string> = {}) {
  return { Authorization: `Bearer ${token}`, 'X-Darnu-Organization': account.organization_id, ...extra };
}

/** A picture made by the browser's canvas: noise where it must be hard to compress, smooth otherwise. */
async function drawnPicture(page: Page, width: number, height: number, type: string, quality: number, noisy: boolean) {
  const base64 = await page.evaluate(
    async ({ width, height, type, quality, noisy }) => {
      const canvas = document.createElement('canvas');
      canvas.width = width;
      canvas.height = height;
      const context = canvas.getContext('2d')!;
      const gradient = context.createLinearGradient(0, 0, width, height);
      gradient.addColorStop(0, '#14532D');
      gradient.addColorStop(1, '#C6F24E');
      context.fillStyle = gradient;
      context.fillRect(0, 0, width, height);
      if (noisy) {
        const pixels = context.getImageData(0, 0, width, height);
        let seed = 7;
        for (let at = 0; at < pixels.data.length; at += 1) {
          seed = (seed * 1103515245 + 12345) & 0x7fffffff;
          if (at % 4 !== 3) pixels.data[at] = seed & 0xff;
        }
        context.putImageData(pixels, 0, 0);
      }
      const blob = await new Promise<Blob>((done) => canvas.toBlob((made) => done(made!), type, quality));
      const bytes = new Uint8Array(await blob.arrayBuffer());
      let binary = '';
      for (let at = 0; at < bytes.length; at += 0x8000) binary += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
      return btoa(binary);
    },
    { width, height, type, quality, noisy },
  );
  return Buffer.from(base64, 'base64');
}

/** The pixel size of a picture the browser decodes. */
async function pictureSize(page: Page, bytes: Buffer, type: string) {
  return page.evaluate(
    async ({ base64, type }) => {
      const data = Uint8Array.from(atob(base64), (character) => character.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([data], { type }));
      return { width: bitmap.width, height: bitmap.height };
    },
    { base64: bytes.toString('base64'), type },
  );
}

describe('the brand kit in Chromium', () => {
  let page: Page;
  let admin: DemoAccount;
  let adminToken: string;

  const brand = async (): Promise<BrandKitReply> =>
    (await (await fetch(`${apiUrl()}/v1/brand`, { headers: asAccount(admin, adminToken) })).json()) as BrandKitReply;

  beforeAll(async () => {
    admin = await demoAccount(apiUrl(), 'admin');
    adminToken = await tokenFor(admin);
    page = await own.openAsRole('admin', '#settings');
  });

  test('an admin changes colours, fonts and tone, and the server keeps them', async () => {
    await page.getByLabel('Main colour', { exact: true }).fill('#0B3D91');
    await page.getByLabel('Accent colour', { exact: true }).fill('#FFB000');
    await page.getByLabel('Heading font').selectOption('Playfair Display');
    await page.getByLabel('Text font').selectOption('Gelasio');
    await page.getByLabel('How you sound').fill('Friendly, straight to the point, proudly local.');
    await page.getByRole('button', { name: 'Save brand kit' }).click();
    await expect.poll(() => page.getByRole('status').textContent()).toBe('Brand kit saved.');
    expect(await brand()).toMatchObject({
      primary_colour: '#0B3D91',
      accent_colour: '#FFB000',
      heading_font: 'Playfair Display',
      body_font: 'Gelasio',
      tone: 'Friendly, straight to the point, proudly local.',
    });
    expect(await seriousViolations(page)).toEqual([]);
  });

  test('a logo and a large photo are uploaded (the photo shrunk first) and removed again', async () => {
    const logo = await drawnPicture(page, 240, 120, 'image/png', 1, false);
    await page.locator('.file-button', { hasText: /logo$/ }).locator('input').setInputFiles({
      name: 'our-logo.png',
      mimeType: 'image/png',
      buffer: logo,
    });
    await expect.poll(() => page.getByRole('status').textContent()).toBe('Logo saved.');
    await page.getByRole('img', { name: 'Your logo' }).waitFor();

    const photo = await drawnPicture(page, 3000, 2000, 'image/jpeg', 0.92, true);
    expect(photo.length).toBeGreaterThan(1_000_000);
    const count = (await brand()).photos.length;
    await page.locator('.file-button', { hasText: 'Add a photo' }).locator('input').setInputFiles({
      name: 'Shop front at dusk.jpeg',
      mimeType: 'image/jpeg',
      buffer: photo,
    });
    await expect.poll(() => page.getByRole('status').textContent()).toBe('Photo added.');
    const added = (await brand()).photos.at(-1)!;
    expect(added.label).toBe('Shop front at dusk');
    expect((await brand()).photos).toHaveLength(count + 1);
    await page.getByRole('img', { name: 'Shop front at dusk' }).waitFor();

    const stored = Buffer.from(
      await (await fetch(`${apiUrl()}/v1/brand/photos/${added.id}`, { headers: asAccount(admin, adminToken) })).arrayBuffer(),
    );
    expect(stored.length).toBeLessThan(photo.length);
    expect(await pictureSize(page, stored, 'image/jpeg')).toEqual({ width: 2048, height: 1365 });

    await page.getByRole('button', { name: 'Remove the photo Shop front at dusk' }).click();
    await expect.poll(() => page.getByRole('status').textContent()).toBe('Photo removed.');
    await page.getByRole('button', { name: 'Remove logo' }).click();
    await expect.poll(() => page.getByRole('status').textContent()).toBe('Logo removed.');
    expect(await page.getByText('No logo yet.').count()).toBe(1);
    expect((await brand()).photos).toHaveLength(count);
  });

  test('with 16 photos the heading says so and the add button is gone', async () => {
    const picture = await drawnPicture(page, 64, 64, 'image/png', 1, false);
    const added: string[] = [];
    try {
      while ((await brand()).photos.length < 16) {
        const reply = await fetch(`${apiUrl()}/v1/brand/photos`, {
          method: 'POST',
          headers: asAccount(admin, adminToken, { 'Content-Type': 'image/png', 'X-Photo-Label': `Filler ${added.length}` }),
          body: picture,
        });
        expect(reply.status).toBe(200);
        added.push(((await reply.json()) as BrandKitReply).photos.at(-1)!.id);
      }
      // The panel reads the kit when it opens: leaving the page and coming back opens it again.
      await page.evaluate(() => (location.hash = '#today'));
      await page.locator('.hero-sentence').waitFor();
      await page.evaluate(() => (location.hash = '#settings'));
      await page.getByRole('heading', { name: 'Photos (16 of 16)' }).waitFor();
      expect(await page.getByText('Add a photo').count()).toBe(0);
    } finally {
      for (const id of added) {
        await fetch(`${apiUrl()}/v1/brand/photos/${id}`, { method: 'DELETE', headers: asAccount(admin, adminToken) });
      }
    }
  });

  test('someone who only reads sees the kit but cannot change it', async () => {
    const reader = await own.openAsRole('reader', '#settings');
    await reader.getByText('An admin changes the brand kit.').waitFor();
    expect(await reader.getByLabel('Main colour', { exact: true }).isDisabled()).toBe(true);
    expect(await reader.getByRole('button', { name: 'Save brand kit' }).count()).toBe(0);
    expect(await reader.locator('.brand-kit input[type=file]').count()).toBe(0);
  });
});
