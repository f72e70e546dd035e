// Date fields typed from the keyboard: every page's date field is the shared
// typed one (MM/DD/YYYY, digits alone move on), and what is typed is stored as YYYY-MM-DD.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startApp } from '../support/harness.mjs';
import { value } from '../support/checks.mjs';

let app;
before(async () => {
  app = await startApp();
  value(await app.invoke('add_item', { name: 'Panadol 500mg', sku: 'PAN-500', unit: 'Box', basePrice: 100 }));
});
after(async () => { await app?.close(); });

test('the batch dialog stores a date typed as digits, and holds back a half-typed one', async () => {
  const page = await app.open('/inventory/?action=add_batch');
  const dialog = page.getByRole('dialog', { name: 'add-batch' });
  const expiry = dialog.locator('[name="expiryDate"]');
  // Empty and looking it: the format as a hint, no date in the field.
  assert.deepEqual(await expiry.evaluate((e) => [e.type, e.value, e.placeholder]), ['text', '', 'MM/DD/YYYY']);

  await dialog.getByRole('combobox', { name: 'product' }).click();
  await page.keyboard.type('PAN-500');
  // The products come from the host: Enter takes the match once the list holds it and has it
  // highlighted (before that, Enter takes nothing and the open list covers the fields below).
  await dialog.getByRole('option', { name: /Panadol 500mg/, selected: true }).waitFor();
  await page.keyboard.press('Enter');
  await dialog.locator('[name="batchNumber"]').click();
  await page.keyboard.type('B-31');
  await expiry.click();
  await page.keyboard.type('0731');
  await page.keyboard.press('Tab');
  await page.keyboard.type('25');
  await page.keyboard.press('Tab');
  await page.keyboard.type('90');

  // Half typed: a hint under the field, and the save does not go out.
  await dialog.getByText('Enter the date as MM/DD/YYYY').waitFor();
  await dialog.getByRole('button', { name: 'Register Batch' }).click();
  assert.deepEqual(value(await app.invoke('get_batches')), []);

  await expiry.click();
  await page.keyboard.type('2029');
  assert.equal(await expiry.inputValue(), '07/31/2029');
  assert.equal(await dialog.getByText('Enter the date as MM/DD/YYYY').count(), 0);
  await dialog.getByRole('button', { name: 'Register Batch' }).click();
  await dialog.waitFor({ state: 'detached' });
  const [row] = value(await app.invoke('get_batches'));
  assert.deepEqual([row.batch_number, row.expiry_date, row.quantity], ['B-31', '2029-07-31', 25]);
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});

test('every date field on the pages is the typed one', async () => {
  const fields = [
    ['/inventory/?action=add_batch', '[role="dialog"] [name="expiryDate"]'],
    ['/purchases/', '[name="expiryDate"]'],
    ['/coding/?tab=stores', 'form[data-form="store"] [name="licenseExpiry"]'],
    ['/coding/?tab=customers', 'form[data-form="customer"] [name="licenseExpiry"]'],
    ['/coding/?tab=batches', 'form[data-form="batch"] [name="expiryDate"]'],
  ];
  for (const [path, selector] of fields) {
    const page = await app.open(path);
    const field = page.locator(selector);
    await field.waitFor();
    assert.equal(await page.locator('input[type="date"]').count(), 0, path);
    await field.fill('');
    await field.click();
    // Separators typed by the clerk are taken as well as bare digits; Backspace removes them for good.
    await page.keyboard.type('7/4/2031');
    assert.equal(await field.inputValue(), '07/04/2031', path);
    for (let i = 0; i < 6; i++) await page.keyboard.press('Backspace');
    assert.equal(await field.inputValue(), '07/0', path);
    await page.keyboard.type('92030');
    assert.equal(await field.inputValue(), '07/09/2030', path);
    assert.deepEqual(page.pageErrors, [], path);
    await page.close();
  }
});
