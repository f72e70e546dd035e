// The /purchases page against real commands: a purchase order received into a new batch,
// listed in the inward register and deleted again.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startApp } from '../support/harness.mjs';
import { toast, value } from '../support/checks.mjs';

let app;
before(async () => { app = await startApp(); });
after(async () => { await app?.close(); });

test('a received purchase becomes a batch in the store and leaves with its deletion', async () => {
  const supplier = value(await app.invoke('add_supplier', { name: 'Getz Pharma' }));
  const item = value(await app.invoke('add_item', { name: 'Panadol 500mg', sku: 'PAN-500', unit: 'Box', basePrice: 105 }));
  const page = await app.open('/purchases/');

  // The form starts on the first supplier, store and product, costed at 70 % of the base price.
  await page.waitForFunction(() => document.querySelector('[name="cost"]')?.value === '74');
  assert.match(await page.getByRole('combobox', { name: 'supplier' }).textContent(), /Getz Pharma/);
  assert.match(await page.getByRole('combobox', { name: 'product' }).textContent(), /Panadol 500mg/);

  // An incomplete line is refused with a warning.
  await page.getByRole('button', { name: 'Add Line' }).click();
  await toast(page, 'INCOMPLETE LINE ITEM');

  await page.locator('[name="batchNumber"]').fill(' b-901 ');
  await page.locator('[name="expiryDate"]').fill('2030-01-31');
  await page.locator('[name="quantity"]').fill('25');
  await page.locator('[name="cost"]').fill('40');
  await page.getByRole('button', { name: 'Add Line' }).click();
  assert.match(await page.locator('[name="batchNumber"]').inputValue(), /^B-\d{4}$/);
  assert.equal(await page.locator('[name="quantity"]').inputValue(), '50');
  assert.equal(await page.getByTestId('total-units').textContent(), '25');
  assert.equal(await page.getByTestId('total-cost').textContent(), 'Rs. 1000.00');

  await page.getByRole('button', { name: 'Post Inward Stock' }).click();
  await toast(page, 'PURCHASE RECORDED');
  await page.getByTestId('status-message').filter({ hasText: 'Successfully registered purchase order.' }).waitFor();
  assert.match(await page.getByTestId('purchase-lines').textContent(), /No purchase lines added/);

  const batches = value(await app.invoke('get_batches'));
  assert.deepEqual(batches.map((b) => [b.item_id, b.store_id, b.batch_number, b.quantity, b.purchase_price]),
    [[item.id, 1, 'B-901', 25, 40]]);

  // The batch shows on the stock page.
  const stock = await app.open('/inventory/?tab=batches');
  await stock.locator('[data-testid="batches-table"] tr[data-batch="B-901"]').waitFor();
  assert.match(await stock.locator('tr[data-batch="B-901"]').textContent(), /25/);
  await stock.close();

  // The register lists it, marked for the context menu, and deletes it with its untouched batch.
  await page.getByRole('tab', { name: /Inward Register \(1\)/ }).click();
  const row = page.locator('[data-testid="purchase-register"] tr[data-context-type="purchase"]');
  await row.waitFor();
  const [purchase] = value(await app.invoke('get_purchases'));
  assert.equal(await row.getAttribute('data-context-id'), purchase.purchase_number);
  assert.equal(await row.getAttribute('data-context-name'), supplier.name);
  assert.match(await row.textContent(), /1 Lines/);
  await page.locator('[name="registerSearch"]').fill('getz');
  await row.waitFor();

  // The confirmation shows the trash can and a close cross, which cancels.
  await row.getByRole('button', { name: 'Delete' }).click();
  const confirm = page.getByRole('dialog', { name: 'Delete Purchase Order' });
  assert.equal(await confirm.locator('svg.lucide-trash2, svg.lucide-trash-2').count(), 1);
  await confirm.getByRole('button', { name: 'Close' }).click();
  await confirm.waitFor({ state: 'detached' });
  assert.equal(value(await app.invoke('get_purchases')).length, 1);
  await row.getByRole('button', { name: 'Delete' }).click();
  await page.getByRole('button', { name: 'Confirm' }).click();
  await toast(page, 'PURCHASE DELETED');
  await page.getByText('No purchase orders recorded.', { exact: false }).waitFor();
  assert.deepEqual(value(await app.invoke('get_batches')), []);
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});

test('a purchase whose stock has moved stays, with the reason in a toast', async () => {
  const [item] = value(await app.invoke('get_items'));
  const [supplier] = value(await app.invoke('get_suppliers'));
  value(await app.invoke('create_purchase_atomic', {
    supplierId: supplier.id, storeId: 1,
    items: [{ item_id: item.id, batch_number: 'K-1', expiry_date: '2031-01-31', quantity: 10, purchase_price: 5 }],
  }));
  const [batch] = value(await app.invoke('get_batches'));
  value(await app.invoke('create_purchase_return_atomic', {
    supplierId: supplier.id, storeId: 1, reason: 'Damaged',
    items: [{ item_id: item.id, batch_id: batch.id, quantity: 2, unit_price: 5 }],
  }));

  const page = await app.open('/purchases/');
  await page.getByRole('tab', { name: /Inward Register \(1\)/ }).click();
  await page.locator('[data-testid="purchase-register"] tr[data-context-type="purchase"]').getByRole('button', { name: 'Delete' }).click();
  await page.getByRole('button', { name: 'Confirm' }).click();
  assert.match(await toast(page, 'DELETE FAILED'), /PURCHASE_STOCK_MOVED: .* batch K-1 holds 8 of the 10 units received/);
  assert.equal(value(await app.invoke('get_purchases')).length, 1);
  await page.close();
});
