import { spawn, type ChildProcess } from 'node:child_process';
import { mkdtempSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { chromium, type BrowserContext, type Page } from 'playwright-core';
import { build, preview, type PreviewServer } from 'vite';

const WEB_ROOT = resolve(import.meta.dirname, '..');
const REPO_ROOT = resolve(WEB_ROOT, '..');
const API_BINARY = process.env.ZAVO_API_BIN ?? join(REPO_ROOT, 'build/server/zavo-api');
const CHROMIUM = '/usr/bin/chromium';

export interface ApiServer {
  url: string;
  dataDir: string;
  log: () => string;
  stop: () => Promise<void>;
}

/**
 * Starts the local API server with a fresh data folder on a port it takes itself, so that no test file
 * running alongside can take that port first, and waits until it listens. Only pages from
 * `consoleOrigins` may call it from a browser; serve the console first to know its origin.
 */
export async function startApiServer(extraArgs: string[] = [], consoleOrigins: string[] = []): Promise<ApiServer> {
  if (!existsSync(API_BINARY)) {
    throw new Error(`The local API server is not built (${API_BINARY}); run make build first.`);
  }
  const dataDir = mkdtempSync(join(tmpdir(), 'zavo-e2e-data-'));
  const origins = consoleOrigins.flatMap((origin) => ['--console-origin', origin]);
  const child = spawn(API_BINARY, ['--port', '0', '--data', dataDir, ...origins, ...extraArgs], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let output = '';
  child.stdout?.on('data', (chunk: Buffer) => (output += chunk.toString()));
  child.stderr?.on('data', (chunk: Buffer) => (output += chunk.toString()));
  const stop = async () => {
    await stopProcess(child);
    rmSync(dataDir, { recursive: true, force: true });
  };
  try {
    const url = await listeningAddress(child, () => output);
    return { url, dataDir, log: () => output, stop };
  } catch (error) {
    await stop();
    throw error;
  }
}

/** The address the server names once it listens: it prints that line only then. */
function listeningAddress(child: ChildProcess, log: () => string): Promise<string> {
  return new Promise((resolveAddress, reject) => {
    const named = () => /^zavo-api listening on (http:\/\/\S+)$/m.exec(log())?.[1];
    const settle = (outcome: () => void) => {
      clearTimeout(late);
      child.stdout?.off('data', check);
      child.off('close', exited);
      outcome();
    };
    const check = () => {
      const url = named();
      if (url) settle(() => resolveAddress(url));
    };
    const exited = (status: number | null) =>
      settle(() => reject(new Error(`The local API server stopped with status ${status}:\n${log()}`)));
    const late = setTimeout(
      () => settle(() => reject(new Error(`The local API server did not start listening within 20 s:\n${log()}`))),
      20_000,
    );
    child.stdout?.on('data', check);
    child.once('close', exited);
    check();
  });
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
 * Builds the console against the given API server into `outDir`; with `page`, only that HTML page of
 * the web folder (a test page) and what it uses.
 */
async function buildConsole(apiUrl: string, outDir: string, page?: string): Promise<void> {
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
}

export interface ConsoleSite {
  url: string;
  stop: () => Promise<void>;
}

/**
 * Serves a folder on a free loopback port. Files are read as they are asked for, so the folder may
 * be built after the site is up.
 */
async function serveConsole(outDir: string): Promise<ConsoleSite> {
  const server: PreviewServer = await preview({
    root: WEB_ROOT,
    configFile: join(WEB_ROOT, 'vite.config.ts'),
    logLevel: 'warn',
    build: { outDir },
    preview: { host: '127.0.0.1', port: 0, strictPort: true, open: false },
  });
  const address = server.httpServer.address();
  if (typeof address !== 'object' || !address) {
    await server.close();
    throw new Error('The console site is not listening on a port.');
  }
  return { url: `http://127.0.0.1:${address.port}`, stop: () => server.close() };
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

/**
 * A local API server with fresh demo data and a console built for it, the only origin it answers
 * browsers from; with `page`, only that HTML page of the web folder is built (see buildConsole).
 */
export async function ownConsole(extraArgs: string[] = [], page?: string): Promise<OwnConsole> {
  // The site takes its port before the server is told the console's origin, so no test file running
  // alongside can be given that port in between; the console is built once the server's address is known.
  const outDir = mkdtempSync(join(tmpdir(), 'zavo-e2e-dist-'));
  let site: ConsoleSite | undefined;
  let api: ApiServer | undefined;
  const stop = async () => {
    await site?.stop();
    await api?.stop();
    rmSync(outDir, { recursive: true, force: true });
  };
  try {
    site = await serveConsole(outDir);
    api = await startApiServer(extraArgs, [site.url]);
    await buildConsole(api.url, outDir, page);
    return { api, site, stop };
  } catch (error) {
    await stop();
    throw error;
  }
}
