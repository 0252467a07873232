// Opens the Calls page with 20,000 calls in Debian's Chromium, for each console build given, and
// reads how long the page took to render and its longest task. The calls reply is the page's own
// (page.route), so the server only signs in. Arguments: API server address, then label=folder:port
// for each build, served on that port (an origin the server was told of).
import { createReadStream, existsSync, mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';

const require = createRequire(new URL('../../web/package.json', import.meta.url));
const { chromium } = require('playwright-core');
const [apiUrl, ...builds] = process.argv.slice(2);
const RUNS = Number(process.env.BENCH_RUNS ?? 5);
const COUNT = Number(process.env.BENCH_CALLS ?? 20_000);
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.woff2': 'font/woff2', '.svg': 'image/svg+xml', '.png': 'image/png', '.json': 'application/json', '.webmanifest': 'application/manifest+json' };

// Two years of calls, alike but for their ids and whether they need a follow-up.
const day = 24 * 3600 * 1000;
const calls = Array.from({ length: COUNT }, (_, index) => ({
  id: `call-${index}`,
  source_timestamp: new Date(Date.UTC(2027, 0, 1) - Math.floor(index / 27) * day).toISOString(),
  direction: index % 4 === 0 ? 'outbound' : 'inbound',
  external_id: String(100_000 + index),
  contact_name: index % 7 === 0 ? '' : 'Mere Tane',
  need: 'Leaking hot water cylinder',
  outcome: 'callback',
  summary: index % 3 === 0 ? '' : 'Wants someone out this afternoon.',
  needs_follow_up: index % 5 !== 0,
  priority: { level: 'hot', reasons: ['Asked for a call back today', 'Water is leaking'] },
  follow_up_reason: index % 5 === 0 ? 'Wrong number' : '',
}));
const reply = JSON.stringify({ calls, summary: { total: COUNT, ready_to_draft: 0, by_outcome: {}, needs_follow_up: 0 } });

// A plain static server per build: unknown paths get the start page, as the console expects.
async function serve(site, port) {
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
    let file = join(site, path);
    if (!file.startsWith(site) || !existsSync(file) || path === '/') file = join(site, 'index.html');
    response.writeHead(200, { 'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream' });
    createReadStream(file).pipe(response);
  });
  await new Promise((done) => server.listen(port, '127.0.0.1', done));
  return { url: `http://127.0.0.1:${server.address().port}`, close: () => server.close() };
}

// From the hash change to the frame after the table's first row is in the document; the longest
// task seen until half a second after that.
function openCalls() {
  return new Promise((resolve) => {
    const tasks = [0];
    const observer = new PerformanceObserver((list) => tasks.push(...list.getEntries().map((entry) => entry.duration)));
    observer.observe({ type: 'longtask' });
    const start = performance.now();
    const check = () => {
      if (!document.querySelector('.calls-table tbody tr')) return requestAnimationFrame(check);
      requestAnimationFrame(() =>
        setTimeout(() => {
          const rendered = performance.now() - start;
          setTimeout(() => {
            observer.disconnect();
            resolve({ rendered, longest: Math.max(...tasks), nodes: document.getElementsByTagName('*').length });
          }, 500);
        }),
      );
    };
    window.location.hash = '#calls';
    requestAnimationFrame(check);
  });
}

async function once(consoleUrl, admin) {
  const profile = mkdtempSync(join(tmpdir(), 'zavo-bench-profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    viewport: { width: 1366, height: 900 },
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
  });
  try {
    await context.addInitScript(() => localStorage.setItem('zavo.tour.hide', '1'));
    const page = context.pages()[0] ?? (await context.newPage());
    await page.route('**/v1/quen/calls*', (route) => route.fulfill({ contentType: 'application/json', body: reply }));
    // Signed in on Today, which loads the calls too, so the timing is the Calls page's rendering.
    await page.goto(`${consoleUrl}/#today`);
    await page.getByRole('button', { name: new RegExp(`^${admin.display_name}`) }).first().click();
    await page.locator('.app').waitFor();
    await page.waitForTimeout(1500);
    return await page.evaluate(openCalls);
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const accounts = (await (await fetch(`${apiUrl}/v1/dev/accounts`)).json()).accounts;
const admin = accounts.find((account) => account.role === 'admin');
console.log(`calls long list: ${COUNT} calls, 1366 x 900, median of ${RUNS} runs`);
for (const build of builds) {
  const [, label, site, port] = /^([^=]+)=(.+):(\d+)$/.exec(build);
  const server = await serve(site, Number(port));
  try {
    const runs = [];
    for (let run = 0; run < RUNS; run += 1) runs.push(await once(server.url, admin));
    const rendered = median(runs.map((run) => run.rendered));
    const longest = median(runs.map((run) => run.longest));
    const nodes = median(runs.map((run) => run.nodes));
    // The browser reports tasks of 50 ms and more only.
    const task = longest > 0 ? `longest task ${longest.toFixed(0)} ms` : 'no task of 50 ms or more';
    console.log(`  ${label.padEnd(8)} rendered in ${(rendered / 1000).toFixed(2)} s, ${task}, ${nodes} elements in the page`);
  } finally {
    server.close();
  }
}
