// See run.sh. Prints one line per measurement and the medians with their ratio.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { startApp } from '../../tests/e2e/support/harness.mjs';

const [build, runsText] = process.argv.slice(2);
const runs = Number(runsText);
const orvanta = resolve(build, 'orvanta');
process.env.ORVANTA_TESTHOST ??= resolve(build, 'orvanta-testhost');

// Reports the load event's wall-clock time once the page has had it.
const PROBE = `
const nav = () => performance.getEntriesByType('navigation')[0];
if (!nav() || !nav().loadEventStart) await new Promise((r) => addEventListener('load', () => setTimeout(r, 0)));
return performance.timeOrigin + nav().loadEventStart;`;

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// One data folder for every start; the first, unmeasured start creates the
// database and the profile, as on a machine where the program has run before.
const dir = mkdtempSync(join(tmpdir(), 'orvanta-bench-'));
const probe = join(dir, 'probe.js');
writeFileSync(probe, PROBE);

async function desktopOnce() {
  const started = performance.timeOrigin + performance.now();
  const env = { ...process.env, LOCALAPPDATA: join(dir, 'data'), ORVANTA_TEST_SCRIPT: probe };
  delete env.WEBVIEW2_USER_DATA_FOLDER;  // a fresh profile in the fresh data folder
  const child = spawn(orvanta, [], {
    env,
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  const loaded = await new Promise((res, rej) => {
    createInterface({ input: child.stdout }).on('line', (line) => {
      if (line.startsWith('ORVANTA_TEST_RESULT ')) res(Number(line.slice(20)));
      if (line.startsWith('ORVANTA_TEST_ERROR ')) rej(new Error(line));
    });
    child.once('exit', (code) => rej(new Error(`orvanta exited with ${code}`)));
  });
  const exited = new Promise((r) => child.once('exit', r));
  child.kill('SIGTERM');
  await exited;
  return loaded - started;
}

async function chromiumOnce(app) {
  const page = await app.context.newPage();
  const cdp = await app.context.newCDPSession(page);
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  await page.goto(app.url + '/', { waitUntil: 'load' });
  const ms = await page.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventStart);
  await page.close();
  return ms;
}

const desktop = [];
await desktopOnce();
for (let i = 0; i < runs; ++i) {
  desktop.push(await desktopOnce());
  console.log(`desktop window: process start -> load event ${desktop.at(-1).toFixed(1)} ms`);
}
const app = await startApp();
const chrome = [];
try {
  for (let i = 0; i < runs; ++i) {
    chrome.push(await chromiumOnce(app));
    console.log(`headless chromium: navigation -> load event ${chrome.at(-1).toFixed(1)} ms`);
  }
} finally {
  await app.close();
}
const d = median(desktop), c = median(chrome);
rmSync(dir, { recursive: true, force: true });
console.log(`median desktop ${d.toFixed(1)} ms, median chromium ${c.toFixed(1)} ms, ratio ${(d / c).toFixed(1)}`);
