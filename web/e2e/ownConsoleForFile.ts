import type { Page } from 'playwright-core';
import { afterAll, beforeAll } from 'vitest';
import { launchBrowser, ownConsole, type Browser, type OwnConsole } from './harness';
import { browserAs, signInAs, type DemoRole } from './signInAs';

export interface OwnConsoleForFile {
  /** The file's server and console; there once the file's first hook has run. */
  readonly run: OwnConsole;
  /** A fresh browser signed in through the development sign-in as the named demo person, at `hash`. */
  openAs: (person: string, hash: string, options?: Parameters<typeof launchBrowser>[0]) => Promise<Page>;
  /** A fresh browser at 1366 by 900 px, signed in as the server's demo account with that role, at `hash`. */
  openAsRole: (role: DemoRole, hash: string) => Promise<Page>;
}

/**
 * A server and a console of the test file's own, for tests that change the demo data as they go.
 * Call it at the top of the file: it starts both before the file's tests, and when they end closes
 * every browser it opened and stops both.
 */
export function ownConsoleForFile(): OwnConsoleForFile {
  let run: OwnConsole | undefined;
  const browsers: Browser[] = [];
  const started = (): OwnConsole => {
    if (!run) throw new Error("The file's own console is not running: call ownConsoleForFile at the top of the file.");
    return run;
  };
  const kept = (browser: Browser): Page => {
    browsers.push(browser);
    return browser.page;
  };

  beforeAll(async () => {
    run = await ownConsole();
  }, 240_000);

  afterAll(async () => {
    for (const browser of browsers) await browser.close();
    await run?.stop();
  });

  return {
    get run() {
      return started();
    },
    openAs: async (person, hash, options) => kept(await browserAs(started().site.url, person, hash, options)),
    openAsRole: async (role, hash) => {
      const page = kept(await launchBrowser());
      await page.setViewportSize({ width: 1366, height: 900 });
      await signInAs(page, started().site.url, started().api.url, role, hash);
      return page;
    },
  };
}
