// Right-clicking a listed record opens the context-menu section of its kind, on every page that lists records.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startApp } from '../support/harness.mjs';
import { value } from '../support/checks.mjs';
import { routeAuditReads } from '../support/audit-reads.mjs';

let app;
before(async () => {
  app = await startApp();
  const supplier = value(await app.invoke('add_supplier', { name: 'Acme Pharma' }));
  const item = value(await app.invoke('add_item', { name: 'Panadol 500mg', sku: 'PAN-500', unit: 'Box', supplierId: supplier.id, basePrice: 10 }));
  value(await app.invoke('add_batch', { itemId: item.id, batchNumber: 'B-77', expiryDate: '2030-06-30', quantity: 40, purchasePrice: 5 }));
  value(await app.invoke('add_customer', { name: 'Shifa Pharmacy', code: '26-05-0001' }));
  value(await app.invoke('add_salesman', { name: 'Imran Booker' }));
});
after(async () => { await app?.close(); });

// Opens the menu on `row` and answers its header text and entry labels.
async function menuOf(page, row) {
  await row.waitFor();
  // Any click in the document closes an open menu first.
  if (await page.getByRole('menu').count()) {
    await page.evaluate(() => document.body.click());
    await page.getByRole('menu').waitFor({ state: 'detached' });
  }
  await row.locator('td').first().click({ button: 'right' });
  const menu = page.getByRole('menu');
  await menu.waitFor();
  const header = (await menu.locator('> div').first().textContent()).trim();
  const entries = (await menu.getByRole('menuitem').allTextContents()).map((s) => s.trim());
  return { header, entries };
}

const PRODUCT_SECTION = ['View Live Stock Batches (FEFO)F9', 'Record Stock Inward (F6)F6', 'Product Price & Batch History', 'Copy Product SKU & Details'];

test('inventory product and batch rows open the product section, and its entries act on the row', async () => {
  const page = await app.open('/inventory/');
  const product = page.locator('[data-testid="products-table"] tr[data-sku="PAN-500"]');
  assert.deepEqual(await menuOf(page, product), { header: 'Panadol 500mg#PAN-500', entries: PRODUCT_SECTION });
  assert.equal(await product.evaluate((el) => getComputedStyle(el).cursor), 'context-menu');

  // "View Live Stock Batches" goes to the batch view filtered by the SKU.
  await page.getByRole('menuitem', { name: /View Live Stock Batches/ }).click();
  const batch = page.locator('[data-testid="batches-table"] tr[data-batch="B-77"]');
  assert.deepEqual(await menuOf(page, batch), { header: 'Panadol 500mg#B-77', entries: PRODUCT_SECTION });

  // Copying gives the item name with the row's own code.
  await page.getByRole('menuitem', { name: /Copy Product SKU/ }).click();
  await page.locator('[role="alert"]').filter({ hasText: 'Copied to clipboard: Panadol 500mg [SKU: B-77]' }).waitFor();
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});

test('coding rows open the section of their kind', async () => {
  const page = await app.open('/coding/?tab=customers');
  const cases = [
    ['customers', 'customers-table', 'Shifa Pharmacy#26-05-0001', 'Open Customer Account Ledger'],
    ['products', 'products-table', 'Panadol 500mg#PAN-500', 'View Live Stock Batches (FEFO)'],
    ['salesmen', 'salesmen-table', 'Imran Booker#1', 'Daily Recovery Sheet'],
    ['batches', 'batches-table', 'Panadol 500mg#B-77', 'View Live Stock Batches (FEFO)'],
  ];
  for (const [tab, table, header, firstEntry] of cases) {
    await page.locator(`[role="tab"][data-tab="${tab}"]`).click();
    const row = page.locator(`[data-testid="${table}"] tbody tr[data-context-type]`).first();
    const menu = await menuOf(page, row);
    assert.equal(menu.header, header, tab);
    assert.ok(menu.entries[0].startsWith(firstEntry), `${tab}: ${menu.entries[0]}`);
  }
  // A supplier row is marked as a vendor: the menu names it and offers no section of its own.
  await page.locator('[role="tab"][data-tab="suppliers"]').click();
  const vendor = page.locator('[data-testid="suppliers-table"] tbody tr[data-context-type="vendor"]').first();
  assert.deepEqual(await menuOf(page, vendor), { header: 'Acme Pharma#1', entries: [] });
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});

test('invoice, sale line, purchase and voucher rows open the section of their kind', async () => {
  const [item] = value(await app.invoke('get_items'));
  const supplier = value(await app.invoke('get_suppliers'))[0];
  const invoice = value(await app.invoke('create_invoice_atomic', {
    customerName: 'Shifa Pharmacy', items: [{ item_id: item.id, quantity: 2, unit_price: 10, total_price: 20 }],
    taxAmount: 0, discountAmount: 0, userId: 1,
  }));
  const purchase = value(await app.invoke('create_purchase_atomic', {
    supplierId: supplier.id, storeId: 1,
    items: [{ item_id: item.id, batch_number: 'K-1', expiry_date: '2031-01-31', quantity: 10, purchase_price: 5 }],
  }));
  const voucher = value(await app.invoke('add_voucher', { voucherType: 'CRV', partyName: 'Shifa Pharmacy', amount: 500 }));

  const cases = [
    ['/invoices/?tab=search', `[data-testid="memo-row"][data-context-id="${invoice.invoice_number}"]`,
      `Shifa Pharmacy#${invoice.invoice_number}`, 'View / Inspect Invoice Details', { id: invoice.id }],
    ['/purchases/', `[data-testid="purchase-register"] tr[data-context-id="${purchase.purchase_number}"]`,
      `Acme Pharma#${purchase.purchase_number}`, 'View Purchase Audit Trail', { id: purchase.id }],
    ['/vouchers/', `[data-testid="voucher-table"] tr[data-context-id="${voucher.voucher_number}"]`,
      `Shifa Pharmacy#${voucher.voucher_number}`, 'Toggle Post / Un-Post', { id: voucher.id }],
  ];
  for (const [path, selector, header, firstEntry, raw] of cases) {
    const page = await app.open(path);
    if (path === '/purchases/') await page.getByRole('tab', { name: /Inward Register/ }).click();
    const row = page.locator(selector);
    const menu = await menuOf(page, row);
    assert.equal(menu.header, header, path);
    assert.ok(menu.entries[0].startsWith(firstEntry), `${path}: ${menu.entries[0]}`);
    // The numeric id rides along for the posting toggles; the row shows it takes a right click.
    assert.deepEqual(JSON.parse(await row.getAttribute('data-context-raw')), raw, path);
    assert.equal(await row.evaluate((el) => getComputedStyle(el).cursor), 'context-menu', path);
    assert.deepEqual(page.pageErrors, [], path);
    await page.close();
  }

  // A line of the sale being composed opens the product section, titled with its batch.
  const page = await app.open('/invoices/?action=new');
  await page.getByRole('combobox', { name: 'Product' }).click();
  const box = page.getByPlaceholder(/Type to search/);
  await box.fill('panadol');
  await box.press('Enter');
  await page.getByLabel('Qty', { exact: true }).fill('1');
  await page.getByRole('button', { name: 'Add Line' }).click();
  const line = page.locator('[data-testid="memo-lines"] tbody tr[data-context-type="product"]');
  const menu = await menuOf(page, line);
  // The line names its item by SKU, as the inventory does: its entries look up that item's stock.
  assert.match(menu.header, /^Panadol 500mg \(Batch: [^)]+\)#PAN-500$/);
  assert.deepEqual(menu.entries, PRODUCT_SECTION);
  await page.getByRole('menuitem', { name: /View Live Stock Batches/ }).click();
  await page.waitForURL(/\/inventory\/\?tab=batches&sku=PAN-500$/);
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});

test('audit vault and dummy-vault rows open the invoice or voucher section by document number', async () => {
  const p = await app.context.newPage();
  const vault = [
    { id: 1, reference_no: 'SOB-9', entity_type: 'INVOICE', party_name: 'Shifa Pharmacy', amount: 550000, risk_level: 'HIGH',
      risk_score: 45, violation_codes: 'CTR', reason_narrative: 'Cash', operator_username: 'admin', timestamp: '2026-03-01 10:15:00',
      hour: 10, day: 1, week: 9, month: 3, quarter: 1, year: 2026, is_reported_ctr: 1, is_reported_str: 0, integrity_hash: 'A'.repeat(64) },
    { id: 2, reference_no: 'CRV-3', entity_type: 'VOUCHER', party_name: 'Shifa Pharmacy', amount: 10, risk_level: 'LOW',
      risk_score: 5, violation_codes: '', reason_narrative: 'ok', operator_username: 'admin', timestamp: '2026-03-01 10:15:00',
      hour: 10, day: 1, week: 9, month: 3, quarter: 1, year: 2026, is_reported_ctr: 0, is_reported_str: 0, integrity_hash: 'B'.repeat(64) },
  ];
  const dummies = [{ id: 4, invoice_number: 'DUM-1', customer_name: 'Test Party', net_amount: 10, created_at: '2026-03-01T09:00:00Z' }];
  // No command makes vault rows on a fresh database yet: the page's reads are answered here.
  await routeAuditReads(p, vault, dummies);
  await p.goto(app.url + '/audit/?tab=records', { waitUntil: 'load' });

  const invoice = await menuOf(p, p.locator('tr[data-ref="SOB-9"]'));
  assert.equal(invoice.header, 'Shifa Pharmacy#SOB-9');
  assert.ok(invoice.entries[0].startsWith('View / Inspect Invoice Details'), invoice.entries[0]);
  const voucher = await menuOf(p, p.locator('tr[data-ref="CRV-3"]'));
  assert.deepEqual(voucher.entries, ['Toggle Post / Un-Post', 'Voucher Audit Trail', 'Copy Voucher Number']);

  await p.goto(app.url + '/audit/?tab=dummy_vault', { waitUntil: 'load' });
  const dummy = p.locator('tr[data-context-id="DUM-1"]');
  const menu = await menuOf(p, dummy);
  assert.equal(menu.header, 'Test Party#DUM-1');
  assert.equal(await dummy.getAttribute('data-context-raw'), '{"id":4}');
  await p.close();
});

test('dashboard and ledger rows act on the record itself: its id, or the one its number finds', async () => {
  const [item] = value(await app.invoke('get_items'));
  const sale = async (customerName) => value(await app.invoke('create_invoice_atomic', {
    customerName, items: [{ item_id: item.id, quantity: 1, unit_price: 10, total_price: 10 }],
    taxAmount: 0, discountAmount: 0, userId: 1,
  }));
  // Another party's sales first, so that no record id equals a row's place in a list.
  await sale('Other Party');
  await sale('Other Party');
  const invoice = await sale('Ledger Party');
  const voucher = value(await app.invoke('add_voucher', { voucherType: 'CRV', partyName: 'Ledger Party', amount: 5 }));

  const sent = [];
  const listen = (page) => page.on('request', (r) => {
    const m = /\/__invoke\/(toggle_\w+_posting)$/.exec(r.url());
    if (m) sent.push([m[1], JSON.parse(r.postData())]);
  });
  const toggle = async (page, row, label, done) => {
    await menuOf(page, row);
    const entry = page.getByRole('menuitem', { name: label });
    // The entry is offered once the record is known.
    await page.waitForFunction((el) => !el.hasAttribute('aria-disabled'), await entry.elementHandle());
    await entry.click();
    await page.locator('[role="alert"]').filter({ hasText: `${done} posting state toggled.` }).waitFor();
  };

  const dash = await app.open('/');
  listen(dash);
  await toggle(dash, dash.locator(`tr[data-context-id="${invoice.invoice_number}"]`), 'Toggle Post / Un-Post State', `Invoice #${invoice.invoice_number}`);
  assert.deepEqual(sent, [['toggle_invoice_posting', { invoiceId: invoice.id }]]);
  assert.deepEqual(dash.pageErrors, []);
  await dash.close();

  const ledger = await app.open('/reports/?tab=ledger&party=Ledger%20Party');
  listen(ledger);
  const table = ledger.locator('[data-testid="ledger-table"]');
  await toggle(ledger, table.locator(`tr[data-context-id="${invoice.invoice_number}"]`), 'Toggle Post / Un-Post State',
    `Invoice #${invoice.invoice_number}`);
  await toggle(ledger, table.locator(`tr[data-context-id="${voucher.voucher_number}"]`), 'Toggle Post / Un-Post',
    `Voucher #${voucher.voucher_number}`);
  assert.deepEqual(sent.slice(1), [
    ['toggle_invoice_posting', { invoiceId: invoice.id }],
    ['toggle_voucher_posting', { voucherId: voucher.id }],
  ]);
  // Two toggles of the invoice: posted again, as it was.
  const stored = value(await app.invoke('get_invoice_details', { invoiceQuery: invoice.invoice_number })).invoice;
  assert.equal(stored.is_posted, invoice.is_posted);
  assert.deepEqual(ledger.pageErrors, []);
  await ledger.close();
});
