// The memo list and the detail dialog show a memo's stored UTC time once in the clerk's zone: a
// browser in Asia/Karachi (UTC+5 all year, so the expected text follows from the stored time).
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startApp } from '../support/harness.mjs';
import { value } from '../support/checks.mjs';

let app;
before(async () => {
  app = await startApp({ timezoneId: 'Asia/Karachi' });
});
after(async () => { await app?.close(); });

const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];
const pad2 = (n) => String(n).padStart(2, '0');

// "2026-12-16 23:14:05" (UTC) as Karachi shows it: ["17-Dec-2026", "04:14 AM"].
function karachi(stored) {
  const [, y, mo, d, h, mi] = /^(\d{4})-(\d{2})-(\d{2})[ T](\d{2}):(\d{2})/.exec(stored).map(Number);
  const t = new Date(Date.UTC(y, mo - 1, d, h + 5, mi));
  const hour = t.getUTCHours();
  return [
    `${pad2(t.getUTCDate())}-${MONTHS[t.getUTCMonth()]}-${t.getUTCFullYear()}`,
    `${pad2(hour % 12 || 12)}:${pad2(t.getUTCMinutes())} ${hour < 12 ? 'AM' : 'PM'}`,
  ];
}

test('a memo shows its time shifted to the local zone once, in the list and in its details', async () => {
  const item = value(await app.invoke('add_item', { name: 'Panadol 500mg', sku: 'PAN-500', unit: 'Box', basePrice: 10 }));
  value(await app.invoke('add_batch', { itemId: item.id, batchNumber: 'P-1', expiryDate: '2099-01-31', quantity: 50, purchasePrice: 5 }));
  const invoice = value(await app.invoke('create_invoice_atomic', {
    customerName: 'Shifa Pharmacy', items: [{ item_id: item.id, quantity: 2, unit_price: 10, total_price: 20 }],
    taxAmount: 0, discountAmount: 0, userId: 1,
  }));
  const [stored] = value(await app.invoke('get_recent_invoices'));
  assert.equal(stored.invoice_number, invoice.invoice_number);
  const [date, time] = karachi(stored.created_at);

  const page = await app.open('/invoices/?tab=search');
  assert.equal(await page.evaluate(() => Intl.DateTimeFormat().resolvedOptions().timeZone), 'Asia/Karachi');
  const row = page.locator(`[data-testid="memo-row"][data-context-id="${invoice.invoice_number}"]`);
  await row.waitFor();
  // The list's date column: date, time and the quarter.
  const cells = await row.locator('td').allTextContents();
  assert.equal(cells[2], `${date} ${time} • Q${stored.created_quarter ?? 3}`);

  await row.getByRole('button', { name: 'Inspect Details' }).click();
  const details = page.getByRole('dialog', { name: 'Invoice Details' });
  await details.getByText(/^Date: /).waitFor();
  assert.equal(await details.getByText(/^Date: /).textContent(), `Date: ${date} ${time}`);
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});
