import { rmSync } from 'node:fs';
import type { TestProject } from 'vitest/node';
import { buildConsole, serveConsole, startApiServer } from './harness';

declare module 'vitest' {
  export interface ProvidedContext {
    apiUrl: string;
    consoleUrl: string;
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
  return async () => {
    await site?.stop();
    await api.stop();
    if (outDir) rmSync(outDir, { recursive: true, force: true });
  };
}
