import { readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import type { TestProject } from 'vitest/node';
import { buildConsole, serveConsole, startApiServer } from './harness';

declare module 'vitest' {
  export interface ProvidedContext {
    apiUrl: string;
    consoleUrl: string;
    /** Opens the server's whole outbox, not only the demo accounts' mail. */
    outboxKey: string;
  }
}

/** One local API server and one console build, shared by every end-to-end test of the run. */
export default async function setup(project: TestProject) {
  const api = await startApiServer();
  let outDir: string | undefined;
  let site: Awaited<ReturnType<typeof serveConsole>> | undefined;
  try {
    outDir = await buildConsole(api.url);
    site = await serveConsole(outDir);
  } catch (error) {
    await api.stop();
    if (outDir) rmSync(outDir, { recursive: true, force: true });
    throw error;
  }
  project.provide('apiUrl', api.url);
  project.provide('consoleUrl', site.url);
  project.provide('outboxKey', readFileSync(join(api.dataDir, 'outbox.key'), 'utf8').trim());
  return async () => {
    await site?.stop();
    await api.stop();
    if (outDir) rmSync(outDir, { recursive: true, force: true });
  };
}
