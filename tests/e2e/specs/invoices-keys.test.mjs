// The catalogue and customer-search dialogs of /invoices from the keyboard alone: the arrows move
// the highlighted row (scrolling it into view in a long list), Enter picks it, Escape closes, and
// Tab never leaves the dialog.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startApp } from '../support/harness.mjs';
import { toast, value } from '../support/checks.mjs';

// More items than the table draws at once, so the highlight has to scroll the list.
const FILLER_ITEMS = 180;

let app;
before(async () => {
  app = await startApp();
  for (const [name, sku] of [['Amoxil 250mg', 'AMX-250'], ['Amoxil 500mg', 'AMX-500']])
    value(await app.invoke('add_item', { name, sku, unit: 'Box', basePrice: 100, tradePrice: 100 }));
  for (let i = 0; i < FILLER_ITEMS; i++)
    value(await app.invoke('add_item', { name: `Filler ${String(i).padStart(3, '0')}`, sku: `FIL-${i}`, unit: 'Box', basePrice: 5 }));
  value(await app.invoke('add_customer', { name: 'Green Leaf Pharmacy', code: 'GL-1', town: 'Lahore' }));
  value(await app.invoke('add_customer', { name: 'Green Valley Chemist', code: 'GV-2', town: 'Multan' }));
  value(await app.invoke('add_customer', { name: 'City Medicos', code: 'CM-3', town: 'Lahore' }));
});
after(async () => { await app?.close(); });

const activeRowText = (dialog) => dialog.locator('tbody tr[data-active="true"]').textContent();
const focusInside = (dialog) => dialog.evaluate((d) => d.contains(document.activeElement));

// Tab and Shift+Tab many times round: focus stays inside the dialog; after a click on a cell too.
async function tabStaysInside(page, dialog) {
  for (const key of ['Tab', 'Tab', 'Tab', 'Shift+Tab', 'Shift+Tab', 'Shift+Tab', 'Shift+Tab']) {
    await page.keyboard.press(key);
    assert.ok(await focusInside(dialog), `focus left the dialog after ${key}`);
  }
  await dialog.locator(':scope > *').first().click({ position: { x: 5, y: 5 } });
  await page.keyboard.press('Tab');
  assert.ok(await focusInside(dialog), 'focus left the dialog after a click and Tab');
}

async function openNewMemo() {
  const page = await app.open('/invoices/?action=new');
  await page.getByRole('button', { name: 'Catalog Lookup' }).waitFor();
  // the lists the dialogs show are in
  await page.waitForFunction(() => document.querySelector('[role="combobox"][aria-label="Product"] strong'));
  return page;
}

test('the catalogue: arrows move, Enter picks, Escape closes, Tab stays inside, a far row scrolls into view', async () => {
  const page = await openNewMemo();
  await page.getByRole('button', { name: 'Catalog Lookup' }).click();
  const dialog = page.getByRole('dialog', { name: 'Search Medicine & Product Catalog' });
  const box = dialog.getByLabel('Search catalog');
  await box.waitFor();
  assert.ok(await box.evaluate((e) => e === document.activeElement), 'the search box has focus');

  await page.keyboard.type('amox');
  await page.waitForFunction(() => document.querySelector('[data-testid="catalog-table"]')?.getAttribute('data-rows') === '2');
  assert.match(await activeRowText(dialog), /AMX-250/);
  await page.keyboard.press('ArrowDown');
  assert.match(await activeRowText(dialog), /AMX-500/);
  await page.keyboard.press('ArrowDown'); // stays on the last row
  await page.keyboard.press('ArrowUp');
  await page.keyboard.press('ArrowDown');
  assert.match(await activeRowText(dialog), /AMX-500/);
  await tabStaysInside(page, dialog);
  await page.keyboard.press('Enter');
  await dialog.waitFor({ state: 'detached' });
  assert.match(await toast(page, 'PRODUCT SELECTED'), /Selected SKU: Amoxil 500mg \(AMX-500\)/);
  await page.locator('[role="combobox"][aria-label="Product"] strong', { hasText: 'Amoxil 500mg' }).waitFor();

  // A long list: the highlight walks past the rows drawn at first and stays in view.
  await page.getByRole('button', { name: 'Catalog Lookup' }).click();
  await box.fill('fil');
  await page.waitForFunction((n) => document.querySelector('[data-testid="catalog-table"]')?.getAttribute('data-rows') === String(n), FILLER_ITEMS);
  for (let i = 0; i < 60; i++) await page.keyboard.press('ArrowDown');
  const row = dialog.locator('tbody tr[data-active="true"]');
  assert.match(await row.textContent(), /Filler 060/);
  // The list draws the far rows and measures them some frames after it scrolls, later on a slow
  // machine, and each redraw may move the row: it is brought into view and kept there, so the test
  // waits for that rather than reading the first frame.
  await page.waitForFunction(() => {
    const active = document.querySelector('[data-testid="catalog-table"] tbody tr[data-active="true"]');
    const list = document.querySelector('[data-testid="catalog-table"]')?.parentElement;
    if (!active || !list) return false;
    const [r, l] = [active.getBoundingClientRect(), list.getBoundingClientRect()];
    return r.top >= l.top - 0.5 && r.bottom <= l.bottom + 0.5;
  }).catch(() => assert.fail('the highlighted row is in view'));
  for (let i = 0; i < 3; i++) await page.keyboard.press('PageDown');
  assert.match(await row.textContent(), /Filler 090/);

  await page.keyboard.press('Escape');
  await dialog.waitFor({ state: 'detached' });
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});

test('the customer search: arrows move, Enter picks the customer, Escape closes, Tab stays inside', async () => {
  const page = await openNewMemo();
  await page.getByRole('button', { name: 'Search [F3]' }).click();
  const dialog = page.getByRole('dialog', { name: 'Search & Select Customer Account' });
  const box = dialog.getByLabel('Search customers');
  await box.waitFor();
  assert.ok(await box.evaluate((e) => e === document.activeElement), 'the search box has focus');
  await tabStaysInside(page, dialog);
  await page.keyboard.press('Escape');
  await dialog.waitFor({ state: 'detached' });

  await page.getByRole('button', { name: 'Search [F3]' }).click();
  await box.waitFor();
  await page.keyboard.type('green');
  await page.waitForFunction(() => document.querySelector('[data-testid="customer-search-table"]')?.getAttribute('data-rows') === '2');
  assert.match(await activeRowText(dialog), /Green Leaf Pharmacy/);
  await page.keyboard.press('ArrowDown');
  assert.match(await activeRowText(dialog), /Green Valley Chemist/);
  await page.keyboard.press('Enter');
  await dialog.waitFor({ state: 'detached' });
  assert.match(await toast(page, 'CUSTOMER SELECTED'), /Selected customer: Green Valley Chemist \(GV-2\)/);
  await page.getByRole('combobox', { name: 'Customer' }).filter({ hasText: 'Green Valley Chemist' }).waitFor();
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});
