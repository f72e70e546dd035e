// The print of a long list in headless Chromium through orvanta-testhost: a generated file whose
// party ledgers hold 1,000, 5,000 and the print ceiling's rows. For each, from the click on
// "Print Statement" to the print's document being ready (every row in its print body, the engine's
// print called), and the web process's peak memory over that; then the engine's own print of the
// same document (a PDF of every row) with its time, pages (so rows a page) and peak memory. The page
// is in English, or in Urdu with `ur`: the ceiling is then the Urdu page's.
//
//   node tools/page-bench/print.mjs [RUNS] [en|ur]   (default 1, en; needs a build in build/, BUILD_DIR for another)
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const build = resolve(process.env.BUILD_DIR ?? join(root, 'build'));
const runs = Number(process.argv[2] ?? 1);
const language = process.argv[3] ?? 'en';
if (!['en', 'ur'].includes(language)) throw new Error(`the page language is en or ur, not ${language}`);
process.env.ORVANTA_TESTHOST ??= join(build, 'orvanta-testhost');
process.env.ORVANTA_E2E_SQL ??= join(build, 'tests/e2e/orvanta-e2e-sql');
const { BRIDGE_INIT_SCRIPT, CHROMIUM, SQL_TOOL, startTestHost } = await import('../../tests/e2e/support/harness.mjs');
const { chromium } = await import('../../tests/e2e/node_modules/playwright-core/index.mjs');

// The ceiling as the pages have it on this language's page.
const ceiling = Number(
  new RegExp(`\\b${language === 'ur' ? 'URDU_' : ''}PRINT_CEILING_ROWS = ([\\d_]+)`)
    .exec(readFileSync(join(root, 'ui/src/components/listPrint.ts'), 'utf8'))[1]
    .replace(/_/g, ''),
);
const SIZES = [1000, 5000, ceiling];
const partyOf = (rows) => `Print Bench ${rows}`;

const data = mkdtempSync(join(tmpdir(), 'orvanta-print-bench-'));
const profile = mkdtempSync(join(tmpdir(), 'orvanta-print-bench-chromium-'));
mkdirSync(join(data, 'Orvanta'));
const file = join(data, 'Orvanta', 'orvanta.db');
execFileSync(join(build, 'orvanta-gendb'), ['--out', file, '--scale', '0.01', '--seed', '1', '--end', '2026-12-01'], { stdio: 'ignore' });
// Each party's ledger: that many cash receipts, nothing else.
for (const rows of SIZES)
  execFileSync(SQL_TOOL, [
    file,
    `WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${rows})
     INSERT INTO vouchers (voucher_number, voucher_type, party_name, amount, description, created_at)
     SELECT 'CRV-PB${rows}-' || i, 'CRV', '${partyOf(rows)}', 100 + i % 97, 'Recovery against outstanding invoices',
            datetime('2026-01-01', '+' || i || ' minutes') FROM n;`,
  ]);

// The resident memory of the browser's page processes (renderers) of this profile, in MB.
const renderers = () =>
  readdirSync('/proc')
    .filter((p) => /^\d+$/.test(p))
    .filter((p) => {
      try {
        const cmd = readFileSync(`/proc/${p}/cmdline`, 'utf8');
        return cmd.includes('--type=renderer') && cmd.includes(profile);
      } catch {
        return false;
      }
    });
const rssMb = () =>
  renderers().reduce((sum, p) => {
    try {
      return sum + Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${p}/status`, 'utf8'))[1]) / 1024;
    } catch {
      return sum;
    }
  }, 0);
// Samples the memory every 50 ms until stopped; resolves with the peak.
const sampler = () => {
  let peak = rssMb();
  const timer = setInterval(() => (peak = Math.max(peak, rssMb())), 50);
  return () => {
    clearInterval(timer);
    return Math.max(peak, rssMb());
  };
};

const host = await startTestHost({ env: { LOCALAPPDATA: data } });
// Set up, so the first-run wizard stays closed.
await host.invoke('save_system_settings', { settings: { first_run_completed: 'true', onboarding_completed: 'true' } });
const context = await chromium.launchPersistentContext(profile, {
  executablePath: CHROMIUM,
  headless: true,
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
});
await context.addInitScript(BRIDGE_INIT_SCRIPT);
await context.addInitScript((code) => localStorage.setItem('orvanta_language', code), language);
const loadAtStart = loadavg()[0].toFixed(1);
const results = [];
try {
  for (const rows of SIZES) {
    for (let run = 0; run < runs; ++run) {
      const page = await context.newPage();
      await page.goto(`${host.url}/reports/?tab=ledger&party=${encodeURIComponent(partyOf(rows))}`);
      await page.waitForFunction(
        ({ n, code }) => {
          const button = [...document.querySelectorAll('button')].find((b) => b.textContent.includes('Print Statement'));
          return (
            document.documentElement.lang === code &&
            button &&
            !button.disabled &&
            document.querySelector('[data-testid="ledger-table"]')?.getAttribute('data-rows') === String(n)
          );
        },
        { n: rows, code: language },
        { timeout: 120000, polling: 100 },
      );
      // The click's time, and the moment the engine's print is called with the rows the print holds.
      await page.evaluate(() => {
        const button = [...document.querySelectorAll('button')].find((b) => b.textContent.includes('Print Statement'));
        button.addEventListener('click', () => (window.__clicked = performance.now()), true);
        window.print = () => {
          const body = document.querySelector('[data-testid="ledger-table"] tbody[data-print-rows]');
          window.__ready = { at: performance.now(), rows: body ? body.rows.length : 0 };
        };
      });
      const before = rssMb();
      const stop = sampler();
      await page.getByRole('button', { name: 'Print Statement' }).click();
      await page.waitForFunction(() => window.__ready, null, { timeout: 300000, polling: 50 });
      const peak = stop();
      const ready = await page.evaluate(() => ({ ms: window.__ready.at - window.__clicked, rows: window.__ready.rows }));
      if (ready.rows !== rows) throw new Error(`${rows} rows: the print held ${ready.rows}`);

      // The engine's print of the same page: Chromium's PDF (its beforeprint puts every row in at once).
      const pdfBefore = rssMb();
      const stopPdf = sampler();
      const t0 = performance.now();
      const pdf = await page.pdf({ format: 'A4', timeout: 0 });
      const pdfMs = performance.now() - t0;
      const pdfPeak = stopPdf();
      const pages = (pdf.toString('latin1').match(/\/Type\s*\/Page[^s]/g) ?? []).length;
      await page.close();
      const r = { rows, readyMs: ready.ms, grewMb: peak - before, pdfMs, pdfGrewMb: pdfPeak - pdfBefore, pages };
      results.push(r);
      console.log(
        `${rows} rows: ready ${r.readyMs.toFixed(0)} ms, web process +${r.grewMb.toFixed(0)} MB; ` +
          `PDF ${r.pdfMs.toFixed(0)} ms, ${pages} pages (${(rows / pages).toFixed(2)} rows a page), +${r.pdfGrewMb.toFixed(0)} MB`,
      );
    }
  }
} finally {
  await context.close();
  await host.stop();
  rmSync(profile, { recursive: true, force: true });
  rmSync(data, { recursive: true, force: true });
}
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
console.log(`\n${language} page: rows     ready ms  peak +MB  PDF ms    pages  PDF peak +MB   (load ${loadAtStart} -> ${loadavg()[0].toFixed(1)})`);
for (const rows of SIZES) {
  const of = results.filter((r) => r.rows === rows);
  const col = (k) => median(of.map((r) => r[k])).toFixed(0);
  console.log(
    `${' '.repeat(language.length + 7)}${String(rows).padEnd(9)}${col('readyMs').padEnd(10)}${col('grewMb').padEnd(10)}${col('pdfMs').padEnd(10)}${col('pages').padEnd(7)}${col('pdfGrewMb')}`,
  );
}
console.log(`goal: the ${language} page's ceiling of ${ceiling} rows ready within 30000 ms, the web process growing by less than 1500 MB`);
