// The served pages in Chromium: routes, fallbacks, headers and the bridge.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startApp } from '../support/harness.mjs';

let app;
before(async () => { app = await startApp(); });
after(async () => { await app?.close(); });

const cspRefusals = (page) => page.consoleErrors.filter((m) => /Content Security Policy/i.test(m));

async function fetchText(path) {
  const r = await fetch(app.url + path);
  return { status: r.status, type: r.headers.get('content-type'), csp: r.headers.get('content-security-policy'), text: await r.text() };
}

test('the root and a route page load under their policy with every script allowed', async () => {
  for (const [path, file] of [['/', '/index.html'], ['/invoices/', '/invoices/index.html']]) {
    const page = await app.open(path);
    const response = page.lastResponse;
    assert.equal(response.status(), 200, path);
    assert.match(response.headers()['content-type'], /^text\/html/, path);
    const csp = response.headers()['content-security-policy'];
    assert.match(csp, /(^|; )script-src 'self' 'unsafe-inline'( 'sha256-[A-Za-z0-9+/=]+')*(;|$)/, path);
    assert.deepEqual(cspRefusals(page), [], path);
    assert.deepEqual(page.pageErrors, [], path);
    // "/invoices/" is the same document as "/invoices/index.html" (or, before the
    // pages exist, the dashboard that stands in for it).
    assert.equal(await response.text(), (await fetchText(file === '/index.html' ? '/' : '/invoices')).text, path);
    await page.close();
  }
});

test('an unknown path is answered with the dashboard page', async () => {
  const page = await app.open('/nothing-here/at-all');
  assert.equal(page.lastResponse.status(), 200);
  const root = await fetchText('/');
  assert.equal(await page.lastResponse.text(), root.text);
  assert.equal(page.lastResponse.headers()['content-security-policy'], root.csp);
  assert.match(app.host.log(), /Asset `nothing-here\/at-all` not found; fallback to index\.html/);
  await page.close();
});

test('non-page files carry no policy header', async () => {
  const root = await fetchText('/');
  const script = root.text.match(/<script[^>]*\ssrc="([^"]+\.js)"/);
  if (script) {
    const js = await fetchText(script[1]);
    assert.equal(js.status, 200);
    assert.equal(js.type, 'text/javascript');
    assert.equal(js.csp, null);
  }
  const favicon = await fetch(app.url + '/favicon.ico');
  if (favicon.headers.get('content-type') !== 'text/html') {
    assert.equal(favicon.headers.get('content-type'), 'image/vnd.microsoft.icon');
    assert.equal(favicon.headers.get('content-security-policy'), null);
  }
});

test('the bridge resolves with replies and rejects with the failure text itself', async () => {
  const page = await app.open('/');
  const call = (cmd, args) => page.evaluate(
    ([c, a]) => window.__ORVANTA__.invoke(c, a).then((value) => ({ ok: true, value }), (error) => ({ ok: false, error, type: typeof error })),
    [cmd, args]);

  assert.deepEqual(await call('no_such_command', {}), { ok: false, error: 'Command no_such_command not found', type: 'string' });
  assert.deepEqual(await call('plugin:sql|load', {}), { ok: false, error: 'Command plugin:sql|load not allowed by ACL', type: 'string' });

  const direct = await app.invoke('get_users', {});
  const viaPage = await call('get_users', {});
  if (direct.ok) {
    assert.deepEqual(viaPage, { ok: true, value: direct.value });
    assert.ok(Array.isArray(viaPage.value));
  } else {
    assert.deepEqual(viaPage, { ok: false, error: direct.error, type: 'string' });
  }
  await page.close();
});
