// The /onboarding page over a database holding the sample data: the stores it sets up are its own.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startApp } from '../support/harness.mjs';
import { value } from '../support/checks.mjs';

let app;
before(async () => { app = await startApp(); });
after(async () => { await app?.close(); });

const storeNames = async () => value(await app.invoke('get_stores')).map((s) => s.name);

test('the stores the setup creates after "Load Sample Data" survive the purge of the sample data', async () => {
  value(await app.invoke('load_demo_pharma_data'));
  const page = await app.open('/onboarding/');
  await page.getByRole('button', { name: 'Continue to Step 2' }).click();
  await page.getByRole('button', { name: 'Continue to Step 3' }).click();
  await page.locator('input[type="password"]').fill('strong-pass-77');
  await page.getByRole('button', { name: /Initialize & Launch/ }).click();
  await page.waitForURL((url) => !url.pathname.startsWith('/onboarding'));

  value(await app.invoke('purge_demo_data'));
  const names = await storeNames();
  for (const planned of ['Main Sales Warehouse', 'Quarantine & Returns Store', 'Field Team 03 Store'])
    assert.ok(names.includes(planned), `${planned} is among ${JSON.stringify(names)}`);
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});

test('at 1366 x 768 the card keeps its buttons above the hot-key bar, and typed values keep their own direction', async () => {
  const page = await app.open('/onboarding/');
  await page.setViewportSize({ width: 1366, height: 768 });
  for (const lang of ['en', 'ur']) {
    await page.evaluate((l) => localStorage.setItem('orvanta_language', l), lang);
    await page.reload();
    const next = page.getByRole('button', { name: 'Continue to Step 2' });
    await next.waitFor();
    const bar = page.locator('[class*="hotkeyBar"]');
    await bar.waitFor();
    const [button, hotkeys] = [await next.boundingBox(), await bar.boundingBox()];
    assert.ok(button.y + button.height <= hotkeys.y, `${lang}: the button ends at ${button.y + button.height}, the bar starts at ${hotkeys.y}`);
    // "12 Mall Road, Lahore" in an Urdu form reads as typed, not "Mall Road, Lahore 12".
    const bidi = await page.locator('main input').first().evaluate((el) => getComputedStyle(el).unicodeBidi);
    assert.equal(bidi, 'plaintext', lang);
  }
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});
