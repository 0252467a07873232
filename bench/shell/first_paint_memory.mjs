// Start-to-first-paint and memory of the shell and of Debian's Chromium in app mode, side by side.
//   node first_paint_memory.mjs PROBE DIST NODE_MODULES
// First paint: the page's first-contentful-paint entry (performance.timeOrigin + startTime),
// minus the moment the process was spawned. Memory: PSS of every process of the process tree
// (/proc/PID/smaps_rollup), BENCH_SETTLE_MS after the first paint.
import { spawn } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, readdirSync, rmSync, existsSync, statSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

const [probe, dist, nodeModules] = process.argv.slice(2);
const runs = Number(process.env.BENCH_RUNS ?? 5);
const settleMs = Number(process.env.BENCH_SETTLE_MS ?? 2000);
const require = createRequire(join(nodeModules, 'noop.js'));
const { chromium } = require('playwright-core');

const TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.svg': 'image/svg+xml',
  '.png': 'image/png', '.woff2': 'font/woff2', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
};

// A loopback static server for the web build, with the start page for unknown paths.
function serveDist() {
  const server = createServer((req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
    let file = join(dist, path);
    if (!file.startsWith(dist) || !existsSync(file) || statSync(file).isDirectory()) {
      file = join(dist, 'index.html');
    }
    res.writeHead(200, { 'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream' });
    res.end(readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function children() {
  const byParent = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!byParent.has(ppid)) byParent.set(ppid, []);
      byParent.get(ppid).push(Number(name));
    } catch {}
  }
  return byParent;
}

// PSS in MiB of a process and all its descendants, by process name.
function treePss(root) {
  const byParent = children();
  const result = { total: 0, parts: {} };
  const stack = [root];
  while (stack.length) {
    const pid = stack.pop();
    stack.push(...(byParent.get(pid) ?? []));
    try {
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      const kb = Number(/^Pss:\s+(\d+)/m.exec(rollup)?.[1] ?? 0);
      const name = readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
      result.total += kb / 1024;
      result.parts[name] = (result.parts[name] ?? 0) + kb / 1024;
    } catch {}
  }
  return result;
}

function killTree(root) {
  const byParent = children();
  const all = [];
  const stack = [root];
  while (stack.length) {
    const pid = stack.pop();
    all.push(pid);
    stack.push(...(byParent.get(pid) ?? []));
  }
  for (const pid of all) {
    try { process.kill(pid, 'SIGKILL'); } catch {}
  }
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

const PAINT_SCRIPT = `(async () => {
  if (document.readyState !== 'complete') await new Promise((r) => addEventListener('load', r, { once: true }));
  await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  const fcp = await new Promise((resolve) => {
    const find = () => performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint');
    if (find()) return resolve(find());
    new PerformanceObserver((list, observer) => {
      const entry = list.getEntries().find((e) => e.name === 'first-contentful-paint');
      if (entry) { observer.disconnect(); resolve(entry); }
    }).observe({ type: 'paint', buffered: true });
    setTimeout(() => resolve(find() ?? null), 30000);
  });
  return { time_origin: performance.timeOrigin, first_contentful_paint: fcp ? fcp.startTime : null };
})()`;

async function runShell() {
  const start = performance.timeOrigin + performance.now();
  const child = spawn(probe, [], { stdio: ['ignore', 'pipe', 'ignore'] });
  const line = await new Promise((resolve, reject) => {
    let text = '';
    child.stdout.on('data', (d) => {
      text += d;
      if (text.includes('\n')) resolve(text.split('\n')[0]);
    });
    child.on('exit', () => reject(new Error('the shell exited early')));
    setTimeout(() => reject(new Error('no report from the shell')), 60000);
  });
  const report = JSON.parse(line);
  if (report.first_contentful_paint == null) throw new Error(`no paint entry: ${line}`);
  const firstPaint = report.time_origin + report.first_contentful_paint - start;
  await sleep(settleMs);
  const memory = treePss(child.pid);
  killTree(child.pid);
  return { firstPaint, memory };
}

async function runChromium(url) {
  const profile = mkdtempSync(join(tmpdir(), 'zavo-bench-chromium-'));
  const start = performance.timeOrigin + performance.now();
  const child = spawn('/usr/bin/chromium', [
    `--app=${url}`, `--user-data-dir=${profile}`, '--no-first-run', '--no-default-browser-check',
    '--password-store=basic', '--window-size=1360,860', '--remote-debugging-port=0',
    '--no-sandbox', // Chromium refuses to run as root with its sandbox
  ], { stdio: 'ignore' });
  const portFile = join(profile, 'DevToolsActivePort');
  let port = '';
  for (let i = 0; i < 1200 && !/^\d+$/.test(port); i++) {
    await sleep(50);
    if (existsSync(portFile)) port = readFileSync(portFile, 'utf8').split('\n')[0];
  }
  const browser = await chromium.connectOverCDP(`http://127.0.0.1:${port}`);
  let page;
  for (let i = 0; i < 600 && !page; i++) {
    page = browser.contexts().flatMap((c) => c.pages()).find((p) => p.url().startsWith(url));
    if (!page) await sleep(50);
  }
  const report = await page.evaluate(PAINT_SCRIPT);
  if (report.first_contentful_paint == null) throw new Error('no paint entry in Chromium');
  const firstPaint = report.time_origin + report.first_contentful_paint - start;
  await browser.close().catch(() => {});  // disconnects; the browser keeps running
  await sleep(settleMs);
  const memory = treePss(child.pid);
  killTree(child.pid);
  rmSync(profile, { recursive: true, force: true });
  return { firstPaint, memory };
}

const server = await serveDist();
const url = `http://127.0.0.1:${server.address().port}/`;
const results = { shell: [], chromium: [] };
for (let i = 0; i < runs; i++) {
  results.shell.push(await runShell());
  await sleep(500);
  results.chromium.push(await runChromium(url));
  await sleep(500);
  process.stderr.write(`run ${i + 1}/${runs} done\n`);
}
server.close();

const fmt = (x) => x.toFixed(0).padStart(7);
const summary = (rs) => {
  const parts = {};
  for (const r of rs) for (const [k, v] of Object.entries(r.memory.parts)) (parts[k] ??= []).push(v);
  return {
    paint: median(rs.map((r) => r.firstPaint)),
    pss: median(rs.map((r) => r.memory.total)),
    parts: Object.entries(parts).map(([k, v]) => [k, median(v)]).sort((a, b) => b[1] - a[1]),
  };
};
const shell = summary(results.shell);
const chrome = summary(results.chromium);
console.log(`Medians of ${runs} runs each (same X server, same web build, first paint = first-contentful-paint):`);
console.log('                                   shell  chromium --app');
console.log(`start to first paint (ms)       ${fmt(shell.paint)}  ${fmt(chrome.paint)}`);
console.log(`memory after load, PSS (MiB)    ${fmt(shell.pss)}  ${fmt(chrome.pss)}`);
console.log('  shell processes:    ' + shell.parts.map(([k, v]) => `${k} ${v.toFixed(0)}`).join(', '));
console.log('  chromium processes: ' + chrome.parts.map(([k, v]) => `${k} ${v.toFixed(0)}`).join(', '));
console.log(`all runs (first paint ms): shell ${results.shell.map((r) => r.firstPaint.toFixed(0)).join(' ')}; ` +
  `chromium ${results.chromium.map((r) => r.firstPaint.toFixed(0)).join(' ')}`);
