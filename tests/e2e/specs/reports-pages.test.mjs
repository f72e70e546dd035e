// The dashboard, reports and analytics pages in Chromium against a seeded database: the figures the
// pages show are those the commands answer. Screenshots go to build/artifacts.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';
import { startApp } from '../support/harness.mjs';

const ARTIFACTS = resolve(dirname(fileURLToPath(import.meta.url)), '../../../build/artifacts');

let app;

// A small distributor written with plain SQL: two items, batches, sales (one a dummy memo), a
// purchase, a return and vouchers.
function seed() {
  const sql = `
    INSERT INTO suppliers (id, name) VALUES (1, 'Getz Pharma');
    INSERT INTO salesmen (id, name, commission_rate) VALUES (1, 'Imran', 2.5);
    INSERT INTO customers (code, name) VALUES ('CUST-001', 'City Pharmacy'), ('CUST-002', 'Shifa Medical');
    INSERT INTO items (id, name, sku, unit, supplier_id, base_price, trade_price) VALUES
      (1, 'Amoxil 250mg', 'SKU-1', 'box', 1, 100, 90), (2, 'Brufen 400mg', 'SKU-2', 'box', 1, 50, 45);
    INSERT INTO batches (item_id, store_id, batch_number, expiry_date, quantity, purchase_price) VALUES
      (1, 1, 'AMX-1', date('now', '+30 days'), 40, 60), (2, 1, 'BRF-1', date('now', '+400 days'), 200, 30);
    INSERT INTO invoices (id, invoice_number, customer_name, salesman_id, total_amount, tax_amount, discount_amount,
      net_amount, paid_amount, payment_method, is_posted, created_at, created_hour, created_quarter, created_month,
      created_year, is_dummy) VALUES
      (1, 'SOB-1', 'City Pharmacy', 1, 1000, 0, 0, 1000, 1000, 'CASH', 1, datetime('now', '-2 days'), 10, 4, 12, 2026, 0),
      (2, 'SOB-2', 'Shifa Medical', 1, 450, 0, 0, 450, 0, 'CREDIT', 0, datetime('now', '-1 days'), 15, 4, 12, 2026, 0),
      (3, 'DUM-3', 'Test Store', 1, 9999, 0, 0, 9999, 9999, 'CASH', 1, datetime('now'), 11, 4, 12, 2026, 1);
    INSERT INTO invoice_items (invoice_id, item_id, batch_id, quantity, unit_price, total_price) VALUES
      (1, 1, 1, 10, 100, 1000), (2, 2, 2, 10, 45, 450), (3, 1, NULL, 99, 101, 9999);
    INSERT INTO purchases (purchase_number, supplier_id, store_id, total_amount) VALUES ('PO-1', 1, 1, 7000);
    INSERT INTO sales_returns (return_number, customer_name, salesman_id, total_amount, reason) VALUES
      ('SR-1', 'City Pharmacy', 1, 100, 'Expired');
    INSERT INTO vouchers (voucher_number, voucher_type, party_name, amount, status) VALUES
      ('CRV-1', 'CRV', 'City Pharmacy', 500, 'POSTED');
  `;
  app.sql(sql);
}

before(async () => {
  app = await startApp();
  seed();
  mkdirSync(ARTIFACTS, { recursive: true });
});
after(async () => {
  await app?.close();
});

const value = async (cmd, args = {}) => {
  const r = await app.invoke(cmd, args);
  assert.equal(r.ok, true, `${cmd}: ${r.error}`);
  return r.value;
};

test('the dashboard shows the figures and the newest invoices the commands answer', async () => {
  const stats = await value('get_dashboard_stats');
  assert.equal(stats.total_invoices, 2);
  assert.equal(stats.total_revenue, 1450);
  const page = await app.open('/');
  await page.setViewportSize({ width: 1366, height: 768 });
  await page.waitForSelector('tr[data-context-type="invoice"]');
  assert.equal(await page.textContent('[data-testid="kpi-invoices"]'), `${stats.total_invoices} Memos`);
  assert.equal(await page.textContent('[data-testid="low-stock"]'), `${stats.low_stock_count} SKUs`);
  assert.equal(await page.textContent('[data-testid="near-expiry"]'), `${stats.near_expiry_count} Batches`);
  const ids = await page.$$eval('tr[data-context-type="invoice"]', (rows) => rows.map((r) => r.getAttribute('data-context-id')));
  assert.deepEqual(ids, ['DUM-3', 'SOB-2', 'SOB-1']);
  assert.deepEqual(page.pageErrors, []);
  await page.screenshot({ path: resolve(ARTIFACTS, 'reports-dashboard.png') });
});

test('the reports page shows the expiry, salesman and stock figures of the commands', async () => {
  const expiry = await value('get_expiry_report');
  const page = await app.open('/reports/?tab=expiry');
  await page.setViewportSize({ width: 1366, height: 768 });
  await page.waitForSelector('tr[data-context-type="batch"]');
  const batches = await page.$$eval('tr[data-context-type="batch"]', (rows) => rows.map((r) => r.getAttribute('data-context-id')));
  assert.deepEqual(batches, expiry.map((r) => r.batch_number));
  await page.screenshot({ path: resolve(ARTIFACTS, 'reports-expiry.png') });

  const salesmen = await value('get_salesman_reports');
  assert.equal(salesmen[0].total_sales, 1450);  // the dummy memo is no sale
  await page.click('[data-tab-id="salesman"]');
  const row = await page.textContent('tr[data-context-type="salesman"]');
  assert.ok(row.includes('Rs. 1450.00') && row.includes('Rs. 1350.00'), row);

  await page.click('[data-tab-id="dsp"]');
  await page.waitForSelector('[data-testid="stock-table"] tbody tr td:nth-child(6)');
  const closing = await page.$$eval('[data-testid="stock-table"] tbody tr', (rows) => rows.map((r) => r.children[5].textContent));
  assert.deepEqual(closing, ['40 box', '200 box']);
  await page.screenshot({ path: resolve(ARTIFACTS, 'reports-dsp.png') });
  assert.deepEqual(page.pageErrors, []);
});

test('the analytics page shows the summary of the command', async () => {
  const summary = await value('get_analytics_summary');
  assert.equal(summary.fast_moving_items_count, 2);
  const page = await app.open('/analytics/');
  await page.setViewportSize({ width: 1366, height: 768 });
  await page.waitForFunction(() => document.querySelector('[data-testid="FAST MOVING PRODUCTS"]')?.textContent === '2 SKUs');
  const top = await page.$$eval('[data-testid="top-products"] tbody tr', (rows) => rows.map((r) => r.children[1].textContent));
  assert.deepEqual(top, summary.top_selling_items.map((t) => t.sku));
  assert.deepEqual(page.pageErrors, []);
  await page.screenshot({ path: resolve(ARTIFACTS, 'reports-analytics.png') });
});
