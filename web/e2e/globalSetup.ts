import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import type { TestProject } from 'vitest/node';
import { ownConsole } from './harness';

declare module 'vitest' {
  export interface ProvidedContext {
    apiUrl: string;
    consoleUrl: string;
    /** Opens the server's whole outbox, not only the demo accounts' mail. */
    outboxKey: string;
  }
}

/**
 * One local API server and one console build, shared by the test files that run side by side. Its
 * demo data is only read: a file that changes it has a server of its own (ownConsoleForFile). Files
 * that sign up accounts and businesses of their own may share it, as each makes unique ones.
 */
export default async function setup(project: TestProject) {
  const shared = await ownConsole();
  try {
    project.provide('outboxKey', readFileSync(join(shared.api.dataDir, 'outbox.key'), 'utf8').trim());
  } catch (error) {
    await shared.stop();
    throw error;
  }
  project.provide('apiUrl', shared.api.url);
  project.provide('consoleUrl', shared.site.url);
  return shared.stop;
}
