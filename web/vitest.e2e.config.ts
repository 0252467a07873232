import { availableParallelism } from 'node:os';
import { defineConfig } from 'vitest/config';

// One test file runs per worker. An active worker drives a Chromium, often with a server and a console
// build of its own: up to about two cores and 1 GiB. Half the cores leaves the browsers room for their
// timed steps while the machine does other work; two at least, as files spend much of their time
// waiting (an undo window, a session left to refresh); never more than the free memory holds.
const GIB = 1024 ** 3;
const cores = availableParallelism();
const byMemory = Math.floor(process.availableMemory() / GIB);
const workers = Math.max(1, Math.min(cores, Math.max(2, Math.ceil(cores / 2)), byMemory));

export default defineConfig({
  test: {
    environment: 'node',
    include: ['e2e/**/*.e2e.test.ts'],
    globalSetup: ['e2e/globalSetup.ts'],
    maxWorkers: workers,
    testTimeout: 60_000,
    hookTimeout: 180_000,
    // A browser on a busy two-core machine can take seconds to settle.
    expect: { poll: { timeout: 10_000, interval: 100 } },
    reporters: ['default', './test/plainSummaryReporter.ts'],
  },
});
