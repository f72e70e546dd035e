// The /invoices page against real commands: a three-line credit sale composed
// on the page, stock taken earliest expiry first, the print preview in its
// three layouts, the memo search and the posting toggle of the context menu.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';
import { startApp } from '../support/harness.mjs';
import { shownToast, toast, value } from '../support/checks.mjs';

const ARTIFACTS = resolve(dirname(fileURLToPath(import.meta.url)), '../../../build/artifacts');

let app;
before(async () => {
  app = await startApp();
  mkdirSync(ARTIFACTS, { recursive: true });
});
after(async () => { await app?.close(); });

async function pick(page, label, search) {
  await page.getByRole('combobox', { name: label }).click();
  const box = page.getByPlaceholder(/Type to search/);
  await box.fill(search);
  await box.press('Enter');
}

async function addLine(page, product, qty) {
  await pick(page, 'Product', product);
  await page.getByLabel('Qty', { exact: true }).fill(String(qty));
  await page.getByRole('button', { name: 'Add Line' }).click();
}

/** The memo paper's figures: each labelled line's value, and the packings its lines show. */
function memoFigures(page) {
  return page.locator('[data-layout="pharma_memo"]').evaluate((paper) => {
    const value = (label) =>
      [...paper.querySelectorAll('span')]
        .filter((s) => s.textContent.trim() === label)
        .map((s) => s.parentElement.textContent.slice(s.textContent.length).trim())
        .join(' | ');
    // The line rows, not the closing row of totals (its first cell spans seven columns).
    const lines = [...paper.querySelectorAll('tbody tr')].filter((r) => !r.querySelector('td[colspan]'));
    const packings = lines.map((r) => r.children[3].textContent);
    return {
      salesTax: value('Sales Tax:'),
      advance: value('A/Tax 236H:'),
      net: value('Net Amount:'),
      salesman: value('Salesman:'),
      phone: value('Cell #:'),
      packings: [...new Set(packings)],
    };
  });
}

test('a three-line credit sale takes stock, opens the preview, is found, posted and printed in three layouts', async () => {
  value(await app.invoke('add_customer', {
    name: 'Green Leaf Pharmacy', drugLicense: 'DL-GL-1', licenseExpiry: '2099-12-31', ntnStrn: 'NTN-77', isFiler: 1,
  }));
  value(await app.invoke('add_salesman', { name: 'Asif Raza', phone: '0300-1234567', commissionRate: 2 }));
  const items = [];
  for (const [name, sku, price] of [['Amoxil 250mg', 'AMX-250', 120], ['Panadol 500mg', 'PAN-500', 45], ['Brufen 400mg', 'BRF-400', 80]]) {
    items.push(value(await app.invoke('add_item', { name, sku, unit: 'Box', basePrice: price, tradePrice: price })));
  }
  // Amoxil in two batches: the earlier expiry goes first.
  const early = value(await app.invoke('add_batch', { itemId: items[0].id, batchNumber: 'AMX-A', expiryDate: '2098-01-31', quantity: 4, purchasePrice: 90 }));
  const late = value(await app.invoke('add_batch', { itemId: items[0].id, batchNumber: 'AMX-B', expiryDate: '2099-06-30', quantity: 50, purchasePrice: 90 }));
  value(await app.invoke('add_batch', { itemId: items[1].id, batchNumber: 'PAN-A', expiryDate: '2099-01-31', quantity: 100, purchasePrice: 30 }));
  value(await app.invoke('add_batch', { itemId: items[2].id, batchNumber: 'BRF-A', expiryDate: '2099-01-31', quantity: 30, purchasePrice: 60 }));

  const page = await app.open('/invoices/?action=new');
  await page.getByRole('combobox', { name: 'Customer' }).filter({ hasText: 'Green Leaf Pharmacy' }).waitFor();

  await addLine(page, 'amoxil', 6);
  await addLine(page, 'panadol', 10);
  await addLine(page, 'brufen', 3);
  assert.equal(await page.locator('[data-testid="memo-lines"] tbody tr').count(), 3);
  await page.getByLabel('Settlement Method').selectOption('CREDIT');

  // 6×120 + 10×45 + 3×80 = 1410; filer: 18% GST + 0.5% advance = 1410 × 1.185.
  await page.waitForFunction(() => document.querySelector('[data-testid="net-payable"]')?.textContent?.includes('1670.85'));

  await page.getByTestId('post-invoice').click();
  const preview = page.getByTestId('print-preview');
  await preview.waitFor({ timeout: 15000 });
  // Shown as the preview opens; on a busy machine it may be gone by the time the preview is seen.
  const created = await shownToast(page, 'INVOICE CREATED');
  const number = /Cash Memo #(\S+) posted successfully/.exec(created)[1];
  assert.match(number, /^SOB-\d{12}$/);

  // Stock left its batches earliest expiry first; the memo prints the batches drawn.
  const batches = value(await app.invoke('get_item_batches', { itemId: items[0].id }));
  assert.deepEqual(batches.map((b) => [b.id, b.quantity]), [[late.id, 48]]);
  assert.equal(value(await app.invoke('get_items')).find((i) => i.id === items[1].id).total_stock, 90);
  assert.ok((await preview.textContent()).includes('AMX-A, AMX-B'));
  const [saved] = value(await app.invoke('get_invoices'));
  assert.deepEqual([saved.invoice_number, saved.payment_method, saved.paid_amount, saved.is_posted], [number, 'CREDIT', 0, 1]);
  assert.equal(saved.due_balance, saved.net_amount);
  assert.equal(early.quantity, 4);

  // The three layouts, kept as artefacts.
  await preview.locator('[data-layout="pharma_memo"]').waitFor();
  // Sales Tax is the GST and the advance tax: 253.80 + 7.05.
  const atPosting = await memoFigures(page);
  assert.deepEqual(
    [atPosting.salesTax, atPosting.advance, atPosting.salesman, atPosting.phone, atPosting.packings],
    ['260.85', '7.05', 'Asif Raza', '0300-1234567', ['Box']],
  );
  await page.screenshot({ path: resolve(ARTIFACTS, 'invoice-memo.png'), fullPage: true });
  await preview.getByRole('button', { name: 'A4 Commercial Dual-Copy' }).click();
  await preview.locator('[data-layout="a4"]').waitFor();
  assert.ok((await preview.textContent()).includes('ORIGINAL CUSTOMER COPY'));
  await preview.getByRole('button', { name: 'Office Copy' }).click();
  assert.ok((await preview.textContent()).includes('DUPLICATE OFFICE COPY'));
  await page.screenshot({ path: resolve(ARTIFACTS, 'invoice-a4.png'), fullPage: true });
  await preview.getByRole('button', { name: '80mm Thermal POS' }).click();
  await preview.locator('[data-layout="80mm"]').waitFor();
  assert.ok((await preview.textContent()).includes('*** RECORDED ***'));
  await page.screenshot({ path: resolve(ARTIFACTS, 'invoice-80mm.png'), fullPage: true });
  await preview.getByRole('button', { name: 'Close', exact: true }).click();
  await preview.waitFor({ state: 'detached' });

  // Search it, then un-post and post it again from the context menu.
  await page.getByRole('button', { name: /Search & Inspect Memos/ }).click();
  await page.getByLabel('Search memos').fill(number.slice(0, 10).toLowerCase());
  const row = page.locator(`[data-testid="memo-row"][data-context-id="${number}"]`);
  await row.waitFor();
  assert.ok((await row.textContent()).includes('POSTED'));

  await row.click({ button: 'right' });
  await page.getByText('Toggle Post / Un-Post State').click();
  await toast(page, 'STATUS UPDATED');
  await page.waitForFunction((n) => document.querySelector(`[data-context-id="${n}"]`)?.textContent?.includes('UN-POSTED'), number);
  assert.equal(value(await app.invoke('get_invoices'))[0].is_posted, 0);
  await page.getByLabel('Posting status').selectOption('UNPOSTED');
  await row.waitFor();

  await row.click({ button: 'right' });
  await page.getByText('Toggle Post / Un-Post State').click();
  await page.waitForFunction(() => document.querySelectorAll('[data-testid="memo-row"]').length === 0);
  assert.equal(value(await app.invoke('get_invoices'))[0].is_posted, 1);

  // Inspect opens the stored lines and prints from them.
  await page.getByLabel('Posting status').selectOption('ALL');
  await row.getByRole('button', { name: 'Inspect Details' }).click();
  const details = page.getByRole('dialog', { name: 'Invoice Details' });
  await details.waitFor();
  assert.equal(await details.locator('tbody tr').count(), 4); // Amoxil drawn from two batches
  await details.getByRole('button', { name: 'Print / Spool Memo' }).click();
  await preview.locator('[data-layout="pharma_memo"]').waitFor();
  // The reprint shows the figures, salesman and packing printed at posting.
  assert.deepEqual(await memoFigures(page), atPosting);
  assert.deepEqual(page.pageErrors, []);
});

test('the context menu of another page leaves a print request that the invoices page opens', async () => {
  const [inv] = value(await app.invoke('get_invoices'));
  const page = await app.open('/invoices/?tab=search');
  await page.locator(`[data-context-id="${inv.invoice_number}"]`).waitFor();
  // The request the menu leaves when the preview is asked for elsewhere.
  await page.evaluate((n) => window.dispatchEvent(new CustomEvent('print-invoice-preview', { detail: { invoiceNumber: n } })), inv.invoice_number);
  const preview = page.getByTestId('print-preview');
  await preview.waitFor();
  assert.ok((await preview.textContent()).includes(`[INV #${inv.invoice_number}]`));
  assert.deepEqual(page.pageErrors, []);
});

test("the memo at posting prints the sale's own batches, not those of an invoice numbered as the sale's id", async () => {
  const own = value(await app.invoke('add_item', { name: 'Ventolin Inhaler', sku: 'VNT-1', unit: 'Pcs', basePrice: 300, tradePrice: 300 }));
  value(await app.invoke('add_batch', { itemId: own.id, batchNumber: 'VNT-OWN', expiryDate: '2099-03-31', quantity: 20, purchasePrice: 200 }));
  const other = value(await app.invoke('add_item', { name: 'Decoy Syrup', sku: 'DCY-1', unit: 'Btl', basePrice: 50, tradePrice: 50 }));
  const decoyBatch = value(await app.invoke('add_batch', { itemId: other.id, batchNumber: 'DECOY-B', expiryDate: '2099-01-31', quantity: 5, purchasePrice: 40 }));
  // An invoice another tool stored, numbered as the id the next sale is stored under (ids count on
  // from the last one given).
  app.sql(`
    INSERT INTO invoices (invoice_number, customer_name, total_amount, tax_amount, discount_amount, net_amount,
      paid_amount, created_by)
      SELECT CAST(COALESCE((SELECT seq FROM sqlite_sequence WHERE name = 'invoices'), 0) + 2 AS TEXT),
             'Other Party', 50, 0, 0, 50, 50, 1;
    INSERT INTO invoice_items (invoice_id, item_id, batch_id, quantity, unit_price, total_price)
      VALUES ((SELECT MAX(id) FROM invoices), ${other.id}, ${decoyBatch.id}, 1, 50, 50);
  `);
  const decoy = value(await app.invoke('get_invoices')).find((i) => i.customer_name === 'Other Party');

  const page = await app.open('/invoices/?action=new');
  await page.getByRole('combobox', { name: 'Customer' }).filter({ hasText: 'Green Leaf Pharmacy' }).waitFor();
  await addLine(page, 'ventolin', 1);
  await page.getByTestId('post-invoice').click();
  const preview = page.getByTestId('print-preview');
  await preview.locator('[data-layout="pharma_memo"]').waitFor({ timeout: 15000 });
  const sale = value(await app.invoke('get_invoices')).find((i) => i.customer_name === 'Green Leaf Pharmacy' && i.total_amount === 300);
  assert.equal(String(sale.id), decoy.invoice_number);
  const paper = await preview.locator('[data-layout="pharma_memo"]').textContent();
  assert.ok(paper.includes(sale.invoice_number));
  assert.ok(paper.includes('VNT-OWN'), paper);
  assert.ok(!paper.includes('DECOY-B'), paper);
  assert.deepEqual(page.pageErrors, []);
});

test('the sale page shows what another window changed: a flag at the pick, a deletion after New Bill', async () => {
  value(await app.invoke('add_customer', { name: 'Karachi Chemists', code: 'KC-9', drugLicense: 'DL-KC-9', licenseExpiry: '2099-12-31' }));
  const gone = value(await app.invoke('add_customer', { name: 'Gone Chemist', code: 'GC-1' }));
  const page = await app.open('/invoices/?action=new');
  await page.getByRole('combobox', { name: 'Customer' }).filter({ hasText: 'Green Leaf Pharmacy' }).waitFor();
  await page.getByRole('combobox', { name: 'Customer' }).click();
  await page.getByRole('option', { name: /Gone Chemist/ }).waitFor();
  await page.keyboard.press('Escape');

  // Another window flags one customer and deletes the other, after this page read them.
  value(await app.invoke('toggle_suspicious_status', {
    entityType: 'CUSTOMER', entityId: 'KC-9', isSuspicious: true, reason: 'Cheques returned twice',
  }));
  value(await app.invoke('delete_customer', { id: gone.id }));

  await pick(page, 'Customer', 'KC-9');
  await page.getByText(/RISK \/ SPAM ALERT/).waitFor();
  assert.ok((await page.locator('[data-page="invoices"]').textContent()).includes('Cheques returned twice'));

  await page.keyboard.press('F2');
  await page.getByRole('combobox', { name: 'Customer' }).click();
  const box = page.getByPlaceholder(/Type to search/);
  await box.fill('Chemist');
  await page.getByRole('option', { name: /Karachi Chemists/ }).waitFor();
  await page.waitForFunction(() => ![...document.querySelectorAll('[role="option"]')].some((o) => o.textContent.includes('Gone Chemist')));
  assert.deepEqual(page.pageErrors, []);
});
