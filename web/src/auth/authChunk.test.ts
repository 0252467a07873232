// @vitest-environment node
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { build } from 'vite';

/*
 * The authentication library is a fifth of the console's code: it must stay
 * in its own chunk that only a page with an authentication service loads.
 * A shared module imported by the wrapper is enough to make the main script
 * import the whole chunk at start, so the build output is checked here.
 */

const WEB_ROOT = resolve(import.meta.dirname, '../..');
let outDir: string;
let assets: string[];

beforeAll(async () => {
  outDir = mkdtempSync(join(tmpdir(), 'zavo-auth-chunk-'));
  await build({ root: WEB_ROOT, configFile: join(WEB_ROOT, 'vite.config.ts'), logLevel: 'silent', build: { outDir, emptyOutDir: true } });
  assets = readdirSync(join(outDir, 'assets'));
}, 120_000);

afterAll(() => {
  rmSync(outDir, { recursive: true, force: true });
});

const read = (file: string) => readFileSync(join(outDir, 'assets', file), 'utf8');

test('the authentication library and its wrapper sit in one chunk of their own', () => {
  const chunks = assets.filter((file) => /^auth-supabase-[\w-]+\.js$/.test(file));
  expect(chunks).toHaveLength(1);
  expect(read(chunks[0])).toContain('Could not check your 2-step sign-in. Try again.');
  const others = assets.filter((file) => file.endsWith('.js') && file !== chunks[0]);
  expect(others.filter((file) => read(file).includes('grant_type=password'))).toEqual([]);
});

test('nothing loads the chunk at start: the page neither preloads it nor imports it statically', () => {
  expect(readFileSync(join(outDir, 'index.html'), 'utf8')).not.toContain('auth-supabase');
  const main = assets.filter((file) => /^index-[\w-]+\.js$/.test(file));
  expect(main).toHaveLength(1);
  const staticImports = read(main[0]).match(/(?:^|[;}])\s*import\s*\{?[^;()]*?from\s*"[^"]+"/g) ?? [];
  expect(staticImports.filter((statement) => statement.includes('auth-supabase'))).toEqual([]);
});
