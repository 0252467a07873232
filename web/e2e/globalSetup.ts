import { readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import type { TestProject } from 'vitest/node';
import { buildConsole, consoleOrigin, freePorts, serveConsole, startApiServer } from './harness';

declare module 'vitest' {
  export interface ProvidedContext {
    apiUrl: string;
    consoleUrl: string;
    /** Opens the server's whole outbox, not only the demo accounts' mail. */
    outboxKey: string;
    /** A port the run's server takes a console on, for a test that serves a build of its own. */
    spareConsolePort: number;
  }
}

/** One local API server and one console build, shared by every end-to-end test of the run. */
export default async function setup(project: TestProject) {
  const [consolePort, spareConsolePort] = await freePorts(2);
  const api = await startApiServer([], [consoleOrigin(consolePort), consoleOrigin(spareConsolePort)]);
  let outDir: string | undefined;
  let site: Awaited<ReturnType<typeof serveConsole>> | undefined;
  try {
    outDir = await buildConsole(api.url);
    site = await serveConsole(outDir, consolePort);
  } catch (error) {
    await api.stop();
    if (outDir) rmSync(outDir, { recursive: true, force: true });
    throw error;
  }
  project.provide('apiUrl', api.url);
  project.provide('consoleUrl', site.url);
  project.provide('spareConsolePort', spareConsolePort);
  project.provide('outboxKey', readFileSync(join(api.dataDir, 'outbox.key'), 'utf8').trim());
  return async () => {
    await site?.stop();
    await api.stop();
    if (outDir) rmSync(outDir, { recursive: true, force: true });
  };
}
