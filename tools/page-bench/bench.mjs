// See run.sh. Prints one line per measurement, then a table of medians.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';

const [build, data, runsText] = process.argv.slice(2);
const runs = Number(runsText);
// ORVANTA_PAGE_BENCH_ONLY=text[,text...] measures only the cases whose name holds one of the texts.
const only = process.env.ORVANTA_PAGE_BENCH_ONLY ?? '';
const chosen = (name) => only.split(',').some((part) => name.includes(part));
process.env.ORVANTA_TESTHOST ??= resolve(build, 'orvanta-testhost');
// The harness takes the test host's path when it loads: loaded after the line above, it runs the
// build's own host.
const { startApp } = await import('../../tests/e2e/support/harness.mjs');

// The pages and the list each one shows first; `search` names the box and
// what is typed into it, one key at a time.
const PAGES = [
  { name: '/inventory products', path: '/inventory/', table: 'products-table', search: { box: 'search', text: 'amox 500' } },
  { name: '/inventory batches', path: '/inventory/?tab=batches', table: 'batches-table', search: { box: 'search', text: 'amox 500' } },
  { name: '/coding customers', path: '/coding/?tab=customers', table: 'customers-table', search: { box: 'listSearch', text: 'al-shifa' } },
  { name: '/coding products', path: '/coding/?tab=products', table: 'products-table', search: { box: 'listSearch', text: 'amox 500' } },
  { name: '/coding batches', path: '/coding/?tab=batches', table: 'batches-table' },
  { name: '/users', path: '/users/', selector: 'table tbody tr td' },
  // the page shell alone: the frame (its sidebar links) painted, whatever the page's list does
  { name: '/users shell', path: '/users/', selector: 'nav a[href="/users/"]' },
  // the lists behind a tab: opened as a clerk does, the tab clicked once the page shows it
  { name: '/audit records', path: '/audit/', tab: '[role="tab"][data-tab="records"]', table: 'vault-table', search: { selector: '[data-panel="records"] input[type="search"]', text: 'cash' } },
  { name: '/purchases register', path: '/purchases/', tab: '[role="tab"][data-tab="history"]', table: 'purchase-register', search: { box: 'registerSearch', text: 'po-2025' } },
  { name: '/returns sales', path: '/returns/', tab: '[role="tab"][data-tab="sales_history"]', table: 'sales-returns', search: { box: 'registerSearch', text: 'al-noor' } },
  { name: '/vouchers', path: '/vouchers/', table: 'voucher-table', search: { box: 'voucherSearch', text: 'crv-2025' } },
  // the figure pages: their first figures are the rows their commands fill
  { name: '/ dashboard', path: '/', selector: 'tr[data-context-type="invoice"] td' },
  // the ledger of one party (the generator's first customer); that of every party runs to 80 MB
  { name: '/reports ledger', path: '/reports/?tab=ledger&party=Afzal%20Chemist%20Baghbanpura', selector: '[data-testid="ledger-table"] tbody tr[data-context-type] td' },
  { name: '/reports ledger all', path: '/reports/?tab=ledger', table: 'ledger-table' },
  { name: '/reports cashbook', path: '/reports/?tab=cashbook', table: 'cashbook-table' },
  { name: '/reports salesman', path: '/reports/?tab=salesman', selector: 'tr[data-context-type="salesman"] td' },
  { name: '/reports company', path: '/reports/?tab=company', table: 'company-table' },
  { name: '/reports ssr', path: '/reports/?tab=ssr', selector: '[data-testid="stock-table"] tbody tr td:nth-child(6)' },
  { name: '/reports dsp', path: '/reports/?tab=dsp', selector: '[data-testid="stock-table"] tbody tr td:nth-child(6)' },
  { name: '/reports expiry', path: '/reports/?tab=expiry', selector: 'tr[data-context-type="batch"] td' },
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

// In-page probes, so that no round trip to the benchmark counts as the page's time.
// First rows: the time of the first frame painted after a cell matching `selector` entered the document.
function firstRowsProbe(selector) {
  window.__firstRows = 0;
  const seen = () => {
    if (window.__firstRows || !document.querySelector(selector)) return false;
    requestAnimationFrame(() => setTimeout(() => (window.__firstRows = performance.now()), 0));
    return true;
  };
  const watch = () => {
    if (seen()) return;
    const observer = new MutationObserver(() => seen() && observer.disconnect());
    observer.observe(document, { childList: true, subtree: true, attributes: true });
  };
  if (document.documentElement) watch();
  else document.addEventListener('readystatechange', watch, { once: true });
}

// A key: from its keydown to the first frame painted after the list's last change that the key caused
// (the frame after the key itself when the list did not change).
const KEY_PROBE = (tableSelector) => {
  const probe = (window.__keyProbe = { down: 0, changed: 0, painted: 0 });
  const paintAfter = (t) => requestAnimationFrame(() => setTimeout(() => t === probe.changed && (probe.painted = performance.now()), 0));
  document.addEventListener('keydown', () => {
    probe.down = probe.changed = performance.now();
    probe.painted = 0;
    paintAfter(probe.changed);
  }, true);
  new MutationObserver(() => {
    if (!probe.down) return;
    probe.changed = performance.now();
    probe.painted = 0;
    paintAfter(probe.changed);
  }).observe(document.querySelector(tableSelector), { childList: true, subtree: true, attributes: true, characterData: true });
};

// Resolves with the key's latency once the list has not changed for 300 ms and the box holds `text`.
const keyLatency = (page, text) =>
  page.evaluate(async (text) => {
    const probe = window.__keyProbe;
    const deadline = performance.now() + 20000;
    while (performance.now() < deadline) {
      await new Promise((r) => setTimeout(r, 25));
      if (document.activeElement?.value === text && probe.painted && performance.now() - probe.changed > 300) break;
    }
    return probe.painted - probe.down;
  }, text);

// Settled: no call in flight for 300 ms; resolves with the time of the paint after the last reply.
const quiet = (page) =>
  page.evaluate(async () => {
    const b = () => window.__bench ?? { pending: 0, last: 0 };
    let quietSince = performance.now();
    for (;;) {
      await new Promise((r) => setTimeout(r, 25));
      if (b().pending > 0) quietSince = performance.now();
      else if (performance.now() - Math.max(quietSince, b().last) > 300) break;
    }
    await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
    return Math.max(b().last, 0);
  });

async function measurePage(app, spec) {
  const page = await app.context.newPage();
  // a data cell of a list holding rows (not the empty list's note shown while the rows load)
  const selector = spec.selector ?? `[data-testid="${spec.table}"]:not([data-rows="0"]) tbody tr td`;
  await page.addInitScript(firstRowsProbe, selector);
  await page.goto(app.url + spec.path, { waitUntil: 'commit' });
  if (spec.tab) await page.click(spec.tab, { timeout: 120000 });
  // first rows: the first data cell of the list is in the document and painted
  await page.waitForFunction(() => window.__firstRows > 0, null, { timeout: 120000, polling: 100 });
  const first = await page.evaluate(() => window.__firstRows);
  const settled = await quiet(page);
  const rows = spec.table
    ? await page.getAttribute(`[data-testid="${spec.table}"]`, 'data-rows')
    : String(await page.locator('table tbody tr').count());
  const keys = [];
  if (spec.search) {
    const box = page.locator(spec.search.selector ?? `input[name="${spec.search.box}"]`);
    await box.click();
    await page.evaluate(KEY_PROBE, `[data-testid="${spec.table}"]`);
    let typed = await box.inputValue();
    for (const ch of spec.search.text) {
      typed += ch;
      await page.keyboard.type(ch);
      keys.push(await keyLatency(page, typed));
    }
  }
  await page.close();
  return { first, settled: Math.max(settled, first), rows, keys };
}

// ---- /invoices at size: the memo list, the catalogue picker, a memo of 200 lines ----

// Types `text` into the focused box key by key; each key's time runs from its keydown to the frame
// painted after the last change it made to the list `table` (KEY_PROBE, as on the list pages: no
// round trip to the benchmark and no frames spent checking that the list stays still count).
async function keysInto(page, table, text) {
  await page.evaluate(KEY_PROBE, table);
  const keys = [];
  let typed = await page.evaluate(() => document.activeElement?.value ?? '');
  for (const ch of text) {
    typed += ch;
    await page.keyboard.type(ch);
    keys.push(await keyLatency(page, typed));
  }
  return keys;
}

// The longest task on the page's main thread from now on (Chromium reports tasks over 50 ms).
const LONG_TASKS = `(() => {
  window.__longest = 0;
  new PerformanceObserver((l) => { for (const e of l.getEntries()) window.__longest = Math.max(window.__longest, e.duration); })
    .observe({ type: 'longtask', buffered: true });
})()`;

const painted = (page) =>
  page.evaluate(async () => {
    await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
    return performance.now();
  });

async function measureMemoSearch(app) {
  const page = await app.context.newPage();
  await page.addInitScript(LONG_TASKS);
  await page.goto(app.url + '/invoices/?tab=search', { waitUntil: 'commit' });
  await page.waitForSelector('[data-testid="memo-row"] td', { timeout: 120000 });
  const first = await painted(page);
  const settled = Math.max(await quiet(page), first);
  const longest = await page.evaluate(() => window.__longest);
  const rows = await page.getAttribute('[data-testid="memo-list"]', 'data-rows');
  await page.getByLabel('Search memos').click();
  const keys = await keysInto(page, '[data-testid="memo-list"]', 'green');
  await page.close();
  return { first, settled, rows, keys, longest };
}

// The new-memo form with every list loaded (the product picker shows its first item).
async function openNewMemo(app) {
  const page = await app.context.newPage();
  await page.goto(app.url + '/invoices/?action=new', { waitUntil: 'commit' });
  await page.waitForSelector('[role="combobox"][aria-label="Product"] strong', { timeout: 120000 });
  await quiet(page);
  return page;
}

async function measureCatalogue(app) {
  const page = await openNewMemo(app);
  const t0 = await page.evaluate(() => performance.now());
  await page.getByRole('button', { name: 'Catalog Lookup' }).click();
  await page.waitForSelector('[data-testid="catalog-table"] tbody tr td');
  const first = (await painted(page)) - t0;
  const rows = await page.getAttribute('[data-testid="catalog-table"]', 'data-rows');
  const keys = await keysInto(page, '[data-testid="catalog-table"]', 'amox');
  const matches = await page.getAttribute('[data-testid="catalog-table"]', 'data-rows');
  await page.close();
  return { first, rows: `${rows}/${matches}`, keys };
}

async function measureProductPicker(app) {
  const page = await openNewMemo(app);
  const t0 = await page.evaluate(() => performance.now());
  await page.getByRole('combobox', { name: 'Product' }).click();
  await page.waitForSelector('[role="listbox"] [role="option"]');
  const first = (await painted(page)) - t0;
  const keys = [];
  let typed = '';
  for (const ch of 'amox') {
    typed += ch;
    const k0 = await page.evaluate(() => performance.now());
    await page.keyboard.type(ch);
    await page.waitForFunction((t) => document.activeElement?.value === t, typed);
    keys.push((await painted(page)) - k0);
  }
  const rows = await page.locator('[role="listbox"] [role="option"]').count();
  await page.close();
  return { first, rows: String(rows), keys };
}

async function measureLongMemo(app, lines) {
  const page = await openNewMemo(app);
  const add = page.getByRole('button', { name: 'Add Line' });
  const adds = [];
  for (let i = 0; i < lines; i++) {
    const t0 = await page.evaluate(() => performance.now());
    await add.click();
    adds.push((await painted(page)) - t0);
  }
  // From each key's event to the frame painted after the page handled it.
  await page.evaluate(() => {
    window.__keys = [];
    document.addEventListener(
      'keydown',
      () => {
        const t = performance.now();
        requestAnimationFrame(() => setTimeout(() => window.__keys.push(performance.now() - t), 0));
      },
      true,
    );
  });
  await page.getByLabel('Qty', { exact: true }).click();
  for (const ch of '1234567') {
    await page.keyboard.type(ch);
    await painted(page);
  }
  await page.getByLabel('Special Discount').click();
  for (const ch of '250') {
    await page.keyboard.type(ch);
    await painted(page);
  }
  const keys = await page.evaluate(() => window.__keys);
  const shown = await page.locator('[data-testid="memo-lines"] tbody tr').count();
  await page.close();
  return { first: median(adds), rows: String(shown), keys };
}

// Starts the real window on the bench's data folder with the page script `script` (run in every
// page it loads) and resolves with the value of the first result line `accept` takes.
async function inWindow(script, accept) {
  const probeDir = mkdtempSync(join(tmpdir(), 'orvanta-page-bench-'));
  const probe = join(probeDir, 'probe.js');
  writeFileSync(probe, script);
  const started = performance.timeOrigin + performance.now();
  const env = { ...process.env, LOCALAPPDATA: data, ORVANTA_TEST_SCRIPT: probe, WEBVIEW2_USER_DATA_FOLDER: join(probeDir, 'profile') };
  const child = spawn(resolve(build, 'orvanta'), [], { env, stdio: ['ignore', 'pipe', 'ignore'] });
  try {
    return await new Promise((res, rej) => {
      createInterface({ input: child.stdout }).on('line', (line) => {
        if (line.startsWith('ORVANTA_TEST_RESULT ')) {
          const value = JSON.parse(line.slice(20));
          if (accept(value)) res({ value, started });
        }
        if (line.startsWith('ORVANTA_TEST_ERROR ')) rej(new Error(line));
      });
      child.once('exit', (code) => rej(new Error(`orvanta exited with ${code}`)));
    });
  } finally {
    const exited = new Promise((r) => child.once('exit', r));
    child.kill('SIGTERM');
    await exited;
    rmSync(probeDir, { recursive: true, force: true });
  }
}

async function desktopFirstPage() {
  // the start page's load event, then its next painted frame
  const { value, started } = await inWindow(
    `const nav = () => performance.getEntriesByType('navigation')[0];
     if (!nav() || !nav().loadEventStart) await new Promise((r) => addEventListener('load', () => setTimeout(r, 0)));
     await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
     return performance.timeOrigin + performance.now();`,
    () => true,
  );
  return value - started;
}

// A long list scrolled in the real window: the batch list of the stock page, once all its rows are in.
// A held wheel: the list moves 100 px a frame for 300 frames, each timed from the move to the frame
// painted after it, and counted blank where the middle of the list's box showed no row then. Page
// jumps: a screenful down 30 times, each from the move to the frame painted once a row fills the
// middle of the box.
const WINDOW_SCROLL = `
const table = '[data-testid="batches-table"]';
if (location.pathname !== '/inventory/') { location.assign('/inventory/?tab=batches'); return { round: 0 }; }
const painted = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
const until = async (check, what) => {
  for (const end = Date.now() + 300000; !check(); await new Promise((r) => setTimeout(r, 50)))
    if (Date.now() > end) throw new Error('no ' + what);
};
await until(() => Number(document.querySelector(table)?.getAttribute('data-rows')) > 0, 'rows');
// the whole list: its length unchanged for a second
for (let last = -1, same = 0; same < 20; await new Promise((r) => setTimeout(r, 50))) {
  const now = document.querySelector(table).getAttribute('data-rows');
  same = now === last ? same + 1 : 0;
  last = now;
}
const rows = Number(document.querySelector(table).getAttribute('data-rows'));
let box = document.querySelector(table).parentElement;
while (box && !(box.scrollHeight > box.clientHeight + 1 && /auto|scroll/.test(getComputedStyle(box).overflowY)))
  box = box.parentElement;
box ??= document.scrollingElement;
const middle = () => {
  const r = box.getBoundingClientRect();
  const y = Math.max(r.top, 0) + Math.min(r.height, innerHeight) / 2;
  return document.elementFromPoint(r.left + r.width / 2, y)?.closest('tr[data-index]') != null;
};
await painted();
const wheel = [];
let blank = 0;
for (let i = 0; i < 300; i++) {
  const t0 = performance.now();
  box.scrollTop += 100;
  await painted();
  wheel.push(performance.now() - t0);
  if (!middle()) blank++;
}
const jumps = [];
for (let i = 0; i < 30; i++) {
  const t0 = performance.now();
  box.scrollTop += box.clientHeight;
  await until(middle, 'row in view');
  await painted();
  jumps.push(performance.now() - t0);
}
return { round: 1, rows, wheel, blank, jumps };
`;

async function desktopScroll() {
  const { value } = await inWindow(WINDOW_SCROLL, (v) => v.round === 1);
  return value;
}

// The machine may be shared: every figure goes with the load it was taken under.
const load = () => loadavg().map((x) => x.toFixed(1)).join(' ');
const loadAtStart = load();
console.log(`load average at start: ${loadAtStart}`);

const app = await startApp({ env: { LOCALAPPDATA: data } });
await app.context.addInitScript(INSTRUMENT);
const results = [];
try {
  for (const spec of PAGES.filter((p) => chosen(p.name))) {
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

// /invoices at size, measured in the same host.
const invoiceResults = [];
{
  const app2 = await startApp({ env: { LOCALAPPDATA: data } });
  await app2.context.addInitScript(INSTRUMENT);
  try {
    const cases = [
      ['/invoices memo search', measureMemoSearch],
      ['/invoices catalogue', measureCatalogue],
      ['/invoices product pick', measureProductPicker],
      ['/invoices 200 lines', (a) => measureLongMemo(a, 200)],
    ];
    for (const [name, measure] of cases.filter(([n]) => chosen(n))) {
      const r = { name, first: [], settled: [], keys: [], rows: '', longest: [] };
      for (let i = 0; i < runs; ++i) {
        const m = await measure(app2);
        r.first.push(m.first);
        if (m.settled !== undefined) r.settled.push(m.settled);
        if (m.longest !== undefined) r.longest.push(m.longest);
        r.keys.push(...m.keys);
        r.rows = m.rows;
        console.log(
          `${name}: first ${m.first.toFixed(0)} ms` +
            (m.settled !== undefined ? `, settled ${m.settled.toFixed(0)} ms, longest task ${m.longest.toFixed(0)} ms` : '') +
            `, ${m.rows} rows, keys ${m.keys.map((k) => k.toFixed(0)).join(' ')} ms`,
        );
      }
      invoiceResults.push(r);
    }
  } finally {
    await app2.close();
  }
}

const desktop = [];
const scrolls = [];
const p95 = (xs) => (xs.length ? [...xs].sort((a, b) => a - b)[Math.floor(xs.length * 0.95)] : NaN);
for (let i = 0; i < runs; ++i) {
  if (chosen('window start')) {
    desktop.push(await desktopFirstPage());
    console.log(`desktop window start: process start -> first painted page ${desktop.at(-1).toFixed(0)} ms`);
  }
  if (chosen('window scroll')) {
    const m = await desktopScroll();
    scrolls.push(m);
    console.log(
      `desktop window scroll: ${m.rows} rows, wheel frame median ${median(m.wheel).toFixed(0)} ms, p95 ${p95(m.wheel).toFixed(0)} ms, ` +
        `max ${max(m.wheel).toFixed(0)} ms, ${m.blank} of ${m.wheel.length} frames blank; page jump median ` +
        `${median(m.jumps).toFixed(0)} ms, max ${max(m.jumps).toFixed(0)} ms`,
    );
  }
}

const pad = (s, n) => String(s).padEnd(n);
const num = (x) => (Number.isNaN(x) ? '-' : x.toFixed(0));
console.log('\n' + pad('page', 22) + pad('rows', 9) + pad('first rows ms', 15) + pad('settled ms', 12) + pad('key median ms', 15) + 'key max ms');
for (const r of results)
  console.log(pad(r.name, 22) + pad(r.rows, 9) + pad(num(median(r.first)), 15) + pad(num(median(r.settled)), 12) + pad(num(median(r.keys)), 15) + num(max(r.keys)));
for (const r of invoiceResults)
  console.log(pad(r.name, 22) + pad(r.rows, 9) + pad(num(median(r.first)), 15) + pad(num(median(r.settled)), 12) + pad(num(median(r.keys)), 15) + num(max(r.keys)) + (r.longest.length ? `   longest task ${num(max(r.longest))} ms` : ''));
console.log(`desktop window, start -> first painted page: median ${num(median(desktop))} ms`);
if (scrolls.length) {
  const wheel = scrolls.flatMap((m) => m.wheel);
  const jumps = scrolls.flatMap((m) => m.jumps);
  console.log(
    `desktop window, ${scrolls[0].rows} batches scrolled: wheel frame median ${num(median(wheel))} ms, p95 ${num(p95(wheel))} ms, ` +
      `max ${num(max(wheel))} ms, blank frames ${scrolls.reduce((n, m) => n + m.blank, 0)} of ${wheel.length}; ` +
      `page jump median ${num(median(jumps))} ms, max ${num(max(jumps))} ms`,
  );
}
console.log(`load average (1, 5, 15 min): at start ${loadAtStart}, at end ${load()}`);
console.log('goals: first rows <= 1000 ms, page shell <= 300 ms, key <= 50 ms (a memo line key <= 16 ms), window start -> first page < 1000 ms');
