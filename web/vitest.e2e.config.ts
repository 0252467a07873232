import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    environment: 'node',
    include: ['e2e/**/*.e2e.test.ts'],
    globalSetup: ['e2e/globalSetup.ts'],
    fileParallelism: false,
    testTimeout: 60_000,
    hookTimeout: 180_000,
    // A browser on a busy two-core machine can take seconds to settle.
    expect: { poll: { timeout: 10_000, interval: 100 } },
    reporters: ['default', './test/plainSummaryReporter.ts'],
  },
});
