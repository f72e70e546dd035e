// A whole sale on /invoices from the keyboard alone: the customer by search, two products through the
// catalogue with their quantities and a bonus, the payment method, and the post. After each pick the
// focus stands on the field filled next, so no Tab run is longer than the controls between; Escape
// gives the focus back to the control that opened the dialog, and a reopened dialog's search text is
// replaced by what is typed. The details and party-ledger dialogs close on Escape.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startApp } from '../support/harness.mjs';
import { shownToast, value } from '../support/checks.mjs';

let app;
let amoxil;
let brufen;
before(async () => {
  app = await startApp();
  value(await app.invoke('add_customer', { name: 'City Medicos', code: 'CM-3', town: 'Lahore' }));
  value(await app.invoke('add_customer', {
    name: 'Green Leaf Pharmacy', code: 'GL-1', drugLicense: 'DL-GL-1', licenseExpiry: '2099-12-31', ntnStrn: 'NTN-77', isFiler: 1,
  }));
  value(await app.invoke('add_salesman', { name: 'Asif Raza', phone: '0300-1234567', commissionRate: 2 }));
  amoxil = value(await app.invoke('add_item', { name: 'Amoxil 250mg', sku: 'AMX-250', unit: 'Box', basePrice: 120, tradePrice: 120 }));
  brufen = value(await app.invoke('add_item', { name: 'Brufen 400mg', sku: 'BRF-400', unit: 'Box', basePrice: 80, tradePrice: 80 }));
  value(await app.invoke('add_batch', { itemId: amoxil.id, batchNumber: 'AMX-A', expiryDate: '2099-01-31', quantity: 50, purchasePrice: 90 }));
  value(await app.invoke('add_batch', { itemId: brufen.id, batchNumber: 'BRF-A', expiryDate: '2099-01-31', quantity: 30, purchasePrice: 60 }));
});
after(async () => { await app?.close(); });

const isFocused = (locator) => locator.evaluate((el) => el === document.activeElement);

// How many Tab presses lead from the focused control (the top of the document when none) to `target`:
// one for each control between them and one for the target itself, in document order.
const tabsTo = (target, backwards) =>
  target.evaluate((to, back) => {
    const stops = [...document.querySelectorAll(
      'a[href], input:not([disabled]), button:not([disabled]), select:not([disabled]), textarea, [tabindex]:not([tabindex="-1"])',
    )].filter((el) => el.tabIndex >= 0 && el.getClientRects().length > 0);
    const from = stops.indexOf(document.activeElement);
    const at = stops.indexOf(to);
    return back ? from - at : at - from;
  }, backwards);

// Tabs (or Shift+Tabs) to `target`, asserting the run is no longer than the controls between.
async function tabTo(page, target, what, { backwards = false } = {}) {
  const most = await tabsTo(target, backwards);
  assert.ok(most > 0, `${what}: the target lies the other way`);
  for (let n = 0; n < most; n++) {
    await page.keyboard.press(backwards ? 'Shift+Tab' : 'Tab');
    if (await isFocused(target)) return;
  }
  assert.fail(`${what}: not reached in ${most} presses`);
}

// Types a search into the open pick dialog and takes its one match, `name`, with Enter once the list
// shows it alone: the list follows the typed text a little later, and the last search's list may have
// one row too.
async function pickInDialog(page, dialog, box, text, table, name) {
  await page.keyboard.type(text);
  assert.equal(await box.inputValue(), text, 'what is typed replaces the last search');
  await page.waitForFunction(([t, n]) => {
    const list = document.querySelector(`[data-testid="${t}"]`);
    const rows = list?.querySelectorAll('tbody tr[data-customer-id], tbody tr[data-item-id]') ?? [];
    return list?.getAttribute('data-rows') === '1' && rows.length === 1 && rows[0].textContent.includes(n);
  }, [table, name]);
  await page.keyboard.press('Enter');
  await dialog.waitFor({ state: 'detached' });
}

test('a whole sale from the keyboard, each pick leaving the focus on the field filled next', async () => {
  const page = await app.open('/invoices/?action=new');
  const product = page.getByRole('combobox', { name: 'Product' });
  const qty = page.getByLabel('Qty', { exact: true });
  const bonus = page.getByLabel('Bonus');
  const catalogButton = page.getByRole('button', { name: 'Catalog Lookup' });
  const searchButton = page.getByRole('button', { name: 'Search [F3]' });
  const addLine = page.getByRole('button', { name: 'Add Line' });
  await product.locator('strong').waitFor();
  await page.getByRole('combobox', { name: 'Customer' }).locator('strong').waitFor();

  // The customer by search; Escape first gives the focus back to the button.
  await tabTo(page, searchButton, 'the customer search button');
  await page.keyboard.press('Enter');
  const customers = page.getByRole('dialog', { name: 'Search & Select Customer Account' });
  const customerBox = customers.getByLabel('Search customers');
  await customerBox.waitFor();
  await page.keyboard.press('Escape');
  await customers.waitFor({ state: 'detached' });
  assert.ok(await isFocused(searchButton), 'Escape gives the focus back to the customer search button');
  await page.keyboard.press('Enter');
  await customerBox.waitFor();
  await pickInDialog(page, customers, customerBox, 'green', 'customer-search-table', 'Green Leaf Pharmacy');
  await page.getByRole('combobox', { name: 'Customer' }).filter({ hasText: 'Green Leaf Pharmacy' }).waitFor();
  assert.ok(await isFocused(product), 'a picked customer leads to the product picker');

  // The first product through the catalogue: Escape, then the pick, which leads to its quantity.
  await tabTo(page, catalogButton, 'the catalogue button');
  await page.keyboard.press('Enter');
  const catalog = page.getByRole('dialog', { name: 'Search Medicine & Product Catalog' });
  const catalogBox = catalog.getByLabel('Search catalog');
  await catalogBox.waitFor();
  await page.keyboard.press('Escape');
  await catalog.waitFor({ state: 'detached' });
  assert.ok(await isFocused(catalogButton), 'Escape gives the focus back to the catalogue button');
  await page.keyboard.press('Enter');
  await catalogBox.waitFor();
  await pickInDialog(page, catalog, catalogBox, 'amox', 'catalog-table', 'Amoxil 250mg');
  await product.filter({ hasText: 'Amoxil 250mg' }).waitFor();
  assert.ok(await isFocused(qty), 'a picked product leads to its quantity');
  await page.keyboard.type('6');
  assert.equal(await qty.inputValue(), '6', 'the quantity typed replaces the one shown');
  await tabTo(page, bonus, 'the bonus');
  await page.keyboard.type('1');
  await tabTo(page, addLine, 'Add Line');
  await page.keyboard.press('Enter');
  const lines = page.locator('[data-testid="memo-lines"] tbody tr[data-context-type]');
  await page.waitForFunction(() => document.querySelectorAll('[data-testid="memo-lines"] tbody tr[data-context-type]').length === 1);

  // The second product: the reopened catalogue's text is replaced by the new search.
  await tabTo(page, catalogButton, 'back to the catalogue button', { backwards: true });
  await page.keyboard.press('Enter');
  await catalogBox.waitFor();
  assert.equal(await catalogBox.inputValue(), 'amox', 'the last search is still there');
  await pickInDialog(page, catalog, catalogBox, 'brufen', 'catalog-table', 'Brufen 400mg');
  await product.filter({ hasText: 'Brufen 400mg' }).waitFor();
  assert.ok(await isFocused(qty), 'a picked product leads to its quantity');
  await page.keyboard.type('3');
  await tabTo(page, addLine, 'Add Line');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelectorAll('[data-testid="memo-lines"] tbody tr[data-context-type]').length === 2);
  assert.equal(await lines.count(), 2);

  // Credit, chosen from the keyboard, then the post.
  const method = page.getByLabel('Settlement Method');
  await tabTo(page, method, 'the settlement method');
  await page.keyboard.press('ArrowDown');
  await page.waitForFunction(() => document.querySelector('select[aria-label="Settlement Method"]')?.value === 'CREDIT');
  const postButton = page.getByTestId('post-invoice');
  await tabTo(page, postButton, 'the post button');
  await page.keyboard.press('Enter');
  await page.getByTestId('print-preview').waitFor();
  const number = /Cash Memo #(\S+) posted successfully/.exec(await shownToast(page, 'INVOICE CREATED'))[1];

  const { invoice, items } = value(await app.invoke('get_invoice_details', { invoiceQuery: number }));
  assert.deepEqual(
    [invoice.customer_name, invoice.payment_method, invoice.customer_dsl, invoice.customer_ntn],
    ['Green Leaf Pharmacy', 'CREDIT', 'DL-GL-1', 'NTN-77'],
  );
  assert.deepEqual(
    items.map((l) => [l.item_name, l.quantity, l.bonus_quantity]),
    [['Amoxil 250mg', 7, 1], ['Brufen 400mg', 3, 0]],
  );
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});

test('the details and party-ledger dialogs close on Escape, whatever has the focus', async () => {
  value(await app.invoke('create_invoice_atomic', {
    customerName: 'City Medicos', items: [{ item_id: brufen.id, quantity: 1, unit_price: 80, total_price: 80 }],
    taxAmount: 0, discountAmount: 0, userId: 1,
  }));
  const page = await app.open('/invoices/?action=new');
  await page.getByRole('combobox', { name: 'Customer' }).locator('strong').waitFor();
  await page.getByRole('button', { name: 'Khata' }).click();
  const ledger = page.getByRole('dialog', { name: 'Party Ledger' });
  await ledger.waitFor();
  await page.keyboard.press('Escape');
  await ledger.waitFor({ state: 'detached' });

  // Opened by its button, which keeps the focus outside the dialog's card.
  await page.getByRole('button', { name: /Search & Inspect Memos/ }).click();
  await page.getByRole('button', { name: 'Inspect Details' }).first().click();
  const details = page.getByRole('dialog', { name: 'Invoice Details' });
  await details.waitFor();
  await page.keyboard.press('Escape');
  await details.waitFor({ state: 'detached' });
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});
