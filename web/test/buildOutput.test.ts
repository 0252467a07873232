// @vitest-environment node
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { build } from 'vite';

const WEB_ROOT = resolve(import.meta.dirname, '..');
let outDir: string;
let assets: string[];

beforeAll(async () => {
  outDir = mkdtempSync(join(tmpdir(), 'zavo-build-names-'));
  await build({
    root: WEB_ROOT,
    configFile: join(WEB_ROOT, 'vite.config.ts'),
    logLevel: 'silent',
    build: { outDir, emptyOutDir: true },
  });
  assets = readdirSync(join(outDir, 'assets'));
}, 120_000);

afterAll(() => {
  rmSync(outDir, { recursive: true, force: true });
});

describe('console build file names', () => {
  test.each([
    ['main script', /^index-[\w-]+\.js$/],
    ['UI runtime chunk', /^jsx-runtime-[\w-]+\.js$/],
    ['main style sheet', /^index-[\w-]+\.css$/],
    ['design module chunk', /^PostCard-[\w-]+\.js$/],
    ['design module style sheet', /^PostCard-[\w-]+\.css$/],
    ['brand kit chunk', /^BrandKitPanel-[\w-]+\.js$/],
    ['brand kit style sheet', /^BrandKitPanel-[\w-]+\.css$/],
    ['product screens chunk', /^ProductScreens-[\w-]+\.js$/],
    ['work floor style sheet', /^work-floor-[\w-]+\.css$/],
  ])('has the %s', (_name, pattern) => {
    expect(assets.filter((file) => pattern.test(file))).toHaveLength(1);
  });

  test('names every other script and style sheet after its module', () => {
    const named = /^(index|jsx-runtime|rolldown-runtime|auth-supabase|[A-Z][A-Za-z]+|work-floor)-[\w-]+\.(js|css)$/;
    const other = /\.(png|svg|woff2?|ttf)$/;
    expect(assets.filter((file) => !named.test(file) && !other.test(file))).toEqual([]);
  });

  test('the office page loads without the product screens', () => {
    const office = assets.filter((file) => /^OfficeScreen-[\w-]+\.js$/.test(file));
    expect(office).toHaveLength(1);
    expect(readFileSync(join(outDir, 'assets', office[0]), 'utf8')).not.toContain('ProductScreens-');
  });

  test('puts the start page and the web app files at the root', () => {
    expect(readdirSync(outDir)).toEqual(
      expect.arrayContaining(['index.html', 'offline.html', 'manifest.webmanifest', 'sw.js', 'icons']),
    );
    expect(readdirSync(join(outDir, 'icons')).sort()).toEqual([
      'apple-touch-icon.png',
      'icon-192.png',
      'icon-512.png',
      'icon.svg',
      'maskable-512.png',
    ]);
  });
});
