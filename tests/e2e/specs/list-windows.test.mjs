// Long lists read in windows, on a small generated database: a page draws the first window of its
// list while the rest is still on its way (held back here until the test lets it through), says the
// rest is loading, and once the rest is in, its search finds a row that only the last window held.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, test } from 'node:test';
import { TESTHOST, startApp } from '../support/harness.mjs';
import { value } from '../support/checks.mjs';

let app;
let data;
before(async () => {
  data = mkdtempSync(join(tmpdir(), 'orvanta-list-windows-'));
  mkdirSync(join(data, 'Orvanta'), { mode: 0o700 });
  // 4,000 vouchers and 4,000 batches
  execFileSync(join(dirname(TESTHOST), 'orvanta-gendb'),
    ['--out', join(data, 'Orvanta', 'orvanta.db'), '--scale', '0.02', '--seed', '1', '--end', '2026-12-01'],
    { stdio: ['ignore', 'ignore', 'pipe'] });
  app = await startApp({ env: { LOCALAPPDATA: data } });
});
after(async () => {
  await app?.close();
  if (data) rmSync(data, { recursive: true, force: true });
});

const FIRST_WINDOW = 100;

const CASES = [
  {
    path: '/vouchers/',
    command: 'get_vouchers',
    table: 'voucher-table',
    search: 'voucherSearch',
    // The voucher number: each is its own.
    text: (r) => r.voucher_number,
  },
  {
    path: '/inventory/?tab=batches',
    command: 'get_batches',
    table: 'batches-table',
    search: 'search',
    text: (r) => r.batch_number,
  },
];

// The rows the table holds (its list, not the rows in view).
const rowsOf = (page, id) =>
  page.evaluate((t) => Number(document.querySelector(`[data-testid="${t}"]`)?.getAttribute('data-rows') ?? -1), id);

test('the first window is drawn before the rest, and search covers the whole list once it is in', async () => {
  for (const c of CASES) {
    const whole = value(await app.invoke(c.command));
    assert.ok(whole.length > FIRST_WINDOW * 10, `${c.command}: ${whole.length} rows`);
    // A text of the last rows that no row of the first window holds.
    const head = new Set(whole.slice(0, FIRST_WINDOW).map(c.text));
    const wanted = whole.slice(-20).map(c.text).find((t) => !head.has(t));
    assert.ok(wanted, `${c.command}: a text only the last rows hold`);

    const page = await app.context.newPage();
    page.pageErrors = [];
    page.on('pageerror', (e) => page.pageErrors.push(String(e)));
    // Every window after the first waits until the test lets it through.
    let release;
    const released = new Promise((r) => { release = r; });
    const asked = [];
    await page.route(`**/__invoke/${c.command}`, async (route) => {
      const args = JSON.parse(route.request().postData() ?? '{}');
      asked.push(args);
      if (args.limit !== FIRST_WINDOW) await released;
      await route.continue();
    });
    await page.goto(app.url + c.path, { waitUntil: 'load' });

    await page.waitForFunction(
      ({ t, n }) => document.querySelector(`[data-testid="${t}"]`)?.getAttribute('data-rows') === String(n),
      { t: c.table, n: FIRST_WINDOW },
      { timeout: 30000 },
    );
    await page.getByTestId('loading-rest').waitFor();
    assert.equal(await rowsOf(page, c.table), FIRST_WINDOW, `${c.path}: the first window alone is drawn`);
    assert.equal(asked[0].limit, FIRST_WINDOW, `${c.path}: the first call asks for the first window`);

    // While the rest is held back, the search looks at the rows read so far and says so.
    await page.locator(`input[name="${c.search}"]`).fill(wanted);
    await page.waitForFunction(
      (t) => document.querySelector(`[data-testid="${t}"]`)?.getAttribute('data-rows') === '0',
      c.table,
    );
    assert.ok(await page.getByTestId('loading-rest').isVisible(), `${c.path}: the note says the rest is loading`);

    release();
    await page.getByTestId('loading-rest').waitFor({ state: 'detached', timeout: 30000 });
    await page.locator(`[data-testid="${c.table}"] tbody`, { hasText: wanted }).waitFor();
    assert.ok((await rowsOf(page, c.table)) >= 1, `${c.path}: search finds a row of the last window`);
    await page.locator(`input[name="${c.search}"]`).fill('');
    await page.waitForFunction(
      ({ t, n }) => document.querySelector(`[data-testid="${t}"]`)?.getAttribute('data-rows') === String(n),
      { t: c.table, n: whole.length },
    );
    assert.ok(asked.length >= 2, `${c.path}: the rest came in later windows`);
    assert.deepEqual(page.pageErrors, [], c.path);
    await page.close();
  }
});

test('the ledger of every party draws its newest rows first and its closing balance stays that of the whole book', async () => {
  const whole = value(await app.invoke('get_party_ledger'));
  const page = await app.context.newPage();
  let release;
  const released = new Promise((r) => { release = r; });
  await page.route('**/__invoke/get_party_ledger', async (route) => {
    const args = JSON.parse(route.request().postData() ?? '{}');
    if (args.limit !== FIRST_WINDOW) await released;
    await route.continue();
  });
  await page.goto(app.url + '/reports/?tab=ledger', { waitUntil: 'load' });
  await page.waitForFunction(
    (n) => document.querySelector('[data-testid="ledger-table"]')?.getAttribute('data-rows') === String(n),
    FIRST_WINDOW,
    { timeout: 30000 },
  );
  await page.getByTestId('loading-rest').waitFor();
  const closing = await page.getByTestId('closing-balance').textContent();
  release();
  await page.waitForFunction(
    (n) => document.querySelector('[data-testid="ledger-table"]')?.getAttribute('data-rows') === String(n),
    whole.length,
    { timeout: 30000 },
  );
  await page.getByTestId('loading-rest').waitFor({ state: 'detached' });
  assert.equal(await page.getByTestId('closing-balance').textContent(), closing);
  await page.close();
});
