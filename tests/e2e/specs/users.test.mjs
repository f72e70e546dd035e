// The /users page against real commands: accounts created, reset and deleted from the page.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startApp } from '../support/harness.mjs';
import { toast } from '../support/checks.mjs';

let app;
before(async () => { app = await startApp(); });
after(async () => { await app?.close(); });

test('create, reset and delete an operator account', async () => {
  const page = await app.open('/users/');
  const admin = page.locator('tr[data-username="admin"]');
  await admin.waitFor();
  assert.match(await admin.textContent(), /ROOT/);
  assert.equal(await admin.getByRole('button', { name: 'Delete Account' }).count(), 0);

  // Create: a sales booker, which also registers a field salesman.
  await page.getByRole('button', { name: 'Add Operator / Officer' }).click();
  const create = page.getByRole('dialog', { name: 'create-user' });
  await create.getByRole('button', { name: 'Create Operator Account' }).click();
  await create.getByText('Username and password are required.').waitFor();
  await create.locator('[name="username"]').fill('  Ali ');
  await create.locator('[name="password"]').fill('pw-1234');
  await create.locator('[name="role"]').selectOption('sales_agent');
  assert.match(await create.textContent(), /Create Invoices: Granted/);
  await create.getByRole('button', { name: 'Create Operator Account' }).click();
  assert.match(await toast(page, 'OPERATOR REGISTERED'), /User '  Ali ' registered with role 'Sales Booker'\./);
  const row = page.locator('tr[data-username="ali"]');
  await row.waitFor();
  assert.match(await row.textContent(), /SALES BOOKER/);
  assert.match(await row.textContent(), /1\/10 Privileges \(Sales Booker Scope\)/);
  const salesmen = await app.invoke('get_salesmen');
  assert.deepEqual(salesmen.value.map((s) => [s.name, s.phone, s.commission_rate]), [['Ali (Field Booker)', '0300-0000000', 1.5]]);

  // Reset: too short first, then a good one that logs in.
  await row.getByRole('button', { name: /Reset PIN/ }).click();
  const reset = page.getByRole('dialog', { name: 'reset-password' });
  assert.match(await reset.textContent(), /Reset Password \/ PIN: ali/);
  await reset.locator('[name="newPassword"]').fill('abc');
  await reset.getByRole('button', { name: 'Update Password' }).click();
  assert.match(await toast(page, 'INVALID PASSWORD'), /Password must be at least 4 characters\./);
  await reset.locator('[name="newPassword"]').fill('new-pin-9');
  await reset.getByRole('button', { name: 'Update Password' }).click();
  assert.match(await toast(page, 'PASSWORD RESET'), /Password for 'ali' updated successfully\./);
  await reset.waitFor({ state: 'detached' });
  assert.equal((await app.invoke('login', { username: 'ali', passwordPass: 'new-pin-9' })).ok, true);
  assert.equal((await app.invoke('login', { username: 'ali', passwordPass: 'pw-1234' })).ok, false);

  // Delete, after the confirm dialog.
  await row.getByRole('button', { name: 'Delete Account' }).click();
  const confirm = page.getByRole('dialog', { name: 'Delete Staff Operator Account' });
  assert.match(await confirm.textContent(),
    /Are you sure you want to remove user 'ali' \(Sales Booker\)\? They will immediately lose access to all ERP modules\./);
  await confirm.getByRole('button', { name: 'Confirm' }).click();
  assert.match(await toast(page, 'USER DELETED'), /User account 'ali' deleted\./);
  await row.waitFor({ state: 'detached' });
  assert.deepEqual((await app.invoke('get_users')).value.map((u) => u.username), ['admin']);
  assert.match(await page.getByTestId('user-count').textContent(), /^1 REGISTERED ACCOUNTS$/);
  assert.deepEqual(page.pageErrors, []);
});

test('a preset fills role and username and leaves the password empty', async () => {
  const page = await app.open('/users/');
  await page.getByRole('button', { name: 'Add Operator / Officer' }).click();
  const create = page.getByRole('dialog', { name: 'create-user' });
  await create.locator('[name="password"]').fill('typed');
  await create.getByRole('button', { name: '+ Pharmacist QA' }).click();
  assert.match(await create.locator('[name="username"]').inputValue(), /^pharma_[1-9]\d$/);
  assert.equal(await create.locator('[name="password"]').inputValue(), '');
  assert.equal(await create.locator('[name="role"]').inputValue(), 'pharmacist');
  await page.close();
});
