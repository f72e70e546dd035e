// In Urdu the pages run right to left, and the English texts inside them keep their own order: a
// sentence ends with its full stop at its end, a figure stays before its words, a date before its
// time, a bracketed total keeps its brackets around it. The printed invoice stays a left-to-right form.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startApp } from '../support/harness.mjs';
import { characterBoxes } from '../support/checks.mjs';

let app;
before(async () => {
  app = await startApp();
  const loaded = await app.invoke('load_demo_pharma_data');
  assert.equal(loaded.ok, true, JSON.stringify(loaded));
});
after(async () => { await app?.close(); });

// Opens `path` in Urdu; `then` (a window event to send, or a selector to click) opens a dialog or menu.
async function openInUrdu(path, then) {
  const page = await app.context.newPage();
  page.pageErrors = [];
  page.on('pageerror', (e) => page.pageErrors.push(String(e)));
  await page.setViewportSize({ width: 1366, height: 768 });
  await page.addInitScript(() => localStorage.setItem('orvanta_language', 'ur'));
  await page.goto(app.url + path, { waitUntil: 'load' });
  await page.waitForFunction(() => document.documentElement.dir === 'rtl' && document.querySelector('main, [data-page]'));
  await page.waitForTimeout(800);
  if (then?.event) await page.evaluate((e) => window.dispatchEvent(new CustomEvent(e)), then.event);
  if (then?.rightClick) await page.locator(then.rightClick).first().click({ button: 'right' });
  if (then?.click) await page.locator(then.click).first().click();
  if (then) await page.waitForTimeout(500);
  return page;
}

// Whether the visible characters of `text` run left to right on each of their lines (a wrapped
// sentence starts again at the line's left), inside the smallest element under `selector` whose text
// holds it; null when no such element is found.
async function readsLeftToRight(page, selector, text) {
  const boxes = await characterBoxes(page, selector, text, { innermost: true });
  if (boxes === null) return null;
  return boxes.every((b, i) => {
    if (i === 0) return true;
    const a = boxes[i - 1];
    return Math.abs(a.top - b.top) > a.height / 2 || b.left >= a.left - 0.5;
  });
}

// Runs in the page: every element whose text is English (Latin letters or figures, no Urdu) and whose
// parts stand in one line of inline content, with its characters out of left-to-right order.
function reorderedEnglishInPage() {
  const LATIN = /[A-Za-z0-9]/;
  const URDU = /[\u0600-\u06FF]/;
  const inline = (e) => getComputedStyle(e).display === 'inline';
  const found = [];
  for (const el of document.querySelectorAll('body *')) {
    const text = el.textContent;
    if (!LATIN.test(text) || URDU.test(text) || el.closest('svg, script, style, select')) continue;
    if (el.getClientRects().length === 0 || ![...el.children].every(inline)) continue;
    const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
    const boxes = [];
    while (walker.nextNode()) {
      const n = walker.currentNode;
      for (let i = 0; i < n.data.length; i++) {
        if (/\s/.test(n.data[i])) continue;
        const r = document.createRange();
        r.setStart(n, i);
        r.setEnd(n, i + 1);
        const b = r.getBoundingClientRect();
        if (b.width > 0) boxes.push(b);
      }
    }
    const inOrder = boxes.every((b, i) => {
      if (i === 0) return true;
      const a = boxes[i - 1];
      return Math.abs(a.top - b.top) > a.height / 2 || b.left >= a.left - 0.5;
    });
    if (!inOrder) found.push(text.trim().slice(0, 80));
  }
  return [...new Set(found)];
}

test('English runs inside Urdu pages keep their order', async () => {
  const cases = [
    ['/invoices/', undefined, 'button', '18% GST Only'],
    ['/invoices/', undefined, 'span', '[01] INVOICING'],
    ['/invoices/', undefined, 'div', 'Pakistani Statutory Tax & FBR Engine Alt+T (Toggle Auto Tax) · Alt+Z (Zero-Rated)'],
    ['/invoices/', undefined, 'td', 'No line items in billing batch yet. Use quick row adder above.'],
    ['/', undefined, 'td', '17-Aug-2026 04:10 PM'],
    ['/', undefined, 'div', 'Low Stock Items: 0 SKUs'],
    ['/reports/', undefined, 'span, bdi', '[Closing Balance: Rs. 68,000.00 DR]'],
    ['/users/', undefined, 'div, p', 'Full control of every module: operators, company settings, invoices, stock, returns, reports and the audit vault.'],
    ['/audit/', undefined, 'div, p', 'exceeding PKR 500,000 as mandated by SECP and FBR Currency Transaction Regulations.'],
    ['/', undefined, 'span', 'PAK ERP SHORTCUTS:'],
    ['/', { event: 'open-help' }, 'li', 'F2 / F5: Opens the sale invoicing workspace from any screen.'],
    ['/inventory/', { rightClick: 'tbody tr[data-context-type]' }, '[role=menu] *', '(F6)'],
  ];
  const failures = [];
  for (const [path, then, selector, text] of cases) {
    const page = await openInUrdu(path, then);
    const inOrder = await readsLeftToRight(page, selector, text);
    if (inOrder !== true) failures.push(`${path}: "${text}" ${inOrder === null ? 'not found' : 'reads out of order'}`);
    assert.deepEqual(page.pageErrors, [], path);
    await page.close();
  }
  assert.deepEqual(failures, []);
});

test('no English text on a page, its tabs or the shell dialogs reads out of order in Urdu', async () => {
  const views = [
    ['/'], ['/invoices/'], ['/inventory/'], ['/coding/'], ['/purchases/'], ['/returns/'], ['/vouchers/'],
    ['/reports/'], ['/analytics/'], ['/audit/'], ['/users/'], ['/onboarding/'],
    ['/', { event: 'open-help' }], ['/', { event: 'open-settings' }],
  ];
  const found = [];
  for (const [path, then] of views) {
    const page = await openInUrdu(path, then);
    const scope = then ? '[role=dialog]' : '[data-page], main';
    const tabs = page.locator(`${scope} [role=tab], ${scope} [data-tab]`);
    const count = await tabs.count();
    for (let i = 0; i <= count; i++) {
      if (i > 0) {
        await tabs.nth(i - 1).click({ timeout: 2000 }).catch(() => {});
        await page.waitForTimeout(400);
      }
      for (const text of await page.evaluate(reorderedEnglishInPage)) found.push(`${path}${then ? ` (${then.event})` : ''}: ${text}`);
    }
    assert.deepEqual(page.pageErrors, [], path);
    await page.close();
  }
  assert.deepEqual([...new Set(found)], []);
});

test('the printed invoice is a left-to-right form whose Urdu notice is drawn by the pages\' Urdu face', async () => {
  const page = await openInUrdu('/invoices/?tab=search', { rightClick: 'tbody tr[data-context-type]' });
  await page.getByText('ڈپلیکیٹ کیش میمو پرنٹ کریں').click();
  await page.locator('#invoice-print-area [data-layout]').waitFor();
  const paper = await page.evaluate(async () => {
    const area = document.getElementById('invoice-print-area');
    const notice = [...area.querySelectorAll('[dir=rtl]')].find((e) => /[\u0600-\u06FF]/.test(e.textContent));
    const label = [...area.querySelectorAll('[class*=paperLabel]')].find((e) => e.textContent.trim() === 'Inv. #:');
    const value = document.createRange();
    if (label?.nextSibling) value.selectNodeContents(label.nextSibling);
    const family = getComputedStyle(area.firstElementChild).fontFamily;
    await document.fonts.ready;
    // The face drawing the notice: the bundled faces that hold its letters, as the page loaded them.
    const faces = [...document.fonts].filter((f) => f.status === 'loaded' && /U\+0*600-0*6FF/i.test(f.unicodeRange)).map((f) => f.family.replace(/"/g, ''));
    return {
      direction: getComputedStyle(area).direction,
      noticeDirection: notice && getComputedStyle(notice).direction,
      labelLeftOfValue: label?.nextSibling ? label.getBoundingClientRect().right <= value.getBoundingClientRect().left + 1 : null,
      family,
      faces,
    };
  });
  assert.equal(paper.direction, 'ltr');
  assert.equal(paper.noticeDirection, 'rtl');
  assert.equal(paper.labelLeftOfValue, true);
  // Urdu letters come first from the Urdu face, everything else from Arial.
  assert.match(paper.family, /^"?(Orvanta Urdu|Vazirmatn)"?, Arial/);
  assert.ok(paper.faces.some((f) => f === 'Orvanta Urdu' || f === 'Vazirmatn'), JSON.stringify(paper.faces));
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});
