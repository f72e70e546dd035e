// Browser-test harness: the pages from orvanta-testhost in headless Chromium,
// with the desktop bridge replaced by a fetch to the host's /__invoke endpoint.
//
//   import { after } from 'node:test';
//   import { startApp } from '../support/harness.mjs';
//   const app = await startApp();          // fresh data folder, host, browser
//   after(() => app.close());
//   const page = await app.open('/invoices/');   // waits for the load event
//   await page.evaluate(() => window.__ORVANTA__.invoke('get_users', {}));
import { execFileSync, spawn } from 'node:child_process';
import { request } from 'node:http';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));

export const TESTHOST = process.env.ORVANTA_TESTHOST ?? resolve(here, '../../../build/orvanta-testhost');
export const CHROMIUM = process.env.ORVANTA_CHROMIUM ?? '/usr/bin/chromium';
// Arranges rows in the file a running host serves with the program's own engine (arrange_rows.cpp).
export const SQL_TOOL = process.env.ORVANTA_E2E_SQL ?? resolve(here, '../../../build/tests/e2e/orvanta-e2e-sql');

// The page side of the bridge, as the desktop window provides it: a promise of
// the reply that rejects with the failure text itself.
export const BRIDGE_INIT_SCRIPT = `window.__ORVANTA__ = { invoke: (cmd, args) => fetch('/__invoke/' + cmd, {method:'POST', body: JSON.stringify(args ?? {})}).then(r => r.json()).then(e => e.ok ? e.value : Promise.reject(e.error)) };`;

// Keeps the text of every notification (role "alert") as it is shown, for `shownToast` in checks.mjs.
export const TOAST_RECORDER = `(() => {
  const seen = new WeakSet();
  window.__orvantaToasts = [];
  const note = () => {
    for (const el of document.querySelectorAll('[role="alert"]')) {
      if (seen.has(el) || !el.textContent) continue;
      seen.add(el);
      window.__orvantaToasts.push(el.textContent);
    }
  };
  new MutationObserver(note).observe(document, { childList: true, subtree: true, characterData: true });
})();`;

const CHROMIUM_ARGS = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];

// POSTs `body` and resolves with the parsed reply, on a connection of its own that closes after the
// reply. Node's fetch failed a call now and then on a loaded machine ("fetch failed": its pooled
// kept-alive connections, its limit on the time to connect); a plain connection waits for the host.
function postJson(url, body) {
  return new Promise((resolveReply, reject) => {
    const req = request(url, { method: 'POST', agent: false, headers: { 'Content-Length': Buffer.byteLength(body) } }, (res) => {
      const chunks = [];
      res.on('data', (chunk) => chunks.push(chunk));
      res.on('error', reject);
      res.on('end', () => {
        try {
          resolveReply(JSON.parse(Buffer.concat(chunks).toString('utf8')));
        } catch (e) {
          reject(new Error(`${url}: HTTP ${res.statusCode}, not a JSON reply: ${e.message}`));
        }
      });
    });
    req.on('error', (e) => reject(new Error(`${url}: ${e.message}`)));
    req.end(body);
  });
}

// Starts orvanta-testhost on a free loopback port with LOCALAPPDATA pointing at
// a fresh temporary folder. Resolves with { url, dataDir, process, log(), invoke(), sql(), stop() }.
export async function startTestHost({ env = {} } = {}) {
  const dataDir = mkdtempSync(join(tmpdir(), 'orvanta-e2e-'));
  const child = spawn(TESTHOST, ['0'], {
    env: { ...process.env, LOCALAPPDATA: dataDir, ...env },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const stderr = [];
  child.stderr.on('data', (chunk) => stderr.push(chunk));
  const port = await new Promise((resolvePort, reject) => {
    const lines = createInterface({ input: child.stdout });
    lines.once('line', (line) => resolvePort(Number(line.trim())));
    child.once('error', reject);
    child.once('exit', (code) => reject(new Error(`orvanta-testhost exited with ${code}: ${Buffer.concat(stderr)}`)));
  });
  const url = `http://127.0.0.1:${port}`;
  return {
    url,
    dataDir,
    process: child,
    log: () => Buffer.concat(stderr).toString('utf8'),
    // Calls a command directly, as the bridge would: { ok, value } or { ok, error }.
    invoke(cmd, args = {}) {
      return postJson(`${url}/__invoke/${cmd}`, JSON.stringify(args));
    },
    // Runs an SQL script on the host's database file while the host runs: in one transaction that
    // waits for the host's own writes; a failure throws with the engine's text and leaves no row.
    sql(script) {
      try {
        execFileSync(SQL_TOOL, [join(dataDir, 'Orvanta', 'orvanta.db'), script], { stdio: ['ignore', 'ignore', 'pipe'] });
      } catch (e) {
        throw new Error(`arranging rows failed: ${e.stderr?.toString().trim() || e.message}`);
      }
    },
    async stop() {
      if (child.exitCode === null) {
        const exited = new Promise((r) => child.once('exit', r));
        child.kill('SIGTERM');
        await exited;
      }
      rmSync(dataDir, { recursive: true, force: true });
    },
  };
}

// Headless Chromium with a fresh profile folder; `timezoneId` (e.g. 'Asia/Karachi') is the pages'
// local zone, the machine's when not given.
export async function launchBrowser({ timezoneId } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'orvanta-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    args: CHROMIUM_ARGS,
    ...(timezoneId ? { timezoneId } : {}),
  });
  return {
    context,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// The test host and a browser whose pages get the bridge. `bridge: false`
// opens the pages as an ordinary browser would (no desktop bridge). The
// installation counts as set up (the first-run wizard stays closed) unless
// `freshInstall: true`. `timezoneId` gives the pages a local zone of their own.
export async function startApp({ bridge = true, env = {}, freshInstall = false, timezoneId } = {}) {
  const host = await startTestHost({ env });
  if (!freshInstall) {
    const reply = await postJson(
      `${host.url}/__invoke/save_system_settings`,
      JSON.stringify({ settings: { first_run_completed: 'true', onboarding_completed: 'true' } }),
    );
    if (!reply.ok) {
      await host.stop();
      throw new Error(`could not mark the installation as set up: ${reply.error}`);
    }
  }
  let browser;
  try {
    browser = await launchBrowser({ timezoneId });
  } catch (e) {
    await host.stop();
    throw e;
  }
  if (process.env.ZZ_DELAY) await browser.context.route('**/__invoke/**', async (route) => { await new Promise((r) => setTimeout(r, Math.random() * Number(process.env.ZZ_DELAY))); await route.continue(); });
  if (bridge) await browser.context.addInitScript(BRIDGE_INIT_SCRIPT);
  await browser.context.addInitScript(TOAST_RECORDER);
  return {
    url: host.url,
    dataDir: host.dataDir,
    host,
    context: browser.context,
    // Opens a new tab at `path` and waits for its load event. The page carries
    // `consoleErrors` and `pageErrors` collected from the start.
    async open(path = '/') {
      const page = await browser.context.newPage();
      page.consoleErrors = [];
      page.pageErrors = [];
      page.on('console', (m) => { if (m.type() === 'error') page.consoleErrors.push(m.text()); });
      page.on('pageerror', (e) => page.pageErrors.push(String(e)));
      page.lastResponse = await page.goto(host.url + path, { waitUntil: 'load' });
      return page;
    },
    // The host's: a command called directly, and rows arranged in its file.
    invoke: (cmd, args) => host.invoke(cmd, args),
    sql: (script) => host.sql(script),
    async close() {
      await browser.close();
      await host.stop();
    },
  };
}
