// A code typed without pause and Enter, in the customer search and the catalogue on a generated
// database: the pick is the customer or product of the code typed. Both lists follow the typed text
// at a lower priority, and on a slow machine (the CPU throttled here) they still show the matches of
// an earlier part of the code when Enter comes: "26-05-000" shows 26-05-0001 first, "10000" SKU
// 100000. Enter picked that row, and its toast named it as chosen.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, test } from 'node:test';
import { TESTHOST, startApp } from '../support/harness.mjs';

// The CPU slowed six times: the lists then lag the typed text on any machine, the rows of the
// text before the code still on view when Enter comes.
const THROTTLE = 6;

let app;
let data;
before(async () => {
  data = mkdtempSync(join(tmpdir(), 'orvanta-typed-pick-'));
  mkdirSync(join(data, 'Orvanta'), { mode: 0o700 });
  // 200 customers coded 26-05-0001 to 26-05-0200, 2,000 items of SKU 100000 to 101999
  execFileSync(join(dirname(TESTHOST), 'orvanta-gendb'),
    ['--out', join(data, 'Orvanta', 'orvanta.db'), '--scale', '0.1', '--seed', '1', '--end', '2026-12-01'],
    { stdio: ['ignore', 'ignore', 'pipe'] });
  app = await startApp({ env: { LOCALAPPDATA: data } });
});
after(async () => {
  await app?.close();
  if (data) rmSync(data, { recursive: true, force: true });
});

// How many notifications with this title the page has shown so far (the harness records them all).
const toastCount = (page, title) =>
  page.evaluate((t) => (window.__orvantaToasts ?? []).filter((n) => n.includes(t)).length, title);

// Opens the dialog by its button, types `code` without pause and presses Enter: answers the text of
// the pick's notification.
async function typeAndPick(page, { button, dialog, box, toast }, code) {
  const seen = await toastCount(page, toast);
  await page.getByRole('button', { name: button }).click();
  const search = page.getByRole('dialog', { name: dialog }).getByLabel(box);
  await search.waitFor();
  await page.waitForFunction((label) => document.activeElement?.getAttribute('aria-label') === label, box);
  await page.keyboard.type(code);
  await page.keyboard.press('Enter');
  await page.getByRole('dialog', { name: dialog }).waitFor({ state: 'detached' });
  const text = await page.waitForFunction(
    ([t, n]) => {
      const all = (window.__orvantaToasts ?? []).filter((x) => x.includes(t));
      return all.length > n ? all[n] : false;
    },
    [toast, seen],
  );
  return text.jsonValue();
}

const CUSTOMER_SEARCH = {
  button: 'Search [F3]',
  dialog: 'Search & Select Customer Account',
  box: 'Search customers',
  toast: 'CUSTOMER SELECTED',
};
const CATALOG = {
  button: 'Catalog Lookup',
  dialog: 'Search Medicine & Product Catalog',
  box: 'Search catalog',
  toast: 'PRODUCT SELECTED',
};

// Codes none of whose beginnings shows it first, each typed over the one before: the first match of
// that one, and of every shorter part of the code, is another row.
const CASES = [
  [CUSTOMER_SEARCH, ['26-05-0003', '26-05-0027', '26-05-0108', '26-05-0009', '26-05-0152', '26-05-0036']],
  [CATALOG, ['100001', '101999', '100108', '101443', '100037', '101226']],
];

test('a code typed without pause and Enter picks the row of that code, on a slow machine too', async () => {
  const page = await app.open('/invoices/?action=new');
  await page.getByRole('combobox', { name: 'Product' }).locator('strong').waitFor({ timeout: 60000 });
  await page.getByRole('combobox', { name: 'Customer' }).locator('strong').waitFor({ timeout: 60000 });
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: THROTTLE });
  const wrong = [];
  for (const [dialog, codes] of CASES) {
    for (const code of codes) {
      const said = await typeAndPick(page, dialog, code);
      if (!said.includes(`(${code})`)) wrong.push(`${code}: ${said}`);
    }
  }
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  assert.deepEqual(wrong, [], 'every pick is the code typed');
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});
