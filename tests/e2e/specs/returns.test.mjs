// The /returns page against real commands: each line goes back to, or leaves, a real batch of
// its item in the chosen store.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startApp } from '../support/harness.mjs';
import { toast, value } from '../support/checks.mjs';

let app;
before(async () => { app = await startApp(); });
after(async () => { await app?.close(); });

async function pick(page, combobox, option) {
  await page.getByRole('combobox', { name: combobox }).click();
  await page.getByRole('option', { name: option }).click();
}

// Resolves once the page has had the reply to `command` and, after it, the reply to `read`: a post
// whose success makes the page read its lists again, `read` the last of them.
function readAgainAfter(page, command, read) {
  return new Promise((resolve) => {
    let answered = false;
    const onResponse = (r) => {
      if (r.url().endsWith(`/__invoke/${command}`)) answered = true;
      else if (answered && r.url().endsWith(`/__invoke/${read}`)) {
        page.off('response', onResponse);
        resolve();
      }
    };
    page.on('response', onResponse);
  });
}

const quantityOf = async (batchNumber) =>
  value(await app.invoke('get_batches')).find((b) => b.batch_number === batchNumber)?.quantity;

test('a sales return and a purchase return move the batch the line names', async () => {
  const supplier = value(await app.invoke('add_supplier', { name: 'Searle' }));
  const item = value(await app.invoke('add_item', { name: 'Brufen 400mg', sku: 'BRU-400', unit: 'Box', basePrice: 80 }));
  value(await app.invoke('add_customer', { name: 'City Pharmacy', town: 'Lahore' }));
  value(await app.invoke('add_salesman', { name: 'Imran' }));
  // One batch in the first store and one of the same item elsewhere.
  for (const [store, number] of [[1, 'R-1'], [3, 'R-3']]) {
    value(await app.invoke('create_purchase_atomic', {
      supplierId: supplier.id, storeId: store,
      items: [{ item_id: item.id, batch_number: number, expiry_date: '2030-05-31', quantity: 30, purchase_price: 50 }],
    }));
  }

  const page = await app.open('/returns/');
  await page.locator('select[name="batch"] option', { hasText: 'R-1' }).waitFor({ state: 'attached' });
  assert.equal(await page.locator('select[name="batch"] option', { hasText: 'R-3' }).count(), 0);
  assert.equal(await page.locator('[name="rate"]').inputValue(), '80');

  // No customer or salesman is chosen for the user.
  await page.locator('[name="quantity"]').fill('5');
  await page.getByRole('button', { name: 'Add Item' }).click();
  await page.getByRole('button', { name: 'Post Return Note' }).click();
  await page.getByTestId('status-message').filter({ hasText: 'Please choose the customer and the salesman of this return.' }).waitFor();

  await pick(page, 'customer', /City Pharmacy/);
  await pick(page, 'salesman', /Imran/);
  await page.locator('[name="reason"]').fill('Damaged seal');
  await page.getByRole('button', { name: 'Post Return Note' }).click();
  await toast(page, 'RETURN RECORDED');
  assert.equal(await quantityOf('R-1'), 35);
  assert.equal(await quantityOf('R-3'), 30);
  const [sr] = value(await app.invoke('get_sales_returns'));
  assert.deepEqual([sr.customer_name, sr.total_amount, sr.reason], ['City Pharmacy', 400, 'Damaged seal']);
  // A posted note reads the batches again; a line is added once the batch shows its new stock.
  const batchShows = (text) => page.locator('select[name="batch"] option', { hasText: text }).waitFor({ state: 'attached' });
  await batchShows('35 in stock');

  // The purchase return leaves the same batch. Choosing the nature reads the product's batches
  // again (a purchase return lists only those holding stock); a line is added once that list has
  // come and names the batch, never against the list emptied meanwhile.
  const batchesRead = page.waitForResponse((r) => r.url().endsWith('/__invoke/get_item_batches'));
  await page.locator('[name="nature"]').selectOption('purchase');
  await batchesRead;
  await page.waitForFunction(() => document.querySelector('select[name="batch"]')?.selectedOptions[0]?.textContent.includes('R-1'));
  await page.locator('[name="quantity"]').fill('12');
  await page.getByRole('button', { name: 'Add Item' }).click();
  assert.match(await page.locator('[data-testid="return-lines"] [data-col="batch"]').textContent(), /R-1/);
  await page.getByRole('button', { name: 'Post Return Note' }).click();
  await page.getByTestId('status-message').filter({ hasText: 'Please choose the supplier of this return.' }).waitFor();
  await pick(page, 'supplier', /Searle/);
  await page.getByRole('button', { name: 'Post Return Note' }).click();
  await toast(page, 'RETURN RECORDED');
  // The sales return's notification may still be up: the batch list read after this posting tells.
  await batchShows('23 in stock');
  assert.equal(await quantityOf('R-1'), 23);

  // Returning more than the batch holds is refused and the lines stay.
  await page.locator('[name="quantity"]').fill('24');
  await page.getByRole('button', { name: 'Add Item' }).click();
  await page.getByRole('button', { name: 'Post Return Note' }).click();
  assert.match(await toast(page, 'RETURN FAILED'), /INSUFFICIENT BATCH STOCK: Available 23, returning 24\./);
  assert.equal(await page.locator('[data-testid="return-lines"] [data-col="batch"]').count(), 1);
  assert.equal(await quantityOf('R-1'), 23);

  await page.getByRole('tab', { name: /Customer Claims \(1\)/ }).click();
  await page.locator('[data-testid="sales-returns"]').getByText('City Pharmacy').waitFor();
  await page.getByRole('tab', { name: /Supplier Claims \(1\)/ }).click();
  await page.locator('[data-testid="purchase-returns"]').getByText('Searle').waitFor();
  await page.locator('[name="registerSearch"]').fill('no such claim');
  await page.waitForFunction(() => document.querySelectorAll('[data-testid="purchase-returns"] tbody tr').length === 0);
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});

test('a sales return goes back into a sold-out batch; a store without a batch names the stores with one', async () => {
  const supplier = value(await app.invoke('add_supplier', { name: 'Getz' }));
  const item = value(await app.invoke('add_item', { name: 'Amoxil 250mg', sku: 'AMX-250', unit: 'Box', basePrice: 60 }));
  value(await app.invoke('create_purchase_atomic', {
    supplierId: supplier.id, storeId: 1,
    items: [{ item_id: item.id, batch_number: 'SOLD-1', expiry_date: '2030-06-30', quantity: 10, purchase_price: 40 }],
  }));
  value(await app.invoke('create_invoice_atomic', {
    customerName: 'City Pharmacy', storeId: 1, taxAmount: 0, discountAmount: 0, userId: 1,
    items: [{ item_id: item.id, quantity: 10, unit_price: 60, total_price: 600 }],
  }));
  assert.equal(await quantityOf('SOLD-1'), 0);

  const page = await app.open('/returns/');
  await pick(page, 'product', /Amoxil 250mg/);
  await page.locator('select[name="batch"] option', { hasText: 'SOLD-1' }).waitFor({ state: 'attached' });
  assert.match(await page.locator('select[name="batch"]').textContent(), /SOLD-1 · exp 2030-06-30 · 0 in stock/);
  await pick(page, 'customer', /City Pharmacy/);
  await pick(page, 'salesman', /Imran/);
  await page.locator('[name="quantity"]').fill('3');
  await page.getByRole('button', { name: 'Add Item' }).click();
  // A post starts the next note on the first product and store, and the page reads its lists
  // again, the purchase register last; the product is picked again once that reading has ended.
  const reread = readAgainAfter(page, 'create_sales_return_atomic', 'get_purchase_returns');
  await page.getByRole('button', { name: 'Post Return Note' }).click();
  await toast(page, 'RETURN RECORDED');
  assert.equal(await quantityOf('SOLD-1'), 3);
  await reread;
  await page.getByRole('tab', { name: /Customer Claims \(2\)/ }).waitFor();
  await pick(page, 'product', /Amoxil 250mg/);
  await page.locator('select[name="batch"] option', { hasText: 'SOLD-1 · exp 2030-06-30 · 3 in stock' }).waitFor({ state: 'attached' });

  // The returns store holds no batch of it: the field says so and names the store that does.
  await pick(page, 'store', /Quarantine & Returns Store/);
  await page.getByTestId('batch-note').filter({ hasText: 'No batch of this product in this store. Its batches are in: Main Sales Warehouse.' }).waitFor();
  assert.equal(await page.locator('select[name="batch"] option', { hasText: 'No batch in this store' }).count(), 1);
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});
