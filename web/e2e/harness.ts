import { spawn, type ChildProcess } from 'node:child_process';
import { mkdtempSync, rmSync, existsSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { chromium, type BrowserContext, type Page } from 'playwright-core';
import { build, preview, type PreviewServer } from 'vite';

const WEB_ROOT = resolve(import.meta.dirname, '..');
const REPO_ROOT = resolve(WEB_ROOT, '..');
const API_BINARY = process.env.ZAVO_API_BIN ?? join(REPO_ROOT, 'build/server/zavo-api');
const CHROMIUM = '/usr/bin/chromium';

/** Asks the kernel for a loopback port that is free right now. */
export async function freePort(): Promise<number> {
  const [port] = await freePorts(1);
  return port;
}

/** Asks for `count` different free loopback ports, holding each until all are found. */
export async function freePorts(count: number): Promise<number[]> {
  const probes = Array.from({ length: count }, () => createServer());
  try {
    return await Promise.all(
      probes.map(
        (probe) =>
          new Promise<number>((resolvePort, reject) => {
            probe.once('error', reject);
            probe.listen(0, '127.0.0.1', () => {
              const address = probe.address();
              resolvePort(typeof address === 'object' && address ? address.port : 0);
            });
          }),
      ),
    );
  } finally {
    await Promise.all(probes.map((probe) => new Promise((closed) => probe.close(closed))));
  }
}

/** The origin of a console served on this loopback port (see serveConsole). */
export function consoleOrigin(port: number): string {
  return `http://127.0.0.1:${port}`;
}

export interface ApiServer {
  url: string;
  dataDir: string;
  log: () => string;
  stop: () => Promise<void>;
}

/**
 * Starts the local API server on a free port with a fresh data folder and waits until it answers.
 * Only pages from `consoleOrigins` may call it from a browser; pick the console's port first.
 */
export async function startApiServer(extraArgs: string[] = [], consoleOrigins: string[] = []): Promise<ApiServer> {
  if (!existsSync(API_BINARY)) {
    throw new Error(`The local API server is not built (${API_BINARY}); run make build first.`);
  }
  const port = await freePort();
  const dataDir = mkdtempSync(join(tmpdir(), 'zavo-e2e-data-'));
  const origins = consoleOrigins.flatMap((origin) => ['--console-origin', origin]);
  const child = spawn(API_BINARY, ['--port', String(port), '--data', dataDir, ...origins, ...extraArgs], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let output = '';
  child.stdout?.on('data', (chunk: Buffer) => (output += chunk.toString()));
  child.stderr?.on('data', (chunk: Buffer) => (output += chunk.toString()));
  const url = `http://127.0.0.1:${port}`;
  const stop = async () => {
    await stopProcess(child);
    rmSync(dataDir, { recursive: true, force: true });
  };
  try {
    await waitUntilAnswering(`${url}/v1/auth/config`, child, () => output);
  } catch (error) {
    await stop();
    throw error;
  }
  return { url, dataDir, log: () => output, stop };
}

async function waitUntilAnswering(url: string, child: ChildProcess, log: () => string) {
  const deadline = Date.now() + 20_000;
  while (Date.now() < deadline) {
    if (child.exitCode !== null) {
      throw new Error(`The local API server stopped with status ${child.exitCode}:\n${log()}`);
    }
    try {
      const response = await fetch(url);
      if (response.ok) return;
    } catch {
      // Not listening yet.
    }
    await new Promise((wake) => setTimeout(wake, 100));
  }
  throw new Error(`The local API server did not answer ${url} within 20 s:\n${log()}`);
}

function stopProcess(child: ChildProcess): Promise<void> {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((done) => {
    const force = setTimeout(() => child.kill('SIGKILL'), 5_000);
    child.once('exit', () => {
      clearTimeout(force);
      done();
    });
    child.kill('SIGTERM');
  });
}

/**
 * Builds the console against the given API server into a temporary folder; with `page`, only that
 * HTML page of the web folder (a test page) and what it uses.
 */
export async function buildConsole(apiUrl: string, page?: string): Promise<string> {
  const outDir = mkdtempSync(join(tmpdir(), 'zavo-e2e-dist-'));
  const previous = process.env.API_BASE_URL;
  process.env.API_BASE_URL = apiUrl;
  try {
    await build({
      root: WEB_ROOT,
      configFile: join(WEB_ROOT, 'vite.config.ts'),
      logLevel: 'warn',
      build: { outDir, emptyOutDir: true, ...(page ? { rolldownOptions: { input: join(WEB_ROOT, page) } } : {}) },
    });
  } finally {
    if (previous === undefined) delete process.env.API_BASE_URL;
    else process.env.API_BASE_URL = previous;
  }
  return outDir;
}

export interface ConsoleSite {
  url: string;
  stop: () => Promise<void>;
}

/** Serves a console build on a loopback port, at consoleOrigin(port); a free one unless given. */
export async function serveConsole(outDir: string, chosenPort?: number): Promise<ConsoleSite> {
  const port = chosenPort ?? (await freePort());
  const server: PreviewServer = await preview({
    root: WEB_ROOT,
    configFile: join(WEB_ROOT, 'vite.config.ts'),
    logLevel: 'warn',
    build: { outDir },
    preview: { host: '127.0.0.1', port, strictPort: true, open: false },
  });
  return { url: consoleOrigin(port), stop: () => server.close() };
}

export interface Browser {
  context: BrowserContext;
  page: Page;
  close: () => Promise<void>;
}

/**
 * Launches Debian's Chromium headless with a fresh profile folder. The welcome tour, which starts
 * by itself for someone who has not taken it, is kept out of the way unless `tour` is set.
 */
export async function launchBrowser(
  options: { colorScheme?: 'light' | 'dark'; tour?: boolean } = {},
): Promise<Browser> {
  const profile = mkdtempSync(join(tmpdir(), 'zavo-e2e-profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    colorScheme: options.colorScheme ?? 'dark',
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
  if (!options.tour) await context.addInitScript(() => localStorage.setItem('zavo.tour.hide', '1'));
  const page = context.pages()[0] ?? (await context.newPage());
  return {
    context,
    page,
    close: async () => {
      await context.close().catch(() => undefined);
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

export interface OwnConsole {
  api: ApiServer;
  site: ConsoleSite;
  stop: () => Promise<void>;
}

/** A local API server and a console built for it, for tests that change the demo data as they go. */
export async function ownConsole(extraArgs: string[] = []): Promise<OwnConsole> {
  const consolePort = await freePort();
  const api = await startApiServer(extraArgs, [consoleOrigin(consolePort)]);
  let outDir: string | undefined;
  try {
    outDir = await buildConsole(api.url);
    const site = await serveConsole(outDir, consolePort);
    const built = outDir;
    return {
      api,
      site,
      stop: async () => {
        await site.stop();
        await api.stop();
        rmSync(built, { recursive: true, force: true });
      },
    };
  } catch (error) {
    await api.stop();
    if (outDir) rmSync(outDir, { recursive: true, force: true });
    throw error;
  }
}
