import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { startApp } from '../support/harness.mjs';
import { toast, value } from '../support/checks.mjs';

describe('a new installation', () => {
  let app;
  before(async () => {
    app = await startApp({ freshInstall: true });
  });
  after(async () => {
    await app?.close();
  });

  test('the first start walks from the wizard to the dashboard', async () => {
    const page = await app.open('/');
    const wizard = page.getByRole('dialog', { name: 'First-Run System Setup Wizard' });
    await wizard.waitFor();
    assert.equal(await wizard.getByText('Step 1 of 4').count(), 1);

    // No name, no way on.
    await wizard.getByRole('button', { name: 'Next Step' }).click();
    await wizard.getByRole('alert').getByText('Please enter your Distributor / Company Name to proceed.').waitFor();

    await wizard.getByPlaceholder('Distributor / Agency Name').fill('Zenith Pharma Distributors');
    await wizard.getByRole('button', { name: 'Next Step' }).click();
    await wizard.getByPlaceholder('Drug Sale License Number').fill('DSL-LHR-2026-001');
    await wizard.getByPlaceholder('Helpline / WhatsApp Number').fill('0300-1234567');
    await wizard.getByRole('button', { name: 'Next Step' }).click();
    await wizard.getByRole('button', { name: 'Next Step' }).click();
    await wizard.getByText('Step 4 of 4').waitFor();

    const reloaded = page.waitForEvent('load');
    await wizard.getByRole('button', { name: 'Complete Setup & Launch Orvanta' }).click();
    await reloaded;

    // After the reload the frame shows the company and the wizard stays closed.
    await page.getByText('Zenith Pharma Distributors').first().waitFor();
    await page.waitForLoadState('networkidle');
    assert.equal(await page.getByRole('dialog', { name: 'First-Run System Setup Wizard' }).count(), 0);
    const stored = await app.invoke('get_system_settings', {});
    assert.equal(stored.value.first_run_completed, 'true');
    assert.equal(stored.value.onboarding_completed, 'true');
    assert.equal(stored.value.owner_signature, 'SIG_VERIFIED_ON_SETUP');
    assert.equal(stored.value.company_drug_license, 'DSL-LHR-2026-001');
    assert.deepEqual(page.pageErrors, []);

    // The Help menu's event opens it again on demand.
    await page.evaluate(() => window.dispatchEvent(new CustomEvent('open-first-run-wizard')));
    await page.getByRole('dialog', { name: 'First-Run System Setup Wizard' }).waitFor();
    assert.equal(await page.getByPlaceholder('Distributor / Agency Name').inputValue(), 'Zenith Pharma Distributors');
  });
});

describe('the settings dialog', () => {
  let app;
  before(async () => {
    app = await startApp();
  });
  after(async () => {
    await app?.close();
  });

  test('theme, language and company name change the pages and survive a reload', async () => {
    const page = await app.open('/');
    await page.waitForLoadState('networkidle');
    await page.evaluate(() => window.dispatchEvent(new CustomEvent('open-settings')));
    const dialog = page.getByRole('dialog', { name: /SYSTEM CONFIGURATION/ });
    await dialog.waitFor();
    await dialog.getByPlaceholder('Distributor / Company Name').fill('Crescent Medicos');

    await dialog.getByRole('tab', { name: 'Themes & Language' }).click();
    await dialog.getByLabel('Color Theme Mode').selectOption('dark');
    assert.equal(await page.evaluate(() => document.documentElement.dataset.theme), 'dark');
    await dialog.getByLabel('System Language').selectOption('ur');
    assert.equal(await page.evaluate(() => document.documentElement.getAttribute('dir')), 'rtl');

    // The network tab shows this installation's own key, never a built-in one.
    await dialog.getByRole('tab', { name: 'Network & Multi-Terminal' }).click();
    // The key is shown once the network settings have come from the host.
    const keyCode = dialog.locator('code').first();
    await keyCode.filter({ hasText: /^NET-/ }).waitFor();
    const key = await keyCode.textContent();
    assert.match(key, /^NET-[0-9A-F]{8}-[0-9A-F]{8}-[0-9A-F]{8}$/);

    await dialog.getByRole('button', { name: 'Save Settings' }).click();
    await dialog.waitFor({ state: 'detached' });

    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => document.documentElement.dataset.theme === 'dark');
    assert.equal(await page.evaluate(() => document.documentElement.getAttribute('dir')), 'rtl');
    await page.getByText('Crescent Medicos').first().waitFor();

    const stored = await app.invoke('get_system_settings', {});
    assert.equal(stored.value.theme, 'dark');
    assert.equal(stored.value.company_name, 'Crescent Medicos');
    const network = await app.invoke('get_network_config', {});
    assert.equal(network.value.secret_token, key);
    assert.deepEqual(page.pageErrors, []);
  });

  test('demo data loads and purges from the network tab', async () => {
    const page = await app.open('/');
    await page.waitForLoadState('networkidle');
    await page.evaluate(() => window.dispatchEvent(new CustomEvent('open-settings')));
    const dialog = page.getByRole('dialog', { name: /SYSTEM CONFIGURATION/ });
    await dialog.getByRole('tab', { name: 'Network & Multi-Terminal' }).click();
    await dialog.getByRole('button', { name: 'Load Sample Data' }).click();
    await page.getByText('Sample database loaded across all modules successfully!').waitFor();
    assert.equal((await app.invoke('get_customers', {})).value.length, 10);

    page.once('dialog', (d) => d.accept());
    await dialog.getByRole('button', { name: 'Purge Sample Data' }).click();
    await page.getByText('Sample batches, vouchers, and bills purged cleanly.').waitFor();
    assert.equal((await app.invoke('get_customers', {})).value.length, 0);
  });

  test('a purge keeps a sample invoice a real return names, whole, and its toast names it', async () => {
    value(await app.invoke('load_demo_pharma_data'));
    const number = value(await app.invoke('get_invoices', {}))
      .map((i) => i.invoice_number)
      .find((n) => /^INV-\d{4}-0001$/.test(n));
    const { invoice, items } = value(await app.invoke('get_invoice_details', { invoiceQuery: number }));
    value(
      await app.invoke('create_sales_return_atomic', {
        customerName: invoice.customer_name,
        storeId: invoice.store_id,
        invoiceId: invoice.id,
        items: [{ item_id: items[0].item_id, batch_id: items[0].batch_id, quantity: 1, unit_price: 1 }],
        reason: 'Damaged',
      }),
    );

    const page = await app.open('/');
    await page.waitForLoadState('networkidle');
    await page.evaluate(() => window.dispatchEvent(new CustomEvent('open-settings')));
    const dialog = page.getByRole('dialog', { name: /SYSTEM CONFIGURATION/ });
    await dialog.getByRole('tab', { name: 'Network & Multi-Terminal' }).click();
    page.once('dialog', (d) => d.accept());
    await dialog.getByRole('button', { name: 'Purge Sample Data' }).click();
    const text = await toast(page, 'SAMPLE RECORDS KEPT');
    assert.match(text, new RegExp(`invoice ${number}`));
    assert.match(text, new RegExp(`customer ${invoice.customer_name}`));
    const kept = value(await app.invoke('get_invoice_details', { invoiceQuery: number }));
    assert.equal(kept.items.length, items.length);
    assert.equal(kept.invoice.net_amount, invoice.net_amount);
    assert.equal(value(await app.invoke('get_invoices', {})).length, 1);
    assert.deepEqual(page.pageErrors, []);
  });
});
