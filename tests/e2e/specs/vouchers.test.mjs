// The /vouchers page against real commands: record a voucher, post and un-post it, print it.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startApp } from '../support/harness.mjs';
import { shownToast, toast, value } from '../support/checks.mjs';

let app;
before(async () => { app = await startApp(); });
after(async () => { await app?.close(); });

test('a voucher recorded on the page is listed posted, toggles, and prints in words', async () => {
  value(await app.invoke('add_customer', { name: 'North Depot', town: 'Multan' }));
  const page = await app.open('/vouchers/');
  await page.getByText('No vouchers found.', { exact: false }).waitFor();

  await page.getByRole('button', { name: 'Create Voucher Entry' }).click();
  const dialog = page.getByRole('dialog', { name: 'create-voucher' });
  assert.equal(await dialog.getByRole('button', { name: 'Post & Save Voucher' }).isDisabled(), true);
  await dialog.locator('[name="voucherType"]').selectOption('CRV');
  await dialog.getByRole('combobox', { name: 'party' }).click();
  await page.getByRole('option', { name: /North Depot/ }).click();
  await dialog.locator('[name="amount"]').fill('5000');
  await dialog.locator('[name="narration"]').fill('  Recovery of bill 17  ');
  await dialog.getByRole('button', { name: 'Post & Save Voucher' }).click();
  await dialog.waitFor({ state: 'detached' });
  assert.match(await toast(page, 'VOUCHER CREATED'), /Voucher #CRV-\d{14} recorded successfully\./);

  const [stored] = value(await app.invoke('get_vouchers'));
  assert.deepEqual([stored.voucher_type, stored.party_name, stored.amount, stored.description, stored.status],
    ['CRV', 'North Depot', 5000, 'Recovery of bill 17', 'POSTED']);
  const row = page.locator(`tr[data-context-type="voucher"][data-context-id="${stored.voucher_number}"]`);
  assert.equal(await row.getAttribute('data-context-name'), 'North Depot');
  assert.match(await row.locator('[data-col="amount"]').textContent(), /5,000\.00/);

  await row.getByTestId('posting-toggle').click();
  assert.match(await toast(page, 'VOUCHER STATUS'), /status: UNPOSTED/);
  await row.getByTestId('posting-toggle').filter({ hasText: 'UNPOSTED' }).waitFor();
  assert.equal(value(await app.invoke('get_vouchers'))[0].status, 'UNPOSTED');

  await row.getByRole('button', { name: 'Print Official Voucher Slip' }).click();
  const slip = page.getByRole('dialog', { name: 'voucher-slip' });
  assert.equal(await slip.getByTestId('amount-words').textContent(), 'Rupees five thousand Only');
  assert.match(await slip.textContent(), /UNPOSTED \/ DRAFT/);
  assert.match(await slip.textContent(), /Account Head:\s*North Depot/);
  await slip.getByRole('button', { name: 'Close' }).click();

  // A refused amount keeps the dialog open with the command's text.
  await page.getByRole('button', { name: 'Create Voucher Entry' }).click();
  await page.getByRole('button', { name: 'Custom Party Title' }).click();
  await dialog.locator('[name="partyName"]').fill('Petty Cash');
  await dialog.locator('[name="amount"]').fill('0');
  await dialog.getByRole('button', { name: 'Post & Save Voucher' }).click();
  assert.match(await toast(page, 'VOUCHER FAILED'), /Error creating voucher: INVALID_AMOUNT: /);
  // A text that is no number (a sign, a decimal comma) stays as typed, is said so beside the field,
  // and the voucher cannot be saved: nothing is sent.
  for (const typed of ['-5', '727,25', '1.2.3']) {
    await dialog.locator('[name="amount"]').fill(typed);
    assert.equal(await dialog.getByTestId('number-refusal').textContent(), 'Not a number (e.g. 1,250.50)');
    assert.equal(await dialog.getByRole('button', { name: 'Post & Save Voucher' }).isDisabled(), true);
    await dialog.locator('[name="amount"]').press('Enter');
    assert.equal(await dialog.locator('[name="amount"]').inputValue(), typed);
  }
  assert.equal(value(await app.invoke('get_vouchers')).length, 1);
  // A click beside the dialog closes it; opened again, it keeps what was typed.
  const backdrop = dialog.locator('..');
  const box = await backdrop.boundingBox();
  await backdrop.click({ position: { x: box.width / 2, y: box.height - 8 } });
  await dialog.waitFor({ state: 'detached' });
  await page.getByRole('button', { name: 'Create Voucher Entry' }).click();
  assert.equal(await dialog.locator('[name="partyName"]').inputValue(), 'Petty Cash');
  await dialog.locator('[name="voucherType"]').selectOption('BPV');
  await dialog.locator('[name="amount"]').fill('1,120.50');
  assert.equal(await dialog.getByTestId('number-refusal').count(), 0);
  await dialog.getByRole('button', { name: 'Post & Save Voucher' }).click();
  // The first voucher's notification may still be up: this one names its own number, and the next
  // test lists the voucher it reports.
  assert.match(await shownToast(page, 'Voucher #BPV-'), /VOUCHER CREATED.*Voucher #BPV-\d{14} recorded successfully\./);
  assert.equal(value(await app.invoke('get_vouchers')).find((v) => v.voucher_type === 'BPV')?.amount, 1120.5);
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});

test('the address type filters the list and the search matches numbers and parties', async () => {
  const page = await app.open('/vouchers/?type=bpv');
  await page.locator('tr[data-context-type="voucher"]').first().waitFor();
  assert.equal(await page.locator('tr[data-context-type="voucher"]').count(), 1);
  assert.equal(await page.locator('[data-filter="BPV"]').getAttribute('aria-pressed'), 'true');
  assert.match(await page.locator('[data-filter="ALL"]').textContent(), /All \(2\)/);

  await page.locator('[data-filter="ALL"]').click();
  await page.locator('[name="voucherSearch"]').fill('north');
  await page.waitForFunction(() => document.querySelectorAll('tr[data-context-type="voucher"]').length === 1);
  assert.equal(await page.locator('tr[data-context-type="voucher"]').getAttribute('data-context-name'), 'North Depot');
  await page.close();
});
