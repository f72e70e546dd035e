// See run.sh. Prints one line per measurement, then a table of medians.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { startApp } from '../../tests/e2e/support/harness.mjs';

const [build, data, runsText] = process.argv.slice(2);
const runs = Number(runsText);
process.env.ORVANTA_TESTHOST ??= resolve(build, 'orvanta-testhost');

// The pages and the list each one shows first; `search` names the box and
// what is typed into it, one key at a time.
const PAGES = [
  { name: '/inventory products', path: '/inventory/', table: 'products-table', search: { box: 'search', text: 'amox 500' } },
  { name: '/inventory batches', path: '/inventory/?tab=batches', table: 'batches-table', search: { box: 'search', text: 'amox 500' } },
  { name: '/coding customers', path: '/coding/?tab=customers', table: 'customers-table', search: { box: 'listSearch', text: 'al-shifa' } },
  { name: '/coding products', path: '/coding/?tab=products', table: 'products-table', search: { box: 'listSearch', text: 'amox 500' } },
  { name: '/coding batches', path: '/coding/?tab=batches', table: 'batches-table' },
  { name: '/users', path: '/users/', selector: 'table tbody tr td' },
  { name: '/audit', path: '/audit/', selector: 'table tbody tr td' },
  // the figure pages: their first figures are the rows their commands fill
  { name: '/ dashboard', path: '/', selector: 'tr[data-context-type="invoice"] td' },
  { name: '/reports expiry', path: '/reports/?tab=expiry', selector: 'tr[data-context-type="batch"] td' },
  { name: '/reports salesman', path: '/reports/?tab=salesman', selector: 'tr[data-context-type="salesman"] td' },
  { name: '/reports dsp', path: '/reports/?tab=dsp', selector: '[data-testid="stock-table"] tbody tr td:nth-child(6)' },
  { name: '/analytics', path: '/analytics/', selector: '[data-testid="top-products"] tbody tr td' },
];

// Counts the bridge calls in flight and notes when the last reply was handed over.
const INSTRUMENT = `
(() => {
  const wrap = () => {
    const b = window.__ORVANTA__;
    if (!b || b.__bench) return;
    const invoke = b.invoke;
    window.__bench = { pending: 0, last: 0 };
    b.invoke = (cmd, args) => {
      window.__bench.pending++;
      const done = () => { window.__bench.pending--; window.__bench.last = performance.now(); };
      return invoke(cmd, args).then((v) => { done(); return v; }, (e) => { done(); throw e; });
    };
    b.__bench = true;
  };
  wrap();
  document.addEventListener('DOMContentLoaded', wrap);
})();`;

const median = (xs) => (xs.length ? [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)] : NaN);
const max = (xs) => (xs.length ? Math.max(...xs) : NaN);
const nextPaint = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));

async function measurePage(app, spec) {
  const page = await app.context.newPage();
  const selector = spec.selector ?? `[data-testid="${spec.table}"] tbody tr td`;
  await page.goto(app.url + spec.path, { waitUntil: 'commit' });
  // first rows: the first data cell of the list is in the document and painted
  await page.waitForSelector(selector, { timeout: 120000 });
  const first = await page.evaluate(async () => {
    await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
    return performance.now();
  });
  // settled: no call in flight for 300 ms, measured to the paint after the last reply
  const settled = await page.evaluate(async () => {
    const b = () => window.__bench ?? { pending: 0, last: 0 };
    let quietSince = performance.now();
    for (;;) {
      await new Promise((r) => setTimeout(r, 25));
      if (b().pending > 0) quietSince = performance.now();
      else if (performance.now() - Math.max(quietSince, b().last) > 300) break;
    }
    await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
    return Math.max(b().last, 0) + 0;
  });
  const rows = spec.table
    ? await page.getAttribute(`[data-testid="${spec.table}"]`, 'data-rows')
    : String(await page.locator('table tbody tr').count());
  const keys = [];
  if (spec.search) {
    const box = page.locator(`input[name="${spec.search.box}"]`);
    await box.click();
    for (const ch of spec.search.text) {
      const before = await page.getAttribute(`[data-testid="${spec.table}"]`, 'data-rows');
      const t0 = await page.evaluate(() => performance.now());
      await page.keyboard.type(ch);
      // the list shows the rows for the text so far, and has painted them
      const t1 = await page.evaluate(
        async ({ table, text }) => {
          const el = () => document.querySelector(`[data-testid="${table}"]`);
          const input = document.activeElement;
          const deadline = performance.now() + 10000;
          // React marks the deferred list done when the count it shows follows the box;
          // wait until a frame has passed with no pending update
          let last = el()?.getAttribute('data-rows');
          let stableFrames = 0;
          while (performance.now() < deadline && stableFrames < 2) {
            await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
            const now = el()?.getAttribute('data-rows');
            stableFrames = now === last && input.value === text ? stableFrames + 1 : 0;
            last = now;
          }
          return performance.now();
        },
        { table: spec.table, text: (await box.inputValue()) },
      );
      keys.push(t1 - t0);
      void before;
    }
  }
  await page.close();
  return { first, settled: Math.max(settled, first), rows, keys };
}

async function desktopFirstPage() {
  const probeDir = mkdtempSync(join(tmpdir(), 'orvanta-page-bench-'));
  const probe = join(probeDir, 'probe.js');
  // the start page's load event, then its next painted frame
  writeFileSync(
    probe,
    `const nav = () => performance.getEntriesByType('navigation')[0];
     if (!nav() || !nav().loadEventStart) await new Promise((r) => addEventListener('load', () => setTimeout(r, 0)));
     await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
     return performance.timeOrigin + performance.now();`,
  );
  const started = performance.timeOrigin + performance.now();
  const env = { ...process.env, LOCALAPPDATA: data, ORVANTA_TEST_SCRIPT: probe, WEBVIEW2_USER_DATA_FOLDER: join(probeDir, 'profile') };
  const child = spawn(resolve(build, 'orvanta'), [], { env, stdio: ['ignore', 'pipe', 'ignore'] });
  try {
    const at = await new Promise((res, rej) => {
      createInterface({ input: child.stdout }).on('line', (line) => {
        if (line.startsWith('ORVANTA_TEST_RESULT ')) res(Number(line.slice(20)));
        if (line.startsWith('ORVANTA_TEST_ERROR ')) rej(new Error(line));
      });
      child.once('exit', (code) => rej(new Error(`orvanta exited with ${code}`)));
    });
    return at - started;
  } finally {
    const exited = new Promise((r) => child.once('exit', r));
    child.kill('SIGTERM');
    await exited;
    rmSync(probeDir, { recursive: true, force: true });
  }
}

const app = await startApp({ env: { LOCALAPPDATA: data } });
await app.context.addInitScript(INSTRUMENT);
const results = [];
try {
  for (const spec of PAGES) {
    const r = { name: spec.name, first: [], settled: [], keys: [], rows: '' };
    for (let i = 0; i < runs; ++i) {
      const m = await measurePage(app, spec);
      r.first.push(m.first);
      r.settled.push(m.settled);
      r.keys.push(...m.keys);
      r.rows = m.rows;
      console.log(
        `${spec.name}: first rows ${m.first.toFixed(0)} ms, settled ${m.settled.toFixed(0)} ms, ${m.rows} rows` +
          (m.keys.length ? `, keys ${m.keys.map((k) => k.toFixed(0)).join(' ')} ms` : ''),
      );
    }
    results.push(r);
  }
} finally {
  await app.close();
}

const desktop = [];
for (let i = 0; i < runs; ++i) {
  desktop.push(await desktopFirstPage());
  console.log(`desktop window: process start -> first painted page ${desktop.at(-1).toFixed(0)} ms`);
}

const pad = (s, n) => String(s).padEnd(n);
const num = (x) => (Number.isNaN(x) ? '-' : x.toFixed(0));
console.log('\n' + pad('page', 22) + pad('rows', 9) + pad('first rows ms', 15) + pad('settled ms', 12) + pad('key median ms', 15) + 'key max ms');
for (const r of results)
  console.log(pad(r.name, 22) + pad(r.rows, 9) + pad(num(median(r.first)), 15) + pad(num(median(r.settled)), 12) + pad(num(median(r.keys)), 15) + num(max(r.keys)));
console.log(`desktop window, start -> first painted page: median ${num(median(desktop))} ms`);
console.log('goals: first rows <= 1000 ms, key <= 50 ms, window start -> first page < 1000 ms');
