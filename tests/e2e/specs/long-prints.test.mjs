// The print of a long list. One longer than a print takes is declined at once, whichever way the
// print is asked for, and draws no row beyond the screen's; asked while only the first rows have
// come, it waits for the rest and then is declined, never printing those rows as the book; a
// statement of a few thousand rows prints every row under its party's header, and the page comes
// back to its windowed rows after.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';
import { startApp } from '../support/harness.mjs';
import { value } from '../support/checks.mjs';

// The ceiling as the pages have it.
const CEILING = Number(
  /PRINT_CEILING_ROWS = ([\d_]+)/
    .exec(readFileSync(join(dirname(fileURLToPath(import.meta.url)), '../../../ui/src/components/listPrint.ts'), 'utf8'))[1]
    .replace(/_/g, ''),
);
const DAY_BOOK_ROWS = CEILING + 1;
const STATEMENT_ROWS = 3000;

let app;
before(async () => {
  app = await startApp();
  value(await app.invoke('get_vouchers', {}));
  // Cash receipts of this year: every one is in the day book; a second party's make its statement.
  const receipts = (party, prefix, rows) =>
    `WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${rows})
     INSERT INTO vouchers (voucher_number, voucher_type, party_name, amount, description, created_at)
     SELECT '${prefix}-' || i, 'CRV', '${party}', 100 + i % 97, 'Recovery against outstanding invoices',
            datetime('now', 'localtime', 'start of year', '+' || i || ' minutes') FROM n;`;
  app.sql(receipts('Day Book Party', 'CRV-DB', DAY_BOOK_ROWS - STATEMENT_ROWS) + receipts('Statement Party', 'CRV-ST', STATEMENT_ROWS));
});
after(async () => {
  await app?.close();
});

const enabled = (page, label) =>
  page.waitForFunction((l) => {
    const button = [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === l);
    return !!button && !button.disabled;
  }, label, { timeout: 120000 });

test('a day book longer than one print is declined at once from the button, Ctrl+P and the context menu', async () => {
  const page = await app.open('/reports/?tab=cashbook');
  await page.waitForSelector(`[data-testid="cashbook-table"][data-rows="${DAY_BOOK_ROWS}"]`, { timeout: 120000 });
  await enabled(page, 'Print Day Book');
  // The most rows the table held in the document from here on, and every print the engine began.
  await page.evaluate(() => {
    const table = document.querySelector('[data-testid="cashbook-table"]');
    const count = () => table.querySelectorAll('tbody tr').length;
    window.__mostRows = count();
    new MutationObserver(() => (window.__mostRows = Math.max(window.__mostRows, count()))).observe(table, {
      childList: true,
      subtree: true,
    });
    window.__prints = 0;
    addEventListener('beforeprint', () => {
      window.__mostRows = Math.max(window.__mostRows, count());
      window.__prints += 1;
    });
  });
  const declines = () => page.evaluate(() => window.__orvantaToasts.filter((t) => t.startsWith('TOO LONG TO PRINT')));
  const asks = [
    ['the Print Day Book button', () => page.getByRole('button', { name: 'Print Day Book' }).click()],
    ['Ctrl+P', () => page.keyboard.press('Control+p')],
    [
      "the context menu's Print Screen",
      async () => {
        await page.locator('h1').click({ button: 'right' });
        await page.getByRole('menuitem', { name: /Print Screen/ }).click();
      },
    ],
  ];
  for (const [n, [how, ask]] of asks.entries()) {
    await ask();
    await page.waitForFunction((want) => window.__orvantaToasts.filter((t) => t.startsWith('TOO LONG TO PRINT')).length > want, n, {
      timeout: 120000,
    });
    assert.match(
      (await declines())[n],
      new RegExp(
        `^TOO LONG TO PRINTThis list holds ${DAY_BOOK_ROWS.toLocaleString('en-US')} rows, about [\\d,]+ printed pages: ` +
          `more than one print takes \\(${CEILING.toLocaleString('en-US')} rows at most\\), so nothing was printed\\. ` +
          '"Export Day Book CSV" saves every row\\.$',
      ),
      how,
    );
    const seen = await page.evaluate(() => ({
      most: window.__mostRows,
      prints: window.__prints,
      printBody: !!document.querySelector('tbody[data-print-rows]'),
    }));
    assert.ok(seen.most < 200, `${how}: the table held ${seen.most} rows`);
    assert.deepEqual({ prints: seen.prints, printBody: seen.printBody }, { prints: 0, printBody: false }, how);
  }
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});

test("Ctrl+P on the day book's first visit, before its rest has come, prints no part of it", async () => {
  // The rest of the book (its read without a limit) is held until Ctrl+P has been pressed.
  let release;
  const held = new Promise((r) => (release = r));
  let restAsked;
  const asked = new Promise((r) => (restAsked = r));
  const route = '**/__invoke/get_cash_book';
  await app.context.route(route, async (r) => {
    if (JSON.parse(r.request().postData() ?? '{}').limit === undefined) {
      restAsked();
      await held;
    }
    // A page closed meanwhile (a failed step) has no read left to answer.
    await r.continue().catch(() => {});
  });
  let page;
  try {
    page = await app.open('/reports/?tab=cashbook');
    await page.waitForSelector('[data-testid="cashbook-table"][data-rows="100"]', { timeout: 120000 });
    await asked;
    await page.evaluate(() => {
      window.__prints = 0;
      addEventListener('beforeprint', () => (window.__prints += 1));
    });
    await page.keyboard.press('Control+p');
    // The print's notice, or a print of the first rows.
    const first = await page.waitForFunction(
      () => window.__prints > 0 || document.querySelector('[data-testid="print-notice"]')?.textContent,
      null,
      { timeout: 120000 },
    );
    const said = String(await first.jsonValue());
    assert.equal(await page.evaluate(() => window.__prints), 0, 'nothing is printed while the rest is held');
    assert.match(said, /^Export and print wait until the whole day book has been read\. /);

    release();
    await page.waitForFunction(() => window.__orvantaToasts.some((t) => t.startsWith('TOO LONG TO PRINT')), null, {
      timeout: 120000,
    });
    assert.deepEqual(
      await page.evaluate(() => ({
        rows: document.querySelector('[data-testid="cashbook-table"]').getAttribute('data-rows'),
        prints: window.__prints,
        notice: !!document.querySelector('[data-testid="print-notice"]'),
        declined: window.__orvantaToasts.filter((t) => t.startsWith('TOO LONG TO PRINT')).length,
      })),
      { rows: String(DAY_BOOK_ROWS), prints: 0, notice: false, declined: 1 },
    );
    assert.deepEqual(page.pageErrors, []);
  } finally {
    release();
    await page?.close();
    await app.context.unroute(route);
  }
});

test('a statement of a few thousand rows prints every row under the party it names, then the page is as before', async () => {
  const page = await app.open(`/reports/?tab=ledger&party=${encodeURIComponent('Statement Party')}`);
  await page.waitForSelector(`[data-testid="ledger-table"][data-rows="${STATEMENT_ROWS}"]`, { timeout: 120000 });
  await enabled(page, 'Print Statement');
  const refs = value(await app.invoke('get_party_ledger', { partyName: 'Statement Party' })).map((r) => r.ref_no);
  await page.emulateMedia({ media: 'print' });
  // What the engine prints, read as it begins to (the app's own beforeprint handler has run).
  await page.evaluate(() => {
    addEventListener('beforeprint', () => {
      const shown = (el) => getComputedStyle(el).display !== 'none' && el.getClientRects().length > 0;
      const table = document.querySelector('[data-testid="ledger-table"]');
      window.__printed = {
        refs: [...table.querySelectorAll('tbody tr')].filter(shown).map((r) => r.cells[2].textContent),
        header: [...document.querySelectorAll('[class*="printOnlyHeader"]')].filter(shown).map((h) => h.innerText.replace(/\s+/g, ' ')),
        footer: [...document.querySelectorAll('[class*="printOnlyFooter"]')].filter(shown).map((f) => f.textContent),
        notice: document.querySelector('[data-testid="print-notice"]')?.textContent ?? null,
      };
    });
  });
  // The button is hidden in print: clicked as the clerk's click reaches it.
  await page.evaluate(() => [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Print Statement').click());
  const printed = await (await page.waitForFunction(() => window.__printed, null, { timeout: 120000 })).jsonValue();
  assert.deepEqual(printed.refs, refs);
  assert.equal(printed.header.length, 1);
  assert.match(printed.header[0], /Account \/ Party: Statement Party Total Records: 3000 Transactions Closing Balance: /);
  assert.equal(printed.footer.length, 1);
  assert.match(printed.footer[0], /This is a computer-generated official account ledger statement from Orvanta\./);
  assert.match(printed.notice, /^Printing 3,000 rows: /);
  // Back to the windowed rows once the print has returned (the screen lays the list out again first).
  await page.emulateMedia({ media: 'screen' });
  await page.waitForFunction(() => document.querySelectorAll('[data-testid="ledger-table"] tbody tr').length < 200, null, {
    timeout: 120000,
  });
  assert.deepEqual(
    await page.evaluate(() => ({
      printBody: !!document.querySelector('tbody[data-print-rows]'),
      notice: !!document.querySelector('[data-testid="print-notice"]'),
    })),
    { printBody: false, notice: false },
  );
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});
