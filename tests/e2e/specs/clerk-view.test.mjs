// What a clerk reads: codes, figures and English runs keep their order inside Urdu pages, a chosen tab
// stays readable under the pointer, and the audit table and sidebar labels fit the window.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startApp } from '../support/harness.mjs';
import { characterBoxes } from '../support/checks.mjs';
import { routeAuditReads } from '../support/audit-reads.mjs';

let app;
before(async () => { app = await startApp(); });
after(async () => { await app?.close(); });

async function openIn(language, path, viewport = { width: 1366, height: 768 }) {
  const page = await app.context.newPage();
  page.pageErrors = [];
  page.on('pageerror', (e) => page.pageErrors.push(String(e)));
  await page.setViewportSize(viewport);
  await page.addInitScript((lang) => localStorage.setItem('orvanta_language', lang), language);
  await page.goto(app.url + path, { waitUntil: 'load' });
  return page;
}

// The x positions of the visible characters of the first element holding `text`, in logical order.
// Left-to-right reading means they only grow.
async function readsLeftToRight(page, selector, text) {
  const xs = (await characterBoxes(page, selector, text))?.map((b) => b.left);
  assert.ok(xs && xs.length > 1, `${text}: not found under ${selector}`);
  return xs.every((x, i) => i === 0 || x > xs[i - 1]);
}

test('in Urdu, codes, figures and English runs read left to right', async () => {
  const audit = await openIn('ur', '/audit/');
  await audit.locator('[data-panel="dashboard"]').waitFor();
  assert.equal(await audit.evaluate(() => document.documentElement.dir), 'rtl');
  const cases = [
    [audit, '[data-panel="dashboard"] *', '(11 PM - 6 AM)'],
    [audit, '[data-panel="dashboard"] *', '0.0 / 100'],
    [audit, 'aside *', '(<90d)'],
    [audit, 'nav *, aside *', '[03] STK-IN'],
  ];
  const inventory = await openIn('ur', '/inventory/');
  cases.push([inventory, 'span', '[03] STOCK']);
  const users = await openIn('ur', '/users/');
  // Until the accounts have come, the table's one row says there are none (in an English run of its
  // own): wait for an account's row, one with a created time.
  const stamp = await (
    await users.waitForFunction(() => {
      const rows = [...document.querySelectorAll('tbody tr')].filter((tr) => tr.querySelector('td bdi[dir="ltr"]'));
      return rows.find((tr) => /\d{4}-\d\d-\d\d \d\d:\d\d/.test(tr.textContent))?.textContent ?? false;
    })
  ).jsonValue();
  const time = /\d{4}-\d\d-\d\d \d\d:\d\d(:\d\d)?/.exec(stamp)?.[0];
  assert.ok(time, `a created time on /users: ${stamp}`);
  cases.push([users, 'tbody td', time], [users, 'tbody td', '10/10 Privileges (Full Control)']);
  for (const [page, selector, text] of cases) {
    assert.equal(await readsLeftToRight(page, selector, text), true, text);
  }
  for (const page of [audit, inventory, users]) {
    assert.deepEqual(page.pageErrors, []);
    await page.close();
  }
});

// The chosen tab or dimension looks the same with the pointer on it.
test('a chosen tab or time dimension keeps its look under the pointer', async () => {
  const cases = [
    ['/inventory/', '[role="tab"][aria-selected="true"]'],
    ['/coding/', '[role="tab"][aria-selected="true"]'],
    ['/audit/', '[role="tab"][aria-selected="true"]'],
    ['/audit/?tab=temporal', 'button[data-dimension="HOUR"]'],
  ];
  for (const [path, selector] of cases) {
    const page = await openIn('en', path);
    const el = page.locator(selector).first();
    await el.waitFor();
    const look = () => el.evaluate((e) => { const s = getComputedStyle(e); return [s.color, s.backgroundColor]; });
    await page.mouse.move(0, 0);
    const before = await look();
    await el.hover();
    await page.waitForTimeout(300);
    assert.deepEqual(await look(), before, `${path} ${selector}`);
    await page.close();
  }
});

test('the audit records table fits a 1366 x 768 window; the theme label is whole at the narrowest width', async () => {
  const long = 'CTR_HIGH_CASH_THRESHOLD,STRUCTURING_SMURFING_PATTERN,OFF_HOURS_TRADE_EXECUTION';
  const row = (id) => ({ id, reference_no: `SOB-2026-00${id}`, entity_type: 'INVOICE', party_name: 'Al-Shifa Medical Store & Pharmacy', amount: 1234567.5,
    risk_level: 'CRITICAL', risk_score: 85, violation_codes: long, reason_narrative: 'Cash over limit', operator_username: 'ADMIN-OPERATOR',
    timestamp: '2026-03-01T10:15:00+05:00', hour: 10, day: 1, week: 9, month: 3, quarter: 1, year: 2026, is_reported_ctr: 1, is_reported_str: 1,
    integrity_hash: 'A'.repeat(64) });
  const page = await app.context.newPage();
  await page.setViewportSize({ width: 1366, height: 768 });
  await routeAuditReads(page, [row(1), row(2)]);
  await page.goto(app.url + '/audit/?tab=records', { waitUntil: 'load' });
  const table = page.getByTestId('vault-table');
  await table.locator('tr[data-ref="SOB-2026-001"]').waitFor();
  const fit = await table.evaluate((t) => ({ table: t.getBoundingClientRect().right, wrap: t.parentElement.getBoundingClientRect().right, scroll: t.parentElement.scrollWidth, client: t.parentElement.clientWidth }));
  assert.ok(fit.scroll <= fit.client, `the table needs ${fit.scroll - fit.client}px of horizontal scroll`);
  await page.close();

  const narrow = await openIn('en', '/', { width: 1024, height: 600 });
  const label = narrow.locator('button[title="Switch ERP Color Theme"] span');
  assert.equal(await label.textContent(), 'CLASSIC AMBER');
  const box = await label.evaluate((s) => ({ scroll: s.scrollWidth, client: s.clientWidth, button: s.parentElement.scrollWidth - s.parentElement.clientWidth }));
  assert.ok(box.scroll <= box.client && box.button <= 0, JSON.stringify(box));
  await narrow.close();
});

// Urdu text whose drawn box reaches outside an ancestor that cuts its overflow (or a button, which
// the desktop web view always cuts): the letters there lose their tops or tails.
async function clippedUrdu(page) {
  return page.evaluate(() => {
    const out = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    while (walker.nextNode()) {
      const node = walker.currentNode;
      if (!/[\u0600-\u06FF]/.test(node.data)) continue;
      const r = document.createRange();
      r.selectNodeContents(node);
      const text = r.getBoundingClientRect();
      if (text.width === 0) continue;
      for (let el = node.parentElement; el && el !== document.body; el = el.parentElement) {
        const s = getComputedStyle(el);
        const cuts = el.tagName === 'BUTTON' || s.overflowY !== 'visible' || s.overflowX !== 'visible';
        if (!cuts) continue;
        const box = el.getBoundingClientRect();
        if (box.height > 0 && (text.top < box.top - 1 || text.bottom > box.bottom + 1)) {
          out.push(`${node.data.trim()} (${Math.round(text.top)}..${Math.round(text.bottom)} in ${Math.round(box.top)}..${Math.round(box.bottom)})`);
        }
        break;
      }
    }
    return out;
  });
}

test('Urdu labels are not cut by their boxes, and Urdu never takes the monospace face alone', async () => {
  for (const path of ['/', '/inventory/']) {
    const page = await openIn('ur', path);
    await page.evaluate(() => document.fonts.ready);
    await page.waitForTimeout(500);
    assert.deepEqual(await clippedUrdu(page), [], path);
    // Urdu in a monospace place is drawn by the Nastaliq face that the monospace family carries.
    const mono = await page.evaluate(async () => {
      await document.fonts.load("400 12px 'IBM Plex Mono'", 'تجزیہ');
      return [...document.fonts].some((f) => f.family.replace(/"/g, '') === 'IBM Plex Mono' && f.unicodeRange.includes('U+600-6FF') && f.status === 'loaded');
    });
    assert.equal(mono, true, `${path}: the monospace family has a loaded Urdu face`);
    await page.close();
  }
});
