// The /coding page against real commands: master data entered in the forms is stored as entered
// and listed again after a reload.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startApp } from '../support/harness.mjs';
import { toast as toastOn, value } from '../support/checks.mjs';

let app;
let page;
before(async () => {
  app = await startApp();
  page = await app.open('/coding/');
});
after(async () => { await app?.close(); });

// The toast with this title on the page; resolves with its whole text.
const toast = (title) => toastOn(page, title);

async function closeToasts() {
  for (const button of await page.getByLabel('Close notification').all()) await button.click({ timeout: 500 }).catch(() => {});
}

const tab = (key) => page.locator(`[role="tab"][data-tab="${key}"]`).click();
const form = (name) => page.locator(`form[data-form="${name}"]`);
test('vendor, store, product and customer entered in the forms are stored and listed after a reload', async () => {
  assert.deepEqual(page.pageErrors, []);

  await tab('suppliers');
  await form('vendor').getByRole('button', { name: 'Auto' }).click();
  assert.match(await toast('CODE GENERATED'), /Allocated Vendor Code 01-04-0001/);
  await form('vendor').locator('[name="name"]').fill('  Acme Pharma Labs ');
  await form('vendor').locator('[name="contactPerson"]').fill('Mr. Khan');
  await form('vendor').getByRole('button', { name: 'Save' }).click();
  assert.match(await toast('VENDOR REGISTERED'), /Vendor profile saved successfully with statutory trade terms\./);
  const [vendor] = value(await app.invoke('get_suppliers'));
  assert.deepEqual([vendor.name, vendor.contact], ['Acme Pharma Labs', 'Mr. Khan']);

  await tab('stores');
  await form('store').locator('[name="name"]').fill('North Depot');
  await form('store').locator('[name="drugLicense"]').fill('');
  await form('store').locator('[name="storeType"]').selectOption('general');
  await form('store').getByRole('button', { name: 'Save Warehouse Code' }).click();
  await toast('WAREHOUSE REGISTERED');
  const store = value(await app.invoke('get_stores')).find((s) => s.name === 'North Depot');
  // An emptied licence stays empty; the untouched expiry keeps its prefilled date.
  assert.deepEqual([store.store_type, store.drug_license, store.license_expiry, store.location],
    ['general', '', '2027-12-31', 'Central Distribution Hub']);

  await closeToasts();
  await tab('products');
  await form('product').getByRole('button', { name: 'Auto' }).click();
  assert.match(await toast('AUTO SKU ALLOCATED'), /Allocated SKU #1101 from Vendor range bucket\./);
  assert.equal(await form('product').locator('[name="sku"]').inputValue(), '1101');
  await form('product').locator('[name="name"]').fill('Amoxil 500mg');
  await form('product').locator('[name="genericName"]').fill('Amoxicillin');
  await form('product').locator('[name="basePrice"]').fill('0');
  await form('product').locator('[name="tradePrice"]').fill('0');
  await form('product').getByRole('button', { name: 'Save Product Code' }).click();
  assert.match(await toast('PRODUCT SAVED'), /Product SKU saved into active catalog\./);
  const [item] = value(await app.invoke('get_items'));
  // A price of 0 is sent as 0; the empty retail price is left to the command (base × 1.15).
  assert.deepEqual([item.sku, item.supplier_id, item.base_price, item.trade_price, item.retail_price, item.unit],
    ['1101', vendor.id, 0, 0, 0, 'INJ']);
  // After the save the next SKU of that vendor is proposed.
  await page.waitForFunction(() => document.querySelector('form[data-form="product"] [name="sku"]')?.value === '1102');

  await closeToasts();
  await tab('customers');
  await form('customer').locator('[name="name"]').fill('City Pharmacy');
  await form('customer').locator('[name="code"]').fill('26-05-0001');
  await form('customer').locator('[name="drugLicense"]').fill('DSL-LHR-77');
  await form('customer').locator('[name="creditLimit"]').fill('0');
  await form('customer').getByRole('button', { name: 'Save' }).click();
  await toast('CUSTOMER SAVED');
  assert.match(await toast('CODE GENERATED'), /Allocated Customer Code 26-05-0002/);
  const [customer] = value(await app.invoke('get_customers'));
  assert.deepEqual(
    [customer.code, customer.name, customer.town, customer.route, customer.credit_limit, customer.license_expiry, customer.is_filer],
    ['26-05-0001', 'City Pharmacy', 'Central', 'R-01', 0, '2029-02-22', 1]);

  // The address names the last tab shown; a reload opens it again.
  await page.reload({ waitUntil: 'load' });
  assert.equal(new URL(page.url()).search, '?tab=customers');
  await page.locator('[data-testid="customers-table"] tr[data-code="26-05-0001"]').waitFor();
  await tab('products');
  await page.locator('[data-testid="products-table"] tr[data-sku="1101"]', { hasText: 'Amoxil 500mg' }).waitFor();
  await tab('suppliers');
  await page.locator('[data-testid="suppliers-table"] tr[data-name="Acme Pharma Labs"]').waitFor();
  await tab('stores');
  await page.locator('[data-testid="stores-table"] tr[data-name="North Depot"]').waitFor();
  assert.deepEqual(page.pageErrors, []);
});

test('the batch tab posts an opening balance and lists the real batches', async () => {
  await page.goto(app.url + '/coding/?tab=batches', { waitUntil: 'load' });
  const batch = form('batch');
  await batch.getByRole('combobox', { name: 'batch-product' }).click();
  await page.getByRole('option', { name: /Amoxil 500mg/ }).click();
  await batch.locator('[name="storeId"]').selectOption('2');
  await batch.locator('[name="batchNumber"]').fill(' lot-a1 ');
  await batch.locator('[name="quantity"]').fill('500');
  await batch.locator('[name="purchasePrice"]').fill('286.87');

  // No expiry: the command refuses the empty date and the page shows its text.
  await batch.getByRole('button', { name: 'Post Batch Opening Balance' }).click();
  assert.match(await toast('BATCH ERROR'), /Error saving batch opening balance: INVALID_DATE: /);

  await batch.locator('[name="expiryDate"]').fill('2028-12-31');
  await batch.getByRole('button', { name: 'Post Batch Opening Balance' }).click();
  assert.match(await toast('OPENING STOCK SAVED'), /Opening Batch LOT-A1 added \(500 units\)\./);
  await page.locator('[data-testid="batches-table"] tr[data-batch="LOT-A1"]', { hasText: '500 INJ' }).waitFor();
  const [row] = value(await app.invoke('get_batches'));
  assert.deepEqual([row.batch_number, row.store_id, row.quantity, row.purchase_price], ['LOT-A1', 2, 500, 286.87]);
});

test('a save without its title warns; an unknown SKU is refused before any call', async () => {
  await closeToasts();
  await tab('customers');
  await form('customer').getByRole('button', { name: 'Save' }).click();
  assert.match(await toast('TITLE REQUIRED'), /Please enter customer \/ pharmacy title\./);
  await tab('batches');
  await form('batch').getByRole('button', { name: 'Post Batch Opening Balance' }).click();
  assert.match(await toast('SKU REQUIRED'), /Invalid SKU selected for Opening Batch\./);
});

test('deleting a vendor that still has products shows the refusal; the demo-data buttons report the missing command', async () => {
  await closeToasts();
  await tab('suppliers');
  await page.locator('[data-testid="suppliers-table"] tr[data-name="Acme Pharma Labs"]').getByRole('button', { name: 'Delete' }).click();
  await page.getByRole('dialog').getByRole('button', { name: 'Confirm' }).click();
  assert.match(await toast('DELETE ERROR'), /Error deleting supplier: SUPPLIER_IN_USE: The supplier Acme Pharma Labs \(SUP-\d+\) is still named by products, so it cannot be deleted; nothing was deleted\./);

  await page.getByRole('button', { name: 'Load Sample Data' }).click();
  const text = await toast('SAMPLE DATA');
  if (/SAMPLE DATA ERROR/.test(text)) assert.match(text, /Failed loading sample data: Command load_demo_pharma_data not found/);
});

test('page-only tables can be edited and feed the forms', async () => {
  await tab('towns');
  await page.getByRole('button', { name: 'Add Row' }).click();
  const cells = page.getByLabel('Town', { exact: true });
  await cells.last().fill('Lakeside');
  await tab('customers');
  assert.ok((await form('customer').locator('[name="town"] option').allTextContents()).includes('Lakeside'));
});
