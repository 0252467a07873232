// Opens the Calls page, Review's "All" tab and Activity in Debian's Chromium as the admin of the
// business with years of history, and reads how long each took from navigation to its first row
// in view, and the longest task meanwhile. Arguments: API server address, built console folder,
// port to serve it on (an origin the server was told of).
import { createReadStream, existsSync, mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';

const require = createRequire(new URL('../../web/package.json', import.meta.url));
const { chromium } = require('playwright-core');
const [apiUrl, site, port] = process.argv.slice(2);
const RUNS = Number(process.env.BENCH_RUNS ?? 5);
const BUSINESS = 'org_kowhai_electrical';
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.woff2': 'font/woff2', '.svg': 'image/svg+xml', '.png': 'image/png', '.json': 'application/json', '.webmanifest': 'application/manifest+json' };

// Each page: where it is, the row that shows its content, and for Review the tab chosen on the way.
const PAGES = [
  { label: 'Calls', hash: '#calls', row: '.calls-table tbody tr' },
  { label: 'Review, All tab', hash: '#review', tab: '#review-tab-all', row: '#review-view .review-item' },
  { label: 'Activity', hash: '#activity', row: '.activity-audit-feed .activity-audit-entry' },
];

// A plain static server: unknown paths get the start page, as the console expects.
const server = createServer((request, response) => {
  const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
  let file = join(site, path);
  if (!file.startsWith(site) || !existsSync(file) || path === '/') file = join(site, 'index.html');
  response.writeHead(200, { 'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream' });
  createReadStream(file).pipe(response);
});
await new Promise((done) => server.listen(Number(port), '127.0.0.1', done));
const consoleUrl = `http://127.0.0.1:${server.address().port}`;

// Runs in the page: from the hash change to the frame after a row of the page is in view (for a
// tab, chosen as soon as it is there); the longest task seen until half a second after that.
function openPage({ hash, tab, row }) {
  return new Promise((resolve) => {
    const tasks = [0];
    const observer = new PerformanceObserver((list) => tasks.push(...list.getEntries().map((entry) => entry.duration)));
    observer.observe({ type: 'longtask' });
    const start = performance.now();
    const inView = (element) => {
      const box = element.getBoundingClientRect();
      return box.height > 0 && box.bottom > 0 && box.top < window.innerHeight;
    };
    const check = () => {
      const tabButton = tab && document.querySelector(tab);
      if (tabButton && tabButton.getAttribute('aria-selected') !== 'true') tabButton.click();
      const shown = (!tab || tabButton?.getAttribute('aria-selected') === 'true') &&
        [...document.querySelectorAll(row)].some(inView);
      if (!shown) return requestAnimationFrame(check);
      requestAnimationFrame(() =>
        setTimeout(() => {
          const rendered = performance.now() - start;
          setTimeout(() => {
            observer.disconnect();
            resolve({ rendered, longest: Math.max(...tasks) });
          }, 500);
        }),
      );
    };
    window.location.hash = hash;
    requestAnimationFrame(check);
  });
}

// Signed in on Today, which loads the console's shared data, then each page in turn, back on
// Today between them.
async function once(admin) {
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
    await page.goto(`${consoleUrl}/#today`);
    await page.getByRole('button', { name: new RegExp(`^${admin.display_name}`) }).first().click();
    // Someone in several businesses picks one before the console opens.
    const business = page.getByRole('button', { name: new RegExp(`^${admin.organization_name}`) });
    await Promise.race([page.locator('.app').waitFor(), business.first().waitFor()]);
    if (await business.count()) await business.first().click();
    await page.locator('.app').waitFor();
    await page.waitForLoadState('networkidle');
    const results = [];
    for (const target of PAGES) {
      await page.waitForTimeout(1500);
      results.push(await page.evaluate(openPage, { hash: target.hash, tab: target.tab, row: target.row }));
      await page.evaluate(() => (window.location.hash = '#today'));
      await page.waitForLoadState('networkidle');
    }
    return results;
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
try {
  const accounts = (await (await fetch(`${apiUrl}/v1/dev/accounts`)).json()).accounts;
  const admin = accounts.find((account) => account.role === 'admin' && account.organization_id === BUSINESS);
  if (!admin) throw new Error(`The server offers no admin of ${BUSINESS} to sign in as.`);
  const runs = [];
  for (let run = 0; run < RUNS; run += 1) runs.push(await once(admin));
  console.log(`   signed in as ${admin.display_name}, 1366 x 900, median of ${RUNS} runs; from navigation to a row in view`);
  PAGES.forEach((target, index) => {
    const rendered = median(runs.map((run) => run[index].rendered));
    const longest = median(runs.map((run) => run[index].longest));
    const slowest = Math.max(...runs.map((run) => run[index].rendered));
    // The browser reports tasks of 50 ms and more only.
    const task = longest > 0 ? `longest task ${longest.toFixed(0).padStart(5)} ms` : 'no task of 50 ms or more';
    console.log(`   ${target.label.padEnd(24)} rendered in ${rendered.toFixed(0).padStart(5)} ms (slowest ${slowest.toFixed(0)} ms), ${task}`);
  });
} finally {
  server.close();
}
