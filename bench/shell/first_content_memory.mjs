// Start-up of the shell against Debian's Chromium in app mode on the same web build, as a person
// sees it. Run by bench/shell/run under one X server:
//   node first_content_memory.mjs FIRST_CONTENT SHELL PROBE DIST NODE_MODULES
// Runs alternate, shell then Chromium. In each, FIRST_CONTENT (shell_first_content) starts the
// program, takes exec to first content from the screen and the PSS of every process of the program
// BENCH_SETTLE_MS after it (and which other programs share its code pages, as they lower its PSS),
// then kills them all. Chromium gets a fresh profile every run and loads the build from a loopback
// static server; the shell serves it from its embedded table.
// Secondary: exec to the page's own first-contentful-paint entry (BENCH_PAINT_RUNS runs each, 0 to
// skip), from PROBE and from Chromium over the DevTools protocol, in runs of their own. It is when
// the engine painted, not when the pixels reached the screen, so it is not the figure that counts.
import { spawn } from 'node:child_process';
import { createServer } from 'node:http';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

const [firstContent, shell, probe, dist, nodeModules] = process.argv.slice(2);
const runs = Number(process.env.BENCH_RUNS ?? 5);
const paintRuns = Number(process.env.BENCH_PAINT_RUNS ?? 3);
const settleMs = Number(process.env.BENCH_SETTLE_MS ?? 3000);
const shots = process.env.BENCH_SHOTS ?? '';
const shellEnv = Object.fromEntries(
  (process.env.BENCH_SHELL_ENV ?? '').split(/\s+/).filter(Boolean).map((pair) => {
    const at = pair.indexOf('=');
    if (at < 1) throw new Error(`BENCH_SHELL_ENV takes NAME=VALUE pairs, not "${pair}"`);
    return [pair.slice(0, at), pair.slice(at + 1)];
  }),
);
const chromiumBinary = '/usr/bin/chromium';
const windowSize = '1360,860'; // the shell's default window size
const require = createRequire(join(nodeModules, 'noop.js'));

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

const chromiumArgs = (url, profile) => [
  `--app=${url}`, `--user-data-dir=${profile}`, '--no-first-run', '--no-default-browser-check',
  '--password-store=basic', `--window-size=${windowSize}`,
  // Chromium refuses to run as root with its sandbox.
  ...(process.getuid() === 0 ? ['--no-sandbox'] : []),
];

// The bench's X server, started by xvfb-run beside this process.
const xServer = readdirSync('/proc').map(Number).find((pid) => {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
    return stat.includes('(Xvfb)') && parent === process.ppid;
  } catch {
    return false;
  }
});

const logs = mkdtempSync(join(tmpdir(), 'zavo-bench-logs-'));
if (shots) mkdirSync(shots, { recursive: true });

// shell_first_content starting one program; it holds the program's processes and kills them all
// when it is done or told to stop (SIGTERM).
function startProgram(name, command, env, options) {
  const log = join(logs, `${name}.log`);
  const child = spawn(firstContent, [...options, '--log', log, '--', ...command],
    { env, stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '';
  let err = '';
  child.stdout.on('data', (d) => { out += d; });
  child.stderr.on('data', (d) => { err += d; });
  const done = new Promise((resolve) => child.on('close', (code) => resolve({ code, out, err })));
  return { child, log, done };
}

// One run: { window_ms, first_content_ms, checks, pss_kib, processes, sharing_outside }.
async function measure(name, command, env) {
  const { log, done } = startProgram(name, command, env,
    ['--settle-ms', String(settleMs), ...(shots ? ['--shot', join(shots, `${name}.ppm`)] : [])]);
  const { code, out, err } = await done;
  if (code === 0) return JSON.parse(out);
  const tail = existsSync(log) ? readFileSync(log, 'utf8').split('\n').slice(-15).join('\n') : '';
  throw new Error(`${name}: ${err.trim()}\n--- last lines of its output:\n${tail}`);
}

async function withProfile(use) {
  const profile = mkdtempSync(join(tmpdir(), 'zavo-bench-chromium-'));
  try {
    return await use(profile);
  } finally {
    rmSync(profile, { recursive: true, force: true });
  }
}

const runChromium = (url, name) =>
  withProfile((profile) => measure(name, [chromiumBinary, ...chromiumArgs(url, profile)], process.env));

// ---------------------------------------------------------------------------------------------
// The page's own first-contentful-paint (secondary): from just before shell_first_content starts
// (a few ms before the program) to the page's time origin (the start of its navigation) and to the
// entry's time. shell_first_content holds the program as above and is stopped once the page has
// reported.

async function waitFor(find, what) {
  for (let i = 0; i < 1200; i++) {
    const found = find();
    if (found) return found;
    await sleep(25);
  }
  throw new Error(`no ${what} in 30 s`);
}

const PAINT_SCRIPT = `(async () => {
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

async function paint(name, command, env, report) {
  const start = performance.timeOrigin + performance.now();
  const program = startProgram(name, command, env, ['--settle-ms', '60000']);
  try {
    const exited = program.done.then(({ err }) => { throw new Error(`${name}: ${err.trim()}`); });
    exited.catch(() => {}); // it also ends after the SIGTERM below, when nobody waits for it
    const { time_origin, first_contentful_paint } = await Promise.race([report(program.log), exited]);
    if (first_contentful_paint == null) throw new Error(`${name}: no first-contentful-paint entry`);
    return { origin: time_origin - start, paint: time_origin + first_contentful_paint - start };
  } finally {
    program.child.kill('SIGTERM');
    await program.done;
  }
}

// zavo-one-probe prints the page's report as one line of JSON, among the engine's own messages.
const paintShell = (i) => paint(`paint-shell-${i}`, [probe], { ...process.env, ...shellEnv }, (log) =>
  waitFor(() => {
    const lines = existsSync(log) ? readFileSync(log, 'utf8').split('\n').slice(0, -1) : [];
    const line = lines.find((l) => l.startsWith('{'));
    return line && JSON.parse(line);
  }, 'report from zavo-one-probe'));

const paintChromium = (url, i) => withProfile((profile) => paint(`paint-chromium-${i}`,
  [chromiumBinary, ...chromiumArgs(url, profile), '--remote-debugging-port=0'], process.env, async () => {
    const { chromium } = require('playwright-core');
    const portFile = join(profile, 'DevToolsActivePort');
    const port = await waitFor(() => existsSync(portFile) && readFileSync(portFile, 'utf8').split('\n')[0],
      'DevTools port from Chromium');
    const browser = await chromium.connectOverCDP(`http://127.0.0.1:${port}`);
    try {
      const pages = () => browser.contexts().flatMap((c) => c.pages());
      const page = await waitFor(() => pages().find((p) => p.url().startsWith(url)), 'page in Chromium');
      return await page.evaluate(PAINT_SCRIPT);
    } finally {
      await browser.close().catch(() => {});
    }
  }));

// ---------------------------------------------------------------------------------------------

const server = await serveDist();
const url = `http://127.0.0.1:${server.address().port}/`;
const results = { shell: [], chromium: [] };
const paints = { shell: [], chromium: [] };
try {
  for (let i = 1; i <= runs; i++) {
    results.shell.push(await measure(`shell-${i}`, [shell], { ...process.env, ...shellEnv }));
    results.chromium.push(await runChromium(url, `chromium-${i}`));
    process.stderr.write(`run ${i}/${runs}: shell ${results.shell.at(-1).first_content_ms.toFixed(0)} ms, ` +
      `chromium ${results.chromium.at(-1).first_content_ms.toFixed(0)} ms to first content\n`);
  }
  for (let i = 1; i <= paintRuns; i++) {
    paints.shell.push(await paintShell(i));
    paints.chromium.push(await paintChromium(url, i));
  }
} finally {
  server.close();
  rmSync(logs, { recursive: true, force: true });
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
// Median PSS in MiB and process count per process name; several processes of one name are summed
// within a run first.
const byName = (rs) => {
  const parts = {};
  const zeros = () => Array(rs.length).fill(0);
  rs.forEach((r, run) => {
    for (const [name, kib] of r.processes) {
      const part = (parts[name] ??= { pss: zeros(), count: zeros() });
      part.pss[run] += kib / 1024;
      part.count[run] += 1;
    }
  });
  return Object.entries(parts)
    .map(([name, p]) => [name, median(p.pss), median(p.count)])
    .sort((a, b) => b[1] - a[1]);
};
const columns = (label, a, b, ratio) =>
  `${label.padEnd(44)}${a.padStart(8)}${b.padStart(10)}${ratio.padStart(16)}`;
const row = (label, a, b) => columns(label, a.toFixed(0), b.toFixed(0), (a / b).toFixed(2));
const pick = (rs, f) => median(rs.map(f));

console.log(`Medians of ${runs} runs each, alternating. First content: the middle half of the ` +
  'window on the screen is no longer one flat colour.');
console.log(columns('', 'shell', 'chromium', 'shell/chromium'));
console.log(row('exec to first content (ms)', pick(results.shell, (r) => r.first_content_ms),
  pick(results.chromium, (r) => r.first_content_ms)));
console.log(row(`PSS ${settleMs / 1000} s after first content (MiB)`,
  pick(results.shell, (r) => r.pss_kib / 1024), pick(results.chromium, (r) => r.pss_kib / 1024)));
console.log('secondary, not the figures that count:');
console.log(row('  exec to window mapped, blank or not (ms)', pick(results.shell, (r) => r.window_ms),
  pick(results.chromium, (r) => r.window_ms)));
if (paintRuns > 0) {
  const both = (f) => [pick(paints.shell, f), pick(paints.chromium, f)];
  console.log(`  page-reported, ${paintRuns} other runs each:`);
  console.log(row(`  exec to page's time origin (ms)`, ...both((p) => p.origin)));
  console.log(row(`  exec to page's first-contentful-paint (ms)`, ...both((p) => p.paint)));
}
const parts = (rs) => byName(rs).map(([name, mib, count]) =>
  `${name}${count > 1 ? ` ×${count}` : ''} ${mib.toFixed(0)}`).join(', ');
console.log('PSS by process (MiB, medians):');
console.log(`  shell: ${parts(results.shell)}`);
console.log(`  chromium: ${parts(results.chromium)}`);
const each = (f) => Object.entries(results)
  .map(([program, rs]) => `${program} ${rs.map((r) => f(r).toFixed(0)).join(' ')}`).join('; ');
console.log(`All runs, exec to first content (ms): ${each((r) => r.first_content_ms)}`);
console.log(`All runs, PSS (MiB): ${each((r) => r.pss_kib / 1024)}`);
// Pages of code that another program maps too are shared with it, so its PSS reading is low. The
// bench's own X server (node's sibling under xvfb-run) is there in every run and not counted.
const sharedWith = Object.entries(results).map(([program, rs]) => {
  const lowered = rs.map((r, i) => [i + 1, r.sharing_outside.filter(([pid]) => pid !== xServer)])
    .filter(([, others]) => others.length);
  const names = [...new Set(lowered.flatMap(([, others]) => others.map(([, name]) => name)))].sort();
  const which = lowered.map(([run]) => run).join(' ');
  return lowered.length ? `${program} runs ${which} (${names.join(', ')})` : '';
}).filter(Boolean);
if (sharedWith.length) {
  console.log(`PSS lowered: other programs mapped the same large code files in ${sharedWith.join('; ')}`);
}
if (shots) console.log(`Each window at first content: ${shots}/*.ppm`);
