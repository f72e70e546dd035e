// The /inventory page against real commands: products and batches registered in its dialogs.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startApp } from '../support/harness.mjs';
import { toast, value } from '../support/checks.mjs';

let app;
before(async () => { app = await startApp(); });
after(async () => { await app?.close(); });

test('a batch added on the page lands in store 1 and raises the item total stock', async () => {
  const supplier = value(await app.invoke('add_supplier', { name: 'Acme Pharma' }));
  const page = await app.open('/inventory/?action=add_item');

  // The address opened the product dialog.
  const product = page.getByRole('dialog', { name: 'add-product' });
  await product.locator('[name="name"]').fill('Panadol 500mg');
  await product.locator('[name="sku"]').fill('pan-500');
  await product.locator('[name="unit"]').selectOption('Carton');
  await product.getByRole('combobox', { name: 'supplier' }).click();
  await page.getByRole('option', { name: /Acme Pharma/ }).click();
  await product.locator('[name="basePrice"]').fill('12.5');
  await product.getByRole('button', { name: 'Save SKU Item' }).click();
  await product.waitFor({ state: 'detached' });
  const [item] = value(await app.invoke('get_items'));
  assert.deepEqual([item.sku, item.unit, item.supplier_id, item.base_price], ['PAN-500', 'Carton', supplier.id, 12.5]);

  const stockCell = page.locator('[data-testid="products-table"] tr[data-sku="PAN-500"] [data-col="stock"]');
  await page.waitForFunction(() => document.querySelector('[data-testid="products-table"] tr[data-sku="PAN-500"] [data-col="stock"]')?.textContent === '0');
  // No batches yet: the item is low on stock.
  await page.locator('[role="tab"][data-tab="low_stock"]').click();
  await page.locator('tr[data-sku="PAN-500"]').waitFor();

  await page.getByRole('button', { name: 'Add Stock Batch' }).click();
  const batch = page.getByRole('dialog', { name: 'add-batch' });
  await batch.getByRole('combobox', { name: 'product' }).click();
  await page.getByPlaceholder(/Type to search/).fill('pan 500');
  await page.getByPlaceholder(/Type to search/).press('Enter');
  await batch.locator('[name="batchNumber"]').fill('b-77');
  await batch.locator('[name="expiryDate"]').fill('2030-06-30');
  await batch.locator('[name="quantity"]').fill('120');
  await batch.locator('[name="purchasePrice"]').fill('9.75');
  await batch.getByRole('button', { name: 'Register Batch' }).click();
  await batch.waitFor({ state: 'detached' });
  await toast(page, 'BATCH SAVED');

  await page.locator('[role="tab"][data-tab="products"]').click();
  await page.waitForFunction(() => document.querySelector('[data-testid="products-table"] tr[data-sku="PAN-500"] [data-col="stock"]')?.textContent === '120');
  assert.equal(await stockCell.textContent(), '120');

  const [row] = value(await app.invoke('get_batches'));
  assert.deepEqual([row.batch_number, row.store_id, row.quantity, row.purchase_price, row.expiry_date],
    ['B-77', 1, 120, 9.75, '2030-06-30']);

  // The "Batches" action shows the item's batches with their status.
  await page.locator('tr[data-sku="PAN-500"]').getByRole('button', { name: 'Batches' }).click();
  const batchRow = page.locator('[data-testid="batches-table"] tr[data-batch="B-77"]');
  await batchRow.waitFor();
  assert.match(await batchRow.textContent(), /OK/);
  assert.match(await page.getByTestId('inventory-counter').textContent(), /SHOWING 1 OF 1 BATCHES/);
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});

test('a refused save keeps the dialog open with the command text', async () => {
  const page = await app.open('/inventory/');
  await page.getByRole('button', { name: 'Add New Product' }).click();
  const product = page.getByRole('dialog', { name: 'add-product' });
  await product.locator('[name="name"]').fill('Another');
  await product.locator('[name="sku"]').fill('PAN-500');
  await product.locator('[name="basePrice"]').fill('1');
  await product.getByRole('button', { name: 'Save SKU Item' }).click();
  await product.getByText(/Failed to create product SKU: UNIQUE constraint failed: items\.sku/).waitFor();
  assert.equal(await product.locator('[name="name"]').inputValue(), 'Another');
  await page.close();
});

test('the sku address opens the batches view filtered to that product', async () => {
  const page = await app.open('/inventory/?sku=PAN-500');
  await page.locator('[data-testid="batches-table"] tr[data-batch="B-77"]').waitFor();
  assert.equal(await page.locator('input[name="search"]').inputValue(), 'PAN-500');
  await page.close();
});
