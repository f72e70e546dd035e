// Long lists on a generated mid-size database: a page puts only the rows in view into the document,
// at first and after scrolling to the end. A table whose scroller is taken wrongly (a wrapper that
// grows with the list) renders every row: at a distributor's size that page grew without bound.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, test } from 'node:test';
import { TESTHOST, startApp } from '../support/harness.mjs';

let app;
let data;
before(async () => {
  data = mkdtempSync(join(tmpdir(), 'orvanta-long-lists-'));
  mkdirSync(join(data, 'Orvanta'), { mode: 0o700 });
  // 200 items and 2,000 batches
  execFileSync(join(dirname(TESTHOST), 'orvanta-gendb'),
    ['--out', join(data, 'Orvanta', 'orvanta.db'), '--scale', '0.01', '--seed', '1', '--end', '2026-12-01'],
    { stdio: ['ignore', 'ignore', 'pipe'] });
  app = await startApp({ env: { LOCALAPPDATA: data } });
});
after(async () => {
  await app?.close();
  if (data) rmSync(data, { recursive: true, force: true });
});

// Rows of the table in the document (spacers left out), its list length, and whether its last row is shown.
const shown = (page, testId) =>
  page.evaluate((id) => {
    const table = document.querySelector(`[data-testid="${id}"]`);
    const rows = table.querySelectorAll('tbody tr:not([aria-hidden])');
    const total = Number(table.getAttribute('data-rows'));
    const last = [...rows].some((r) => Number(r.getAttribute('data-index')) === total - 1);
    return { rows: rows.length, total, last };
  }, testId);

// Scrolls whatever holds the table to its end and waits two frames for the rows to follow.
const scrollToEnd = (page, testId) =>
  page.evaluate(async (id) => {
    const table = document.querySelector(`[data-testid="${id}"]`);
    let box = table.parentElement;
    while (box && !(box.scrollHeight > box.clientHeight + 1 && /auto|scroll/.test(getComputedStyle(box).overflowY)))
      box = box.parentElement;
    (box ?? document.scrollingElement).scrollTop = 1e9;
    for (let i = 0; i < 3; i++) await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
  }, testId);

const CASES = [
  { path: '/inventory/?tab=batches', table: 'batches-table', total: 2000 },
  { path: '/inventory/', table: 'products-table', total: 200 },
  { path: '/coding/?tab=batches', table: 'batches-table', total: 2000 },
];

test('long lists render only the rows in view, at first and at the end', async () => {
  for (const c of CASES) {
    const page = await app.open(c.path);
    await page.waitForFunction(
      ({ id, total }) => document.querySelector(`[data-testid="${id}"]`)?.getAttribute('data-rows') === String(total),
      { id: c.table, total: c.total },
      { timeout: 30000 },
    );
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0))));
    const first = await shown(page, c.table);
    assert.ok(first.rows > 0 && first.rows < 120, `${c.path}: ${first.rows} of ${first.total} rows in the document`);

    await scrollToEnd(page, c.table);
    const end = await shown(page, c.table);
    assert.ok(end.last, `${c.path}: the last row shows after scrolling to the end`);
    assert.ok(end.rows < 120, `${c.path}: ${end.rows} of ${end.total} rows in the document at the end`);
    assert.deepEqual(page.pageErrors, [], c.path);
    await page.close();
  }
});
