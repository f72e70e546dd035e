// What the reports page computes itself: its tab from the address, the two CSV exports and their
// file names, the closing balances and the stock-position range.
import { fileNamePart } from '../../shared/download';
import { plainMoneyText } from '../../shared/format';
import type { CashBookEntry, ExpiryRow, LedgerEntry } from '../../shared/records';

export const REPORT_TABS = ['ledger', 'cashbook', 'salesman', 'company', 'ssr', 'dsp', 'expiry'] as const;
export type ReportTab = (typeof REPORT_TABS)[number];

/** The tab an address asks for: a known one, "ledger" without one, else the current tab stays. */
export function tabFromQuery(tab: string | null, current: ReportTab): ReportTab {
  if (tab === null) return 'ledger';
  return (REPORT_TABS as readonly string[]).includes(tab) ? (tab as ReportTab) : current;
}

/** A spreadsheet would run a cell that begins with one of these as a formula. */
const FORMULA_START = /^[=+\-@\t\r]/;

/** One quoted CSV cell: inner quotes doubled, a leading apostrophe before a formula start. */
export function csvCell(value: unknown): string {
  const text = value === null || value === undefined ? '' : String(value);
  const safe = FORMULA_START.test(text) ? `'${text}` : text;
  return `"${safe.replace(/"/g, '""')}"`;
}

/** A money figure of the exports: two decimals, no grouping, "-" when negative. */
export function csvMoney(value: unknown): string {
  return plainMoneyText(typeof value === 'number' ? value : Number(value));
}

/** A CSV text: the header line, then one line per row of its texts (quoted) and money figures. */
function csvText<R>(header: string, rows: readonly R[], texts: (r: R) => unknown[], money: (r: R) => unknown[]) {
  let text = `${header}\n`;
  for (const r of rows) text += [...texts(r).map(csvCell), ...money(r).map(csvMoney)].join(',') + '\n';
  return text;
}

export const ledgerCsv = (rows: readonly LedgerEntry[]): string =>
  csvText(
    'Date,Type,Ref_No,Narration,Debit,Credit,Balance',
    rows,
    (r) => [r.date, r.type, r.ref_no, r.description],
    (r) => [r.debit, r.credit, r.balance],
  );

export const dayBookCsv = (rows: readonly CashBookEntry[]): string =>
  csvText(
    'Date,Type,Ref_No,Party_Head,Narration,Debit_In,Credit_Out,Running_Balance',
    rows,
    (r) => [r.date, r.voucher_type, r.ref_no, r.party_name, r.description],
    (r) => [r.debit, r.credit, r.balance],
  );

/** Today's UTC date as YYYY-MM-DD. */
export const utcDate = (now: Date) => now.toISOString().slice(0, 10);

// The party text as part of a file name: no path separators, no "..".
export { fileNamePart };

export function ledgerFileName(party: string, now: Date): string {
  const part = fileNamePart(party);
  return `Khata_Statement_${party && part ? part : 'All_Parties'}_${utcDate(now)}.csv`;
}

export const dayBookFileName = (now: Date) => `Cash_Day_Book_${utcDate(now)}.csv`;

/** The newest entry's running balance (lists come newest first), 0 without entries. */
export function closingBalance(rows: readonly { balance: number }[]): number {
  return rows.length > 0 ? Number(rows[0].balance) || 0 : 0;
}

export function atRiskValue(rows: readonly ExpiryRow[]): number {
  return rows.reduce((sum, r) => sum + (Number(r.total_value) || 0), 0);
}

const pad = (n: number) => String(n).padStart(2, '0');
const localDate = (d: Date) => `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;

/** The local dates a stock tab covers: the month so far (SSR) or today alone (DSP). */
export function stockRange(tab: 'ssr' | 'dsp', now: Date): { dateFrom: string; dateTo: string } {
  const today = localDate(now);
  if (tab === 'dsp') return { dateFrom: today, dateTo: today };
  return { dateFrom: localDate(new Date(now.getFullYear(), now.getMonth(), 1)), dateTo: today };
}

/** The printed header's time: day/month/year and a 12-hour clock. */
export function printedStamp(now: Date): string {
  const h = now.getHours();
  return `${pad(now.getDate())}/${pad(now.getMonth() + 1)}/${now.getFullYear()} ${pad(h % 12 === 0 ? 12 : h % 12)}:${pad(now.getMinutes())} ${h < 12 ? 'AM' : 'PM'}`;
}
