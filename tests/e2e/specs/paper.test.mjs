// What comes out on paper: each document printed to PDF on A4 with the print rules applied, read
// back with pdftotext. A print holds its document alone, whole, and every word of it lies inside the
// page's margins, in English and in Urdu pages.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { startApp } from '../support/harness.mjs';
import { value } from '../support/checks.mjs';

const PT_PER_MM = 72 / 25.4;
// The print rules' page: A4 with margins of 8 mm above and below, 6 mm either side.
const A4 = { width: 210 * PT_PER_MM, height: 297 * PT_PER_MM };
const MARGIN = { x: 6 * PT_PER_MM, y: 8 * PT_PER_MM };

const CUSTOMER = 'Hamza Pharmacy Green Town';
const VALUATION = 423145.72; // 3,511 at 120.52

let app;
let folder;
let memo;
let purchase;
let slipVoucher;

before(async () => {
  app = await startApp();
  folder = mkdtempSync(join(tmpdir(), 'orvanta-paper-'));
  value(await app.invoke('save_system_settings', {
    settings: { company_name: 'Shared Pharmacy Distributors', company_address: 'Plot 14, Sector 7, Korangi Industrial Area, Karachi' },
  }));
  const supplier = value(await app.invoke('add_supplier', { name: 'Getz Pharma Private Limited Karachi' }));
  value(await app.invoke('add_customer', {
    name: CUSTOMER, code: 'HPG-0042', town: 'Lahore', address: 'Shop 12, Main Boulevard, Green Town, Lahore',
    drugLicense: 'DSL-LHR-2026-004512', licenseExpiry: '2099-12-31',
  }));
  // Sixteen lines of long product names, each a six-figure amount.
  const lines = [];
  for (let i = 0; i < 16; i++) {
    const item = value(await app.invoke('add_item', {
      name: `Amoxicillin Clavulanate Potassium ${625 + i}mg Film Coated Tablets Extended Release`,
      sku: `AMC-${625 + i}`, unit: 'Box', supplierId: supplier.id, basePrice: 168.45, tradePrice: 168.45,
    }));
    value(await app.invoke('add_batch', {
      itemId: item.id, batchNumber: `LHR2026BN${45120 + i}`, expiryDate: '2099-06-30', quantity: 5000, purchasePrice: 120,
    }));
    const quantity = 1201 + i * 37;
    lines.push({ item_id: item.id, quantity, unit_price: 168.45, total_price: Math.round(quantity * 16845) / 100 });
  }
  memo = value(await app.invoke('create_invoice_atomic', {
    customerName: CUSTOMER, customerCode: 'HPG-0042', items: lines, taxAmount: 0, discountAmount: 0, userId: 1,
  }));
  memo.quantities = lines.map((l) => l.quantity);

  const item = value(await app.invoke('get_items', {}))[0];
  const store = value(await app.invoke('get_stores', {}))[0];
  purchase = value(await app.invoke('create_purchase_atomic', {
    supplierId: supplier.id, storeId: store.id,
    items: [{ item_id: item.id, batch_number: 'GRN-BATCH-7781', expiry_date: '2031-01-31', quantity: 3511, purchase_price: 120.52 }],
  }));
  assert.ok(Math.abs(purchase.total_amount - VALUATION) < 0.005, String(purchase.total_amount));
  // Other suppliers' purchases, which the register is narrowed away from.
  const other = value(await app.invoke('add_supplier', { name: 'Searle Company' }));
  for (let i = 0; i < 3; i++)
    value(await app.invoke('create_purchase_atomic', {
      supplierId: other.id, storeId: store.id,
      items: [{ item_id: item.id, batch_number: `GRN-OTHER-${i}`, expiry_date: '2031-01-31', quantity: 10, purchase_price: 99 }],
    }));

  // A long vouchers list (windowed on screen), every voucher of another party but one.
  app.sql(`WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400)
    INSERT INTO vouchers (voucher_number, voucher_type, party_name, amount, description, created_at)
    SELECT 'CRV-LIST-' || i, 'CRV', 'Other Party ' || i, 1000 + i, 'Recovery against outstanding invoices',
           datetime('now', 'localtime', '-' || i || ' minutes') FROM n;`);
  slipVoucher = value(await app.invoke('add_voucher', {
    voucherType: 'CRV', partyName: CUSTOMER, amount: 211326.75, description: 'Recovery of memo balance in cash',
  }));
});
after(async () => {
  await app?.close();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

// Opens `path` with the pages in `language`.
async function openIn(language, path) {
  const page = await app.context.newPage();
  page.pageErrors = [];
  page.on('pageerror', (e) => page.pageErrors.push(String(e)));
  await page.setViewportSize({ width: 1366, height: 768 });
  await page.addInitScript((lang) => localStorage.setItem('orvanta_language', lang), language);
  await page.goto(app.url + path, { waitUntil: 'load' });
  return page;
}

// Counts the engine's prints the page asks for, without a dialog: the paper is then made by page.pdf.
const countPrints = (page) =>
  page.evaluate(() => {
    window.__prints = 0;
    window.print = () => {
      window.__prints += 1;
    };
  });

// The page printed as the engine prints it (A4, the print rules applied), read back: its pages with
// their sizes and words ({ text, xMin, yMin, xMax, yMax } in points), and its text page by page.
async function paperOf(page, name) {
  const file = join(folder, `${name}.pdf`);
  writeFileSync(file, await page.pdf({ preferCSSPageSize: true, printBackground: true }));
  // ORVANTA_PAPER_OUT names a folder that keeps the PDFs, to look at them (pdftoppm).
  if (process.env.ORVANTA_PAPER_OUT) writeFileSync(join(process.env.ORVANTA_PAPER_OUT, `${name}.pdf`), readFileSync(file));
  const boxes = execFileSync('pdftotext', ['-bbox', file, '-'], { encoding: 'utf8' });
  const pages = [];
  for (const [, width, height, body] of boxes.matchAll(/<page width="([\d.]+)" height="([\d.]+)">([\s\S]*?)<\/page>/g)) {
    const words = [...body.matchAll(/<word xMin="([\d.-]+)" yMin="([\d.-]+)" xMax="([\d.-]+)" yMax="([\d.-]+)">([^<]*)<\/word>/g)].map(
      ([, xMin, yMin, xMax, yMax, text]) => ({ text, xMin: +xMin, yMin: +yMin, xMax: +xMax, yMax: +yMax }),
    );
    pages.push({ width: +width, height: +height, words });
  }
  const text = execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' }).replace(/[ \t]+/g, ' ');
  return { pages, text };
}

// The words drawn outside the page's margins (half a point allowed), with where they stand.
function outsideMargins(paper) {
  const out = [];
  for (const [n, p] of paper.pages.entries()) {
    assert.ok(Math.abs(p.width - A4.width) < 1 && Math.abs(p.height - A4.height) < 1, `page ${n + 1} is ${p.width}x${p.height} pt, not A4`);
    for (const w of p.words)
      if (w.xMin < MARGIN.x - 0.5 || w.xMax > p.width - MARGIN.x + 0.5 || w.yMin < MARGIN.y - 0.5 || w.yMax > p.height - MARGIN.y + 0.5)
        out.push(`page ${n + 1}: "${w.text}" at x ${w.xMin.toFixed(1)}-${w.xMax.toFixed(1)}, y ${w.yMin.toFixed(1)}-${w.yMax.toFixed(1)}`);
  }
  return out;
}

const money = (n) => n.toLocaleString('en-US', { minimumFractionDigits: 2, maximumFractionDigits: 2 });
// The paper's text as one line of words.
const flat = (paper) => paper.text.replace(/\s+/g, ' ');

for (const language of ['en', 'ur']) {
  test(`${language}: a 16-line memo prints whole inside the page, every quantity, the customer and the net total`, async () => {
    const page = await openIn(language, '/invoices/?tab=search');
    await page.locator(`[data-context-id="${memo.invoice_number}"]`).waitFor();
    await page.evaluate((n) => window.dispatchEvent(new CustomEvent('print-invoice-preview', { detail: { invoiceNumber: n } })), memo.invoice_number);
    const preview = page.getByTestId('print-preview');
    for (const layout of ['pharma_memo', 'a4', '80mm']) {
      if (layout !== 'pharma_memo') await preview.getByRole('button', { name: { a4: /A4 Commercial/, '80mm': /80mm Thermal/ }[layout] }).click();
      await preview.locator(`[data-layout="${layout}"]`).waitFor();
      await countPrints(page);
      await preview.getByRole('button', { name: 'Print Document (Ctrl+P)' }).click();
      assert.equal(await page.evaluate(() => window.__prints), 1);
      const paper = await paperOf(page, `memo-${layout}-${language}`);
      const text = flat(paper);
      assert.deepEqual(outsideMargins(paper), [], layout);
      assert.ok(text.includes(CUSTOMER), `${layout}: the customer's name whole:\n${paper.text}`);
      const net = layout === '80mm' ? memo.net_amount.toFixed(2) : money(memo.net_amount);
      assert.ok(text.includes(net), `${layout}: the net total ${net}:\n${paper.text}`);
      const words = paper.pages.flatMap((p) => p.words.map((w) => w.text));
      const missing = memo.quantities.filter((q) => !words.includes(String(q)));
      assert.deepEqual(missing, [], `${layout}: every quantity`);
      // The memo alone: nothing of the memo list or the preview's own bar behind it.
      assert.ok(!/Print Preview|Search & Inspect|Sale Invoicing/.test(text), `${layout}: the page behind the memo printed:\n${paper.text}`);
    }
    assert.deepEqual(page.pageErrors, []);
    await page.close();
  });

  test(`${language}: the voucher slip opened over a long vouchers list prints that voucher and no other`, async () => {
    const page = await openIn(language, '/vouchers/');
    const row = page.locator(`[data-testid="voucher-table"] tr[data-context-id="${slipVoucher.voucher_number}"]`);
    await row.waitFor();
    await row.getByRole('button', { name: 'Print Official Voucher Slip' }).click();
    const slip = page.getByTestId('voucher-slip');
    await slip.waitFor();
    await countPrints(page);
    await slip.getByRole('button', { name: /Print Slip/ }).click();
    assert.equal(await page.evaluate(() => window.__prints), 1);
    const paper = await paperOf(page, `slip-${language}`);
    const text = flat(paper);
    assert.deepEqual(outsideMargins(paper), []);
    assert.equal(paper.pages.length, 1, `one page:\n${paper.text}`);
    assert.ok(text.includes(slipVoucher.voucher_number), paper.text);
    assert.ok(text.includes(CUSTOMER), paper.text);
    assert.ok(text.includes(money(211326.75)), paper.text);
    assert.deepEqual(text.match(/CRV-LIST-\d+|Other Party \d+/g) ?? [], [], 'no voucher of the list behind the slip');
    assert.deepEqual(page.pageErrors, []);
    await page.close();
  });

  test(`${language}: the purchase register narrowed to one purchase prints its valuation inside the page`, async () => {
    const page = await openIn(language, '/purchases/');
    await page.getByRole('tab', { name: /Inward Register/ }).click();
    const register = page.getByTestId('purchase-register');
    await register.locator(`tr[data-context-id="${purchase.purchase_number}"]`).waitFor();
    await page.locator('input[name="registerSearch"]').fill('Getz Pharma');
    await page.waitForFunction(() => document.querySelectorAll('[data-testid="purchase-register"] tbody tr[data-context-id]').length === 1);
    await countPrints(page);
    await page.getByRole('button', { name: 'Print Purchase Register' }).click();
    await page.waitForFunction(() => window.__prints === 1);
    const paper = await paperOf(page, `register-${language}`);
    const text = flat(paper);
    assert.deepEqual(outsideMargins(paper), []);
    assert.ok(text.includes(money(VALUATION)), `the valuation ${money(VALUATION)}:\n${paper.text}`);
    // The column's head whole, its words wrapped to the column.
    const words = paper.pages.flatMap((p) => p.words.map((w) => w.text));
    assert.deepEqual(['TOTAL', 'INWARD', 'VALUATION'].filter((w) => !words.includes(w)), [], paper.text);
    assert.deepEqual(page.pageErrors, []);
    await page.close();
  });
}
