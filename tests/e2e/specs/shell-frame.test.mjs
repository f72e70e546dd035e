// The page frame in Chromium: the four bars on every route, languages, themes, hot keys,
// the alert bar's counters, print styles, and screenshots of the dashboard frame.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';
import { startApp } from '../support/harness.mjs';

const ARTIFACTS = resolve(dirname(fileURLToPath(import.meta.url)), '../../../build/artifacts');

let app;
before(async () => {
  app = await startApp();
});
after(async () => {
  await app?.close();
});

const VIEWPORT = { width: 1366, height: 768 };

const ROUTES = [
  '/',
  '/invoices/',
  '/inventory/',
  '/purchases/',
  '/returns/',
  '/vouchers/',
  '/reports/',
  '/analytics/',
  '/audit/',
  '/coding/',
  '/users/',
  '/onboarding/',
];

const NOT_FOUND = '404 - Page Not Found';

const BARS = {
  header: 'header[class*="headerBar"]',
  sidebar: 'aside[class*="sidebar"]',
  alerts: 'aside[data-context-type="alert"]',
  hotkeys: '[class*="hotkeyBar"]',
};

async function openFrame(path) {
  const page = await app.open(path);
  await page.setViewportSize(VIEWPORT);
  await page.waitForSelector(BARS.hotkeys);
  return page;
}

async function mainText(page, expected) {
  await page.waitForFunction((t) => document.querySelector('main')?.textContent?.includes(t), expected);
  return page.locator('main').innerText();
}

// Waits until the main area shows a route's own page (whatever its content), not the not-found page.
async function routePageShown(page) {
  await page.waitForFunction(
    (nf) => {
      const text = document.querySelector('main')?.textContent ?? '';
      return text.trim() !== '' && !text.includes(nf);
    },
    NOT_FOUND,
  );
}

const rootVar = (page, name) =>
  page.evaluate((n) => getComputedStyle(document.documentElement).getPropertyValue(n).trim(), name);

// Waits until the sidebar has applied the stored settings; without the settings command the
// page root keeps no theme attribute and the classic palette shows.
async function settingsApplied(page) {
  const stored = await app.invoke('get_system_settings', {});
  if (stored.ok) {
    await page.waitForFunction((t) => document.documentElement.dataset.theme === t, stored.value.theme);
  } else {
    await page.waitForLoadState('networkidle');
    assert.equal(await page.evaluate(() => document.documentElement.getAttribute('data-theme')), null);
  }
  return stored.ok;
}

async function chooseLanguage(page, index) {
  await page.click('button[title^="Switch Language"]');
  await page.locator('[role="menuitemradio"]').nth(index).click();
}

test('every route shows its page inside the full frame', async () => {
  const pages = [...ROUTES, '/404.html', '/404/', '/_not-found/', '/no/such/route'];
  for (const path of pages) {
    const page = await openFrame(path);
    for (const [bar, selector] of Object.entries(BARS)) {
      assert.ok(await page.locator(selector).isVisible(), `${path}: ${bar}`);
    }
    if (ROUTES.includes(path)) await routePageShown(page);
    else assert.match(await mainText(page, NOT_FOUND), new RegExp(NOT_FOUND), path);
    assert.deepEqual(page.pageErrors, [], path);
    // Pages may log failures of commands not built yet; the frame must run under the policy.
    assert.deepEqual(page.consoleErrors.filter((m) => /Content Security Policy/i.test(m)), [], path);
    await page.close();
  }
});

test('in-window navigation swaps only the page; the not-found link returns home', async () => {
  const page = await openFrame('/no/such/route');
  await page.evaluate(() => {
    window.__sameDocument = true;
  });
  await page.click('text=Return to Dashboard [00]');
  await routePageShown(page);
  assert.equal(new URL(page.url()).pathname, '/');
  await page.click('a[title^="Sale Invoicing"]');
  await routePageShown(page);
  assert.equal(new URL(page.url()).pathname, '/invoices/');
  assert.equal(await page.locator('a[aria-current="page"]').getAttribute('title'), 'Sale Invoicing [01] BILLING');
  await page.click('text=Reports');
  await page.click('text=Expiry & Near-Expiry Batches');
  assert.equal(new URL(page.url()).pathname + new URL(page.url()).search, '/reports/?tab=expiry');
  assert.equal(await page.evaluate(() => window.__sameDocument), true);
  await page.close();
});

test('the language switch flips the direction and survives a reload', async () => {
  const page = await openFrame('/');
  await chooseLanguage(page, 1);
  const state = () =>
    page.evaluate(() => ({
      lang: document.documentElement.lang,
      dir: document.documentElement.dir,
      stored: localStorage.getItem('orvanta_language'),
    }));
  assert.deepEqual(await state(), { lang: 'ur', dir: 'rtl', stored: 'ur' });
  const sidebarBox = async () => page.locator(BARS.sidebar).boundingBox();
  const alertsBox = async () => page.locator(BARS.alerts).boundingBox();
  assert.ok((await sidebarBox()).x > VIEWPORT.width / 2, 'the sidebar stands at the right edge');
  assert.ok((await alertsBox()).x < VIEWPORT.width / 2, 'the alert bar stands at the left edge');
  assert.ok(await page.locator('text=الرٹس و اطلاعات').isVisible());

  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => document.documentElement.dir === 'rtl');
  assert.deepEqual(await state(), { lang: 'ur', dir: 'rtl', stored: 'ur' });
  assert.ok(await page.locator('text=ڈیش بورڈ').first().isVisible());

  await chooseLanguage(page, 0);
  assert.deepEqual(await state(), { lang: 'en', dir: 'ltr', stored: 'en' });
  await page.close();
});

test('the theme button cycles the four themes, sets their variables and saves each', async () => {
  const page = await openFrame('/');
  const settingsBuilt = await settingsApplied(page);
  assert.equal(await rootVar(page, '--bg-window'), '#eef2f6');
  const expected = [
    ['emerald', 'EMERALD EXEC', '#f0fdf4', '#059669', 'IBM Plex Mono, Cascadia Mono, monospace'],
    ['dark', 'OBSIDIAN DARK', '#090d16', '#f59e0b', 'IBM Plex Mono, Cascadia Mono, monospace'],
    ['contrast', 'MIDNIGHT CARBON', '#0d1117', '#58a6ff', 'IBM Plex Mono, monospace'],
    ['classic', 'CLASSIC AMBER', '#eef2f6', '#d97706', 'IBM Plex Mono, Cascadia Mono, Consolas, monospace'],
  ];
  for (const [theme, label, bgWindow, accent, mono] of expected) {
    // The click's own save: each theme is stored before the next click, and none is still on its way
    // when the page closes.
    const saved = settingsBuilt ? page.waitForResponse((r) => r.url().endsWith('/__invoke/save_system_settings')) : null;
    await page.click('button[title="Switch ERP Color Theme"]');
    await page.waitForFunction((t) => document.documentElement.dataset.theme === t, theme);
    assert.equal(await rootVar(page, '--bg-window'), bgWindow, theme);
    assert.equal(await rootVar(page, '--accent-primary'), accent, theme);
    assert.equal((await rootVar(page, '--font-mono')).replace(/["']/g, ''), mono, theme);
    assert.equal((await page.locator('button[title="Switch ERP Color Theme"]').innerText()).trim(), label);
    const frameBg = await page.evaluate(() => getComputedStyle(document.querySelector('#root > div')).backgroundColor);
    assert.equal(frameBg, theme === 'contrast' ? 'rgb(13, 17, 23)' : 'rgba(0, 0, 0, 0)', theme);
    if (saved) {
      const reply = await (await saved).json();
      assert.equal(reply.ok, true, `${theme}: ${reply.error}`);
      assert.equal((await app.invoke('get_system_settings', {})).value.theme, theme);
    }
  }
  // "light" has no palette of its own.
  await page.evaluate(() => document.documentElement.setAttribute('data-theme', 'light'));
  assert.equal(await rootVar(page, '--bg-window'), '#eef2f6');
  await page.close();
});

test('hot keys navigate in the window and open the help guide', async () => {
  const page = await openFrame('/');
  await page.evaluate(() => {
    window.__sameDocument = true;
    window.__opened = [];
    window.addEventListener('open-settings', () => window.__opened.push('settings'));
  });
  const where = () => {
    const u = new URL(page.url());
    return u.pathname + u.search;
  };
  for (const [key, address] of [
    ['F2', '/invoices/?action=new'],
    ['F6', '/purchases/'],
    ['F7', '/vouchers/'],
    ['F8', '/reports/?tab=ledger'],
    ['F9', '/inventory/'],
    ['F3', '/invoices/?tab=search'],
    ['F5', '/invoices/'],
  ]) {
    await page.keyboard.press(key);
    await page.waitForFunction((a) => location.pathname + location.search === a, address);
    assert.equal(where(), address, key);
    await routePageShown(page);
  }
  assert.equal(await page.evaluate(() => window.__sameDocument), true, 'no reload');

  await page.keyboard.press('F10');
  assert.deepEqual(await page.evaluate(() => window.__opened), ['settings']);

  await page.keyboard.press('F1');
  const guide = page.locator('text=ORVANTA — OPERATOR MANUAL & SYSTEM HELP GUIDE');
  await guide.waitFor();
  await page.click('text=Hotkeys [F1-F10]');
  await page.click('text=Done / Close Guide');
  assert.equal(await guide.count(), 0);
  await page.keyboard.press('F1');
  // It reopens on the tab it was closed on.
  await page.locator('text=Single-stroke function keys for high-speed POS billing:').waitFor();
  await page.click('button[aria-label="Close Guide"]');
  await page.close();
});

test('the alert bar shows the counters of the real command, or its defaults without it', async () => {
  // A product without stock counts as low stock once the summary command exists.
  await app.invoke('add_item', { name: 'Panadol 500mg', sku: 'PAN-500', unit: 'Box', basePrice: 100 });
  const summary = await app.invoke('get_alerts_summary', {});
  const page = await openFrame('/');
  const card = (label) => page.locator(`${BARS.alerts} [role="link"]`, { hasText: label });
  const value = async (label) => (await card(label).locator('div').nth(1).innerText()).trim();
  const expected = summary.ok
    ? summary.value
    : { unprinted_invoices: 0, unposted_invoices: 0, unposted_vouchers: 0, near_expiry_batches: 0, low_stock_items: 0 };
  const fmt = (n) => n.toLocaleString('en-US');
  await page.waitForFunction(
    (n) => [...document.querySelectorAll('aside[data-context-type="alert"] [role="link"]')].some((el) => el.textContent.includes(`${n} Items`)),
    fmt(expected.low_stock_items),
  );
  assert.equal(await value('Un-Printed Bills'), fmt(expected.unprinted_invoices));
  assert.equal(await value('Un-Posted Invoices'), fmt(expected.unposted_invoices));
  assert.equal(await value('Un-Posted Vouchers'), fmt(expected.unposted_vouchers));
  assert.equal(await value('Near Expiry'), `${fmt(expected.near_expiry_batches)} Batches`);
  assert.equal(await value('Low Stock SKUs'), `${fmt(expected.low_stock_items)} Items`);
  assert.equal(await card('Suspicious Accounts').count(), (expected.suspicious_entities_count ?? 0) > 0 ? 1 : 0);
  assert.match(await value('Cash In Hand'), /^Rs\. [\d,]+\.\d{2,3}$/);

  // Right-clicking the panel offers its own section.
  await page.locator(BARS.alerts).click({ button: 'right', position: { x: 100, y: 600 } });
  const menu = page.locator('[role="menu"]');
  assert.match(await menu.innerText(), /LIVE DISTRIBUTION ALERTS[\s\S]*Refresh Alert Counters/);
  await page.click('text=Refresh Alert Counters');
  assert.equal(await menu.count(), 0);
  await page.close();
});

test('print media hides the shell and prints the main area at full width', async () => {
  const page = await openFrame('/');
  await page.emulateMedia({ media: 'print' });
  for (const [bar, selector] of Object.entries(BARS)) {
    assert.equal(await page.locator(selector).isVisible(), false, bar);
  }
  const main = await page.locator('main').boundingBox();
  assert.ok(main && main.width >= VIEWPORT.width - 1, `main width ${main?.width}`);
  await page.emulateMedia({ media: 'screen' });
  assert.ok(await page.locator(BARS.header).isVisible());
  await page.close();
});

test('screenshots of the dashboard frame: classic, dark and Urdu', async () => {
  mkdirSync(ARTIFACTS, { recursive: true });
  const page = await openFrame('/');
  await settingsApplied(page);
  await page.evaluate(() => document.fonts.ready);
  await page.screenshot({ path: resolve(ARTIFACTS, 'shell-dashboard-classic.png') });

  const themeButton = 'button[title="Switch ERP Color Theme"]';
  await page.click(themeButton);
  await page.click(themeButton);
  await page.waitForFunction(() => document.documentElement.dataset.theme === 'dark');
  await page.screenshot({ path: resolve(ARTIFACTS, 'shell-dashboard-dark.png') });
  await page.click(themeButton);
  await page.click(themeButton);
  await page.waitForFunction(() => document.documentElement.dataset.theme === 'classic');
  await page.waitForLoadState('networkidle');

  await chooseLanguage(page, 1);
  await page.mouse.click(700, 400); // away from the menus
  // The language toast goes by itself; the picture is taken once no notification is shown.
  await page.waitForFunction(() => !document.querySelector('[data-toast-type]'));
  await page.evaluate(() => document.fonts.ready);
  await page.screenshot({ path: resolve(ARTIFACTS, 'shell-dashboard-urdu.png') });
  await chooseLanguage(page, 0);
  await page.close();
});
