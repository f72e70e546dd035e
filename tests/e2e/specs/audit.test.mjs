// The /audit page in Chromium against the real commands: tabs from the query,
// vault filters, and the two regulatory exports.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, test } from 'node:test';
import { startApp } from '../support/harness.mjs';

let app;
let standIns = {};

// Vault rows written with plain SQL: no command writes them yet except the
// dummy lock, which needs a sale.
function seedVault() {
  const row = (ref, type, party, amount, level, score, codes) =>
    `('${ref}', '${type}', '${party}', ${amount}, '${level}', ${score}, '${codes}', 'narrative of ${ref}', 'ADMIN', ` +
    `10, 1, 9, 3, 1, 2026, 0, 1, '${'A'.repeat(64)}')`;
  const sql =
    'INSERT INTO aml_audit_vault (reference_no, entity_type, party_name, amount, risk_level, risk_score, ' +
    'violation_codes, reason_narrative, operator_username, hour, day, week, month, quarter, year, ' +
    'is_reported_ctr, is_reported_str, integrity_hash) VALUES ' +
    [
      row('SOB-E2E-1', 'INVOICE', 'City Pharmacy', 550000, 'HIGH', 45, 'CTR_HIGH_CASH_THRESHOLD'),
      row('CRV-E2E-2', 'VOUCHER', 'Shah "Best", Medico', 600000, 'CRITICAL', 70, 'CTR_HIGH_CASH_THRESHOLD,OFF_HOURS_MIDNIGHT_TRADE'),
      row('SOB-E2E-3', 'INVOICE', 'Karachi Traders', 395000, 'MEDIUM', 35, 'SUSPECTED_SMURFING_STRUCTURING'),
    ].join(', ') + ';';
  app.sql(sql);
}

before(async () => {
  app = await startApp();
  seedVault();
  // The page reads dummy invoices and temporal analytics beside the vault and
  // shows nothing when any read fails. Until those commands exist, empty
  // stand-ins answer for them so the vault itself can be exercised.
  if (!(await app.invoke('get_dummy_invoices', {})).ok) standIns.get_dummy_invoices = [];
  if (!(await app.invoke('get_temporal_analytics', { dimension: 'HOUR' })).ok)
    standIns.get_temporal_analytics = { peak_hour: 'N/A', peak_day: 'N/A', peak_quarter: 'N/A', total_period_revenue: 0, time_series: [] };
});
after(async () => { await app?.close(); });

async function openAudit(query) {
  const page = await app.open('/audit/' + query);
  for (const [cmd, value] of Object.entries(standIns))
    await page.route(`**/__invoke/${cmd}`, (route) => route.fulfill({ contentType: 'application/json', body: JSON.stringify({ ok: true, value }) }));
  if (Object.keys(standIns).length) await page.reload({ waitUntil: 'load' });
  return page;
}

const shownRefs = (page) => page.$$eval('tr[data-ref]', (rows) => rows.map((r) => r.getAttribute('data-ref')));

test('each tab opens from its query key', async () => {
  for (const [query, panel] of [
    ['', 'dashboard'],
    ['?tab=records', 'records'],
    ['?tab=dummy_vault', 'dummy_vault'],
    ['?tab=dummy', 'dummy_vault'],
    ['?filter=dummy', 'dummy_vault'],
    ['?tab=temporal', 'temporal'],
    ['?tab=regulatory', 'regulatory'],
    ['?tab=anti_corruption', 'anti_corruption'],
    ['?tab=corruption', 'anti_corruption'],
  ]) {
    const page = await openAudit(query);
    await page.waitForSelector(`[data-panel="${panel}"]`);
    assert.equal(await page.getAttribute('[role="tab"][aria-selected="true"]', 'data-tab'), panel, query);
    assert.deepEqual(page.pageErrors, [], query);
    await page.close();
  }
});

test('the vault lists newest first and filters by level and type', async () => {
  const page = await openAudit('?tab=records');
  await page.waitForSelector('tr[data-ref]');
  assert.deepEqual(await shownRefs(page), ['SOB-E2E-3', 'CRV-E2E-2', 'SOB-E2E-1']);
  assert.ok(await page.isVisible('text=Audited Records (3)'));

  await page.selectOption('select[data-filter="risk"]', 'HIGH');
  await page.waitForFunction(() => document.querySelectorAll('tr[data-ref]').length === 1);
  assert.deepEqual(await shownRefs(page), ['SOB-E2E-1']);

  await page.selectOption('select[data-filter="risk"]', 'ALL');
  await page.selectOption('select[data-filter="type"]', 'VOUCHER');
  await page.waitForFunction(() => [...document.querySelectorAll('tr[data-ref]')].map((r) => r.dataset.ref).join() === 'CRV-E2E-2');

  await page.selectOption('select[data-filter="risk"]', 'LOW');
  await page.waitForSelector('text=No audited AML violations found matching criteria.');

  await page.selectOption('select[data-filter="risk"]', 'ALL');
  await page.selectOption('select[data-filter="type"]', 'ALL');
  await page.waitForFunction(() => document.querySelectorAll('tr[data-ref]').length === 3);
  await page.fill('input[type="search"]', '  KARACHI ');
  assert.deepEqual(await shownRefs(page), ['SOB-E2E-3']);
  await page.click('tr[data-ref="SOB-E2E-3"]');
  assert.ok(await page.isVisible('text=AML Violation Forensic Inspection: SOB-E2E-3'));
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});

test('the address search fills the record search, also from the invoice menu on this page', async () => {
  const page = await openAudit('?tab=records&search=CRV-E2E-2');
  await page.waitForFunction(() => document.querySelectorAll('tr[data-ref]').length === 1);
  assert.equal(await page.inputValue('input[type="search"]'), 'CRV-E2E-2');
  assert.deepEqual(await shownRefs(page), ['CRV-E2E-2']);

  await page.fill('input[type="search"]', '');
  await page.locator('tr[data-ref="SOB-E2E-1"] td').first().click({ button: 'right' });
  await page.getByRole('menuitem', { name: 'AML Forensic Inspection & Hash' }).click();
  await page.waitForFunction(() => document.querySelector('input[type="search"]').value === 'SOB-E2E-1');
  assert.deepEqual(await shownRefs(page), ['SOB-E2E-1']);
  assert.equal(new URL(page.url()).search, '?tab=records&search=SOB-E2E-1');
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});

test('both regulatory reports export the vault as dated CSV files', async () => {
  const page = await openAudit('?tab=regulatory');
  await page.waitForSelector('[data-panel="regulatory"]');
  const today = new Date().toISOString().slice(0, 10);
  for (const type of ['CTR', 'STR']) {
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.click(`text=Export ${type} Report (CSV)`),
    ]);
    assert.equal(download.suggestedFilename(), `AML_${type}_Report_${today}.csv`);
    const text = readFileSync(await download.path(), 'utf8');
    const lines = text.split('\n');
    assert.equal(lines[0], '-'.repeat(100));
    assert.equal(lines[1], `PAKISTAN ORVANTA \u2014 AML & REGULATORY FORENSICS AUDIT REPORT (${type})`);
    assert.equal(lines[6], 'Ref_No,Type,Party_Name,Amount,Risk_Level,Score,Violation_Flags,Operator,Timestamp,SHA256_Hash');
    assert.match(lines[7], /^"SOB-E2E-3","INVOICE","Karachi Traders",395000\.00,"MEDIUM",35\.0,"SUSPECTED_SMURFING_STRUCTURING","ADMIN","[0-9: -]{19}","A{64}"$/);
    assert.match(lines[8], /^"CRV-E2E-2","VOUCHER","Shah ""Best"", Medico",600000\.00,"CRITICAL",70\.0,"CTR_HIGH_CASH_THRESHOLD,OFF_HOURS_MIDNIGHT_TRADE",/);
    assert.equal(lines.length, 11); // three rows and the final line feed
    await page.waitForSelector(`text=Successfully exported official ${type} compliance report.`);
  }
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});
