// Drags the top card of the Approvals stack in Debian's Chromium and reads the frames the page got
// while the card followed the pointer. Arguments: built console folder, API server address, trace file.
import { createReadStream, existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';

const require = createRequire(new URL('../../web/package.json', import.meta.url));
const { chromium } = require('playwright-core');
const [site, apiUrl, traceFile] = process.argv.slice(2);
const DRAGS = Number(process.env.BENCH_DRAGS ?? 10);
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.woff2': 'font/woff2', '.svg': 'image/svg+xml', '.png': 'image/png', '.json': 'application/json', '.webmanifest': 'application/manifest+json' };

// A plain static server: unknown paths get the start page, as the console expects.
const server = createServer((request, response) => {
  const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
  let file = join(site, path);
  if (!file.startsWith(site) || !existsSync(file) || path === '/') file = join(site, 'index.html');
  response.writeHead(200, { 'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream' });
  createReadStream(file).pipe(response);
});
await new Promise((done) => server.listen(0, '127.0.0.1', done));
const consoleUrl = `http://127.0.0.1:${server.address().port}`;

const profile = mkdtempSync(join(tmpdir(), 'zavo-bench-profile-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: '/usr/bin/chromium',
  headless: true,
  viewport: { width: 1366, height: 900 },
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
});
try {
  const page = context.pages()[0] ?? (await context.newPage());
  const accounts = (await (await fetch(`${apiUrl}/v1/dev/accounts`)).json()).accounts;
  const admin = accounts.find((account) => account.role === 'admin');
  await page.goto(`${consoleUrl}/#approve`);
  await page.getByRole('button', { name: new RegExp(`^${admin.display_name}`) }).first().click();
  const card = page.locator('article.approvals-card');
  await card.waitFor();
  await page.waitForTimeout(1000);

  const cdp = await context.newCDPSession(page);
  const intervals = [];
  for (let drag = 0; drag < DRAGS; drag += 1) {
    const tracing = drag === 0 && traceFile;
    const events = [];
    if (tracing) {
      cdp.on('Tracing.dataCollected', ({ value }) => events.push(...value));
      await cdp.send('Tracing.start', { categories: 'devtools.timeline,disabled-by-default-devtools.timeline.frame,blink.user_timing', transferMode: 'ReportEvents' });
    }
    await page.evaluate(() => {
      const times = [];
      window.__frames = times;
      const tick = (time) => {
        times.push(time);
        if (window.__frames === times) requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    });
    const box = await card.boundingBox();
    const y = box.y + box.height / 2;
    const x = box.x + box.width / 2;
    await page.mouse.move(x, y);
    await page.mouse.down();
    // A quarter of the width: below the deciding distance, so the card springs back and nothing is decided.
    for (let step = 1; step <= 40; step += 1) {
      await page.mouse.move(x + (box.width * 0.25 * step) / 40, y);
      await page.waitForTimeout(8);
    }
    await page.mouse.up();
    const times = await page.evaluate(() => {
      const recorded = window.__frames;
      window.__frames = null;
      return recorded;
    });
    for (let at = 1; at < times.length; at += 1) intervals.push(times[at] - times[at - 1]);
    if (tracing) {
      const done = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
      await cdp.send('Tracing.end');
      await done;
      writeFileSync(traceFile, JSON.stringify({ traceEvents: events }));
    }
    await page.waitForTimeout(400);
  }
  const decided = await page.evaluate(() => document.querySelector('.undo-bar') !== null);
  if (decided) throw new Error('a drag decided a card: the benchmark must leave the stack as it was');
  const sorted = [...intervals].sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)];
  const longest = sorted.at(-1);
  const over = intervals.filter((interval) => interval > 1000 / 60 + 1).length;
  console.log(`approvals swipe: ${DRAGS} drags, ${intervals.length} frames while dragging`);
  console.log(`  frame interval median ${median.toFixed(1)} ms, longest ${longest.toFixed(1)} ms`);
  console.log(`  frames longer than one 60 Hz frame (16.7 ms): ${over} of ${intervals.length}`);
  if (traceFile) console.log(`  trace of the first drag: ${traceFile} (open in Chromium's Performance panel)`);
} finally {
  await context.close();
  rmSync(profile, { recursive: true, force: true });
  server.close();
}
