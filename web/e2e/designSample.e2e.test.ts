import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { DesignDocument, OfficeDraft, PostCardRecord } from '../src/api';
import { launchBrowser, ownConsole, type Browser, type OwnConsole } from './harness';
import { demoAccount } from './signInAs';

const GROUND = '#14532D';
const LOGO_RED = '#E0301E';

/** Two pages: a heading that must wrap, a logo, and a picture that cannot be found. */
const twoPages: DesignDocument = {
  v: 1,
  format: 'post',
  width: 1080,
  height: 1080,
  pages: [
    {
      ground: GROUND,
      layers: [
        { id: 'mark', kind: 'logo', x: 780, y: 60, w: 240, h: 240 },
        {
          id: 'head',
          kind: 'text',
          x: 80,
          y: 560,
          w: 820,
          h: 300,
          text: 'Hot water back on the same day, anywhere in Wellington',
          font: 'Fraunces',
          size: 96,
          weight: 700,
          colour: '#FFFFFF',
        },
      ],
    },
    {
      ground: '#FFFFFF',
      layers: [{ id: 'pic', kind: 'photo', x: 0, y: 0, w: 1080, h: 700, src: 'no-such-picture' }],
    },
  ],
};

interface Rgb {
  r: number;
  g: number;
  b: number;
}

function rgb(hex: string): Rgb {
  return { r: parseInt(hex.slice(1, 3), 16), g: parseInt(hex.slice(3, 5), 16), b: parseInt(hex.slice(5, 7), 16) };
}

function near(a: Rgb, b: Rgb, tolerance = 10): boolean {
  return Math.abs(a.r - b.r) <= tolerance && Math.abs(a.g - b.g) <= tolerance && Math.abs(a.b - b.b) <= tolerance;
}

/** The colours of a screenshot at points given as fractions of its width and height. */
async function coloursAt(page: Page, png: Buffer, points: [number, number][]): Promise<Rgb[]> {
  return page.evaluate(
    async ({ base64, points }) => {
      const data = Uint8Array.from(atob(base64), (character) => character.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([data], { type: 'image/png' }));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d')!;
      context.drawImage(bitmap, 0, 0);
      return points.map(([x, y]) => {
        const [r, g, b] = context.getImageData(Math.floor(x * (bitmap.width - 1)), Math.floor(y * (bitmap.height - 1)), 1, 1).data;
        return { r: r!, g: g!, b: b! };
      });
    },
    { base64: png.toString('base64'), points },
  );
}

describe('post cards and design pages in Chromium', () => {
  // The sample sets the demo business's logo, so it has a server of its own.
  let run: OwnConsole;
  let apiUrl: string;
  let browser: Browser;
  let card: PostCardRecord;
  const requests: string[] = [];

  beforeAll(async () => {
    run = await ownConsole([], 'e2e/designSample/index.html');
    apiUrl = run.api.url;
    const admin = await demoAccount(apiUrl, 'admin');
    const login = await fetch(`${apiUrl}/v1/dev/login`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ user_id: admin.user_id, organization_id: admin.organization_id }),
    });
    const token = ((await login.json()) as { access_token: string }).access_token;
    const headers = { Authorization: `Bearer ${token}`, 'X-Darnu-Organization': admin.organization_id };
    // A logo of one plain colour, so the page can be checked for it.
    const logo = `<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><rect width="100" height="100" fill="${LOGO_RED}"/></svg>`;
    const saved = await fetch(`${apiUrl}/v1/brand/logo`, {
      method: 'PUT',
      headers: { ...headers, 'Content-Type': 'image/svg+xml' },
      body: logo,
    });
    expect(saved.status).toBe(200);
    const drafts = (await (await fetch(`${apiUrl}/v1/office/drafts`, { headers })).json()) as { drafts: OfficeDraft[] };
    const post = drafts.drafts.find((draft) => draft.kind === 'post' && draft.card?.photo_id);
    if (!post?.card) throw new Error('The demo business has no post draft with a card and a photo.');
    card = post.card;

    browser = await launchBrowser({ colorScheme: 'light' });
    await browser.page.setViewportSize({ width: 1366, height: 900 });
    browser.page.on('request', (request) => requests.push(request.url()));
    await browser.page.addInitScript(
      (sample) => Object.assign(window, { designSample: sample }),
      { token, organizationId: admin.organization_id, card, doc: twoPages },
    );
    await browser.page.goto(`${run.site.url}/e2e/designSample/index.html`);
    await browser.page.evaluate(() => document.fonts.ready);
  }, 180_000);

  afterAll(async () => {
    await browser?.close();
    await run?.stop();
  });

  test('a design page shows its ground, its logo and its heading wrapped in the real font', async () => {
    const { page } = browser;
    const first = page.getByRole('img', { name: 'Page 1' });
    await first.locator('.dc-logo img').waitFor();
    await expect.poll(() => page.evaluate(() => document.fonts.check('700 96px "Fraunces"'))).toBe(true);
    const lines = await first.locator('.dc-line').allTextContents();
    expect(lines.length).toBeGreaterThanOrEqual(2);
    expect(lines.join(' ')).toBe('Hot water back on the same day, anywhere in Wellington');

    const shot = await first.screenshot();
    const [corner, logo] = await coloursAt(page, shot, [
      [0.02, 0.02],
      [(780 + 120) / 1080, (60 + 120) / 1080],
    ]);
    expect(near(corner!, rgb(GROUND))).toBe(true);
    expect(near(logo!, rgb(LOGO_RED))).toBe(true);
  });

  test('a picture that cannot be found is drawn as grey stripes', async () => {
    const { page } = browser;
    const second = page.getByRole('img', { name: 'Page 2' });
    await second.locator('.dc-missing').waitFor();
    const shot = await second.screenshot();
    const samples = await coloursAt(
      page,
      shot,
      Array.from({ length: 40 }, (_, index) => [0.1 + index * 0.02, 0.3] as [number, number]),
    );
    expect(samples.some((colour) => near(colour, rgb('#D9D9D6'), 3))).toBe(true);
    expect(samples.some((colour) => near(colour, rgb('#E8E8E6'), 3))).toBe(true);
  });

  test('the post card shows its ground, its brand photo, its logo and its headline', async () => {
    const { page } = browser;
    const picture = page.getByRole('img', { name: /picture: / });
    expect(await picture.getAttribute('aria-label')).toBe(
      `${{ instagram: 'Instagram', facebook: 'Facebook', linkedin: 'LinkedIn' }[card.platform]} picture: ${card.headline}`,
    );
    await picture.locator('.post-card-photo img').waitFor();
    await picture.locator('.post-card-logo img').waitFor();
    const shot = await picture.screenshot();
    const [ground, photo] = await coloursAt(page, shot, [
      [0.2, 0.04],
      [0.8, 0.5],
    ]);
    expect(near(ground!, rgb(card.background))).toBe(true);
    expect(near(photo!, rgb(card.background))).toBe(false);
  });

  test('every font comes from the local font service', () => {
    const fontRequests = requests.filter((url) => /\/css2\?|\.woff2(\?|$)/.test(url));
    expect(fontRequests.some((url) => url.startsWith(`${apiUrl}/css2?family=Fraunces:wght@400;600;700;800`))).toBe(true);
    expect(fontRequests.some((url) => url.startsWith(apiUrl) && url.includes('fraunces') && url.endsWith('.woff2'))).toBe(true);
    const elsewhere = fontRequests.filter((url) => !url.startsWith(apiUrl) && !url.startsWith(run.site.url));
    expect(elsewhere).toEqual([]);
  });

  // Real encoded pictures: jsdom has no canvas to decode or encode them.
  test.each([
    // name, size, type, noise (0 to 255), encoding quality, what is sent
    ['a large JPEG is scaled to 2048 px on its longer side', 3000, 2000, 'image/jpeg', 40, 0.92, 'scaled'],
    ['a PNG that needs no scaling is sent as it is, however large', 1000, 800, 'image/png', 255, 1, 'unchanged'],
    ['a small JPEG that needs no scaling is sent as it is', 1500, 1000, 'image/jpeg', 0, 0.6, 'unchanged'],
    ['a heavy JPEG that needs no scaling is re-encoded only when that makes it smaller', 1500, 1000, 'image/jpeg', 255, 0.6, 'smaller-or-unchanged'],
  ] as const)('%s', async (_name, width, height, type, noise, quality, expected) => {
    const result = await browser.page.evaluate(
      async ({ width, height, type, noise, quality }) => {
        const canvas = document.createElement('canvas');
        canvas.width = width;
        canvas.height = height;
        const context = canvas.getContext('2d')!;
        context.fillStyle = '#2b6cb0';
        context.fillRect(0, 0, width, height);
        if (noise > 0) {
          const pixels = context.getImageData(0, 0, width, height);
          let seed = 11;
          for (let at = 0; at < pixels.data.length; at += 1) {
            seed = (seed * 1103515245 + 12345) & 0x7fffffff;
            if (at % 4 !== 3) pixels.data[at] = Math.max(0, Math.min(255, pixels.data[at]! + ((seed >> 8) % (noise + 1)) - noise / 2));
          }
          context.putImageData(pixels, 0, 0);
        }
        const blob = await new Promise<Blob>((done) => canvas.toBlob((made) => done(made!), type, quality));
        const chosen = new File([blob], type === 'image/png' ? 'Shop.PNG' : 'Shop front.JPEG', { type });
        const sent = await window.shrinkImage(chosen);
        const bitmap = await createImageBitmap(sent);
        return {
          chosenSize: chosen.size,
          same: sent === chosen,
          name: sent.name,
          type: sent.type,
          size: sent.size,
          width: bitmap.width,
          height: bitmap.height,
        };
      },
      { width, height, type, noise, quality },
    );
    if (expected === 'scaled') {
      expect(result).toMatchObject({ same: false, name: 'Shop front.jpg', type: 'image/jpeg', width: 2048, height: 1365 });
      expect(result.size).toBeLessThan(result.chosenSize);
    } else if (expected === 'unchanged') {
      expect(result.chosenSize > 600_000).toBe(type === 'image/png');
      expect(result).toMatchObject({ same: true, width, height });
    } else {
      expect(result.chosenSize).toBeGreaterThan(600_000);
      expect(result).toMatchObject({ width, height });
      if (!result.same) {
        expect(result).toMatchObject({ name: 'Shop front.jpg', type: 'image/jpeg' });
        expect(result.size).toBeLessThan(result.chosenSize);
      }
    }
  });
});
