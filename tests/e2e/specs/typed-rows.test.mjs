// A row's button clicked at once after a code is typed over the last search, on a generated
// database: it acts only on a row among the matches of the text in the box. The lists follow the
// typed text at a lower priority, and on a slow machine (the CPU throttled here) they still show the
// rows of an earlier text when the click comes: the posting toggle, or a delete once confirmed, then
// went to the namesake on view ("U-1" for "U-2"). A click once the list has caught up acts on the row
// of the code typed. The party ledger reads its rows per party once typing pauses: its first row
// right-clicked at once after another party is typed, and the menu's posting toggle chosen, acts on
// no document of the party before. The commands are held here: their calls are recorded and answered
// with a failure, so nothing is changed.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, test } from 'node:test';
import { SQL_TOOL, TESTHOST, startApp } from '../support/harness.mjs';
import { value } from '../support/checks.mjs';

// The CPU slowed six times: the lists then lag the typed text on any machine.
const THROTTLE = 6;
const NAMESAKE = 'نیو لائف میڈیکل اسٹور';

let app;
let data;
before(async () => {
  data = mkdtempSync(join(tmpdir(), 'orvanta-typed-rows-'));
  mkdirSync(join(data, 'Orvanta'), { mode: 0o700 });
  // 200 customers, 2,000 items, 3,000 purchases, 20,000 vouchers
  const file = join(data, 'Orvanta', 'orvanta.db');
  execFileSync(join(dirname(TESTHOST), 'orvanta-gendb'),
    ['--out', file, '--scale', '0.1', '--seed', '1', '--end', '2026-12-01'],
    { stdio: ['ignore', 'ignore', 'pipe'] });
  // Pairs of one name, only their codes apart; each list shows the "-1" of a pair before its "-2",
  // under every beginning of the "-2" code. The vouchers and purchases list newest first: their "-1"
  // is stored last.
  execFileSync(SQL_TOOL, [file, `
    INSERT INTO vouchers (voucher_number, voucher_type, party_name, amount) VALUES
      ('CRV-T-2', 'CRV', 'Twin Traders', 100), ('CRV-T-1', 'CRV', 'Twin Traders', 100);
    INSERT INTO purchases (purchase_number, supplier_id, store_id, total_amount) VALUES
      ('PO-T-2', 1, 1, 100), ('PO-T-1', 1, 1, 100);`], { stdio: ['ignore', 'ignore', 'pipe'] });
  app = await startApp({ env: { LOCALAPPDATA: data } });
  for (const code of ['U-1', 'U-2']) value(await app.invoke('add_customer', { name: NAMESAKE, code }));
  for (const sku of ['TW-1', 'TW-2'])
    value(await app.invoke('add_item', { name: 'Twin Tab 10mg', sku, unit: 'TAB', basePrice: 10 }));
});
after(async () => {
  await app?.close();
  if (data) rmSync(data, { recursive: true, force: true });
});

const idOf = async (command, key, code) => value(await app.invoke(command)).find((r) => r[key] === code).id;

/**
 * Two parties whose ledgers open on a sale invoice (newest first), with that invoice's number (the
 * ledger row's marker) and id.
 */
async function ledgerParties() {
  const found = [];
  for (const { name } of value(await app.invoke('get_customers'))) {
    const [top] = value(await app.invoke('get_party_ledger', { partyName: name }));
    if (top?.type !== 'SALE_INVOICE') continue;
    const { invoice } = value(await app.invoke('get_invoice_details', { invoiceQuery: top.ref_no }));
    found.push({ name, ref: top.ref_no, id: invoice.id });
    if (found.length === 2) return found;
  }
  throw new Error('no two parties whose ledgers open on a sale invoice');
}

// [list, address, its tab, search box, table, the row's button (or the entry of its menu), command
//  held, its id argument, confirm dialog, the text searched first, the text typed over it, the row's
//  id, what the confirm names, the marker of the list's first row under a text (none: the text)]
const cases = ([before, after]) => [
  ['vouchers posting toggle', '/vouchers/', null, 'input[name="voucherSearch"]', 'voucher-table', '[data-testid="posting-toggle"]',
    'toggle_voucher_posting', 'voucherId', null, 'CRV-T-1', 'CRV-T-2', () => idOf('get_vouchers', 'voucher_number', 'CRV-T-2'), null, null],
  ['coding customer Delete', '/coding/?tab=customers', null, 'input[name="listSearch"]', 'customers-table', 'button[aria-label="Delete"]',
    'delete_customer', 'id', 'Delete Customer Account', 'U-1', 'U-2', () => idOf('get_customers', 'code', 'U-2'), `U-2 — ${NAMESAKE}`, null],
  ['coding product Delete', '/coding/?tab=products', null, 'input[name="listSearch"]', 'products-table', 'button[aria-label="Delete"]',
    'delete_item', 'id', 'Delete Product SKU', 'TW-1', 'TW-2', () => idOf('get_items', 'sku', 'TW-2'), 'TW-2 — Twin Tab 10mg', null],
  ['Inward Register Delete', '/purchases/', 'Inward Register', 'input[name="registerSearch"]', 'purchase-register', 'button:has-text("Delete")',
    'delete_purchase', 'id', 'Delete Purchase Order', 'PO-T-1', 'PO-T-2', () => idOf('get_purchases', 'purchase_number', 'PO-T-2'), 'PO-T-2', null],
  ['party ledger menu posting toggle', `/reports/?tab=ledger&party=${encodeURIComponent(before.name)}`, null, '[data-testid="party-search"]', 'ledger-table',
    { menu: 'Toggle Post / Un-Post State' }, 'toggle_invoice_posting', 'invoiceId', null, before.name, after.name, () => after.id, null,
    (party) => [before, after].find((p) => p.name === party).ref],
];

// Waits until the list on view starts with the row marked `head` (under no earlier text it does), the
// whole list read and nothing left for its print to wait for.
const caughtUp = (page, table, head) =>
  page.waitForFunction(
    ([id, want]) =>
      !document.querySelector('[data-testid="loading-rest"], [data-testid="print-wait"]') &&
      document.querySelector(`[data-testid="${id}"] tbody tr[data-context-id]`)?.getAttribute('data-context-id') === want,
    [table, head],
    { timeout: 60000 },
  );

/**
 * Chooses `entry` in the row menu once it knows the record it acts on; where the right click opened
 * no menu with it (`opened` false), nothing.
 */
async function chooseInMenu(page, entry, opened) {
  const item = page.locator('[role="menuitem"]').filter({ hasText: new RegExp(`^${entry}$`) });
  if (!opened && (await item.count()) === 0) return;
  await item.and(page.locator(':not([aria-disabled])')).click();
}

test("a row's button clicked at once after a code typed over the last search acts only on that code's row", { timeout: 300000 }, async () => {
  const wrong = [];
  for (const [list, path, tab, box, table, button, command, idArg, confirm, first, typed, rowId, named, headOf] of cases(
    await ledgerParties(),
  )) {
    const want = await rowId();
    const head = headOf ?? ((text) => text);
    const menu = button.menu;
    const page = await app.open(path);
    if (tab) await page.getByRole('tab', { name: tab }).click();
    // Every call of the command is recorded and refused; the test waits for the calls it expects.
    const sent = [];
    let heard = () => {};
    await page.route(`**/__invoke/${command}`, (route) => {
      sent.push(JSON.parse(route.request().postData() ?? '{}')[idArg]);
      heard();
      return route.fulfill({ contentType: 'application/json', body: JSON.stringify({ ok: false, error: 'held by the test' }) });
    });
    const calls = async (n) => {
      while (sent.length < n) await new Promise((r) => (heard = r));
    };
    const search = page.locator(box);
    await search.fill(first);
    await caughtUp(page, table, head(first));

    // The text typed over the last one without pause, and the first row's button clicked at once (or
    // the row right-clicked at once, and its menu's entry chosen).
    const firstRow = page.locator(`[data-testid="${table}"] tbody tr[data-context-id]`).first();
    const at = await (menu ? firstRow.locator('td').nth(1) : firstRow.locator(button)).boundingBox();
    await search.focus();
    await page.keyboard.press('Control+A');
    const cdp = await page.context().newCDPSession(page);
    // The ledger's rows lag the typed party by its pause after typing on any machine.
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: menu ? 1 : THROTTLE });
    // The ledger's party in one input: a pause between keys as long as its own would read a part of it.
    if (menu) await page.keyboard.insertText(typed.slice(0, -1));
    else await page.keyboard.type(typed.slice(0, -1));
    // The last key and the click sent together, as fast hands do.
    const [x, y] = [at.x + at.width / 2, at.y + at.height / 2];
    const key = typed.at(-1);
    const mouse = menu ? 'right' : 'left';
    await Promise.all([
      cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key, text: key, unmodifiedText: key }),
      cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key }),
      cdp.send('Input.dispatchMouseEvent', { type: 'mousePressed', x, y, button: mouse, clickCount: 1 }),
      cdp.send('Input.dispatchMouseEvent', { type: 'mouseReleased', x, y, button: mouse, clickCount: 1 }),
    ]);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    if (menu) await chooseInMenu(page, menu, false);
    await caughtUp(page, table, head(typed));
    // A confirm the quick click opened is answered as a clerk would: it sends the row it asked for.
    const dialog = confirm ? page.getByRole('dialog', { name: confirm }) : null;
    if (dialog && (await dialog.count()) > 0) {
      await dialog.getByRole('button', { name: 'Confirm' }).click();
      await calls(1);
    }
    const quick = sent.length;

    // Once caught up, the first row's button (or menu) acts on the row of the text typed.
    const caught = page.locator(`[data-testid="${table}"] tbody tr[data-context-id="${head(typed)}"]`).first();
    if (menu) {
      await caught.locator('td').nth(1).click({ button: 'right' });
      await chooseInMenu(page, menu, true);
    } else await caught.locator(button).click();
    if (dialog) {
      await dialog.waitFor();
      const text = await dialog.textContent();
      if (!text.includes(named)) wrong.push(`${list}: the confirm reads ${JSON.stringify(text)}`);
      await dialog.getByRole('button', { name: 'Confirm' }).click();
    }
    await calls(quick + 1);
    for (const id of sent) if (id !== want) wrong.push(`${list}: ${idArg} ${id} was sent, not ${typed}'s ${want}`);
    assert.deepEqual(page.pageErrors, [], list);
    await page.close();
  }
  assert.deepEqual(wrong, [], 'every click acts on the row of the text typed, or on none');
});
