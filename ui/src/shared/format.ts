// How stored values show on every page: amounts, balances with their side,
// timestamps and document-type badges. Pure functions; no translation table.

/** The number a cell value holds: numbers as they are, anything else read as the decimal number at its start. */
function readNumber(value: unknown): number | null {
  if (typeof value === 'number') return value;
  if (value === null || value === undefined) return null;
  const n = parseFloat(String(value));
  return Number.isNaN(n) ? null : n;
}

/**
 * An amount in whole hundredths (paisas), rounded as the host writes money with two decimals: to the
 * hundredth nearest the stored binary value, an exact tie to the even hundredth. 297.635 is stored a
 * little below its decimal text and gives 29763; 0.125 is stored exactly, a tie, and gives 12. Every
 * money figure the pages show is rounded by this one rule, so figures that add up in the host add up
 * on screen and on paper. Not a finite number: 0.
 */
export function hundredths(value: number): number {
  if (!Number.isFinite(value)) return 0;
  const abs = Math.abs(value);
  // toFixed rounds the exact binary value too, but takes a tie upward (and from 10^21 on writes an
  // exponent, where no double has a fraction left).
  let n = abs < 1e21 ? Number(abs.toFixed(2).replace('.', '')) : abs * 100;
  // A tie lies exactly halfway between two hundredths: an odd number of eighths (0.125, 0.375, ...).
  const eighths = abs * 8;
  if (n % 2 === 1 && Number.isInteger(eighths) && eighths % 2 === 1) n -= 1;
  return value < 0 && n !== 0 ? -n : n;
}

/** Money with two decimals (`hundredths`): "1,234.50" grouped in threes with ",", US style whatever the language. */
export function moneyText(value: number | null | undefined): string {
  return twoDecimals(value, true);
}

/** Money with two decimals (`hundredths`) and no grouping: "1234.50". */
export function plainMoneyText(value: number | null | undefined): string {
  return twoDecimals(value, false);
}

/** An absent or unreadable amount as 0.00; a sign only before a figure that is not 0.00. */
function twoDecimals(value: number | null | undefined, grouped: boolean): string {
  const n = typeof value === 'number' ? hundredths(value) : 0;
  const abs = Math.abs(n);
  const whole = String(Math.floor(abs / 100));
  const cents = String(abs % 100).padStart(2, '0');
  return `${n < 0 ? '-' : ''}${grouped ? whole.replace(/\B(?=(\d{3})+(?!\d))/g, ',') : whole}.${cents}`;
}

/** An amount cell: "-" for nothing, zero or an unreadable value; else 1,234.50 with its sign. */
export function formatAmount(value?: unknown): string {
  if (value === undefined || value === null || value === '') return '-';
  const n = readNumber(value);
  if (n === null || n === 0 || !Number.isFinite(n)) return '-';
  return moneyText(n);
}

/** A running balance with its side: "Rs. 1,234.50 DR" (zero or more) or "Rs. 80.00 CR" (below zero). */
export function formatBalance(value?: unknown, currency = 'Rs.'): string {
  if (value === undefined || value === null || value === '') return `${currency} 0.00`;
  const n = readNumber(value);
  if (n === null || !Number.isFinite(n)) return `${currency} 0.00`;
  return `${currency} ${moneyText(Math.abs(n))} ${n < 0 ? 'CR' : 'DR'}`;
}

const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

export interface DateTimeText {
  date: string;
  time: string;
  full: string;
}

const pad2 = (n: number) => String(n).padStart(2, '0');

function clock(hour: number, minutes: string): string {
  const h12 = hour % 12 === 0 ? 12 : hour % 12;
  return `${pad2(h12)}:${minutes} ${hour < 12 ? 'AM' : 'PM'}`;
}

// A stored timestamp with a date and a clock time. The database writes UTC without a zone mark; an
// explicit "Z" or offset is honoured.
const TIMESTAMP = /^(\d{4})-(\d{2})-(\d{2})[T ](\d{2}):(\d{2})(?::(\d{2})(?:\.\d+)?)?(Z|[+-]\d{2}:?\d{2})?$/i;

/** The timestamp in the local zone, or null when the text is no full timestamp. */
function localTimestamp(text: string): DateTimeText | null {
  const m = TIMESTAMP.exec(text);
  if (!m) return null;
  const [, y, mo, d, h, mi, s, zone] = m;
  const [year, month, day, hour, minute] = [Number(y), Number(mo), Number(d), Number(h), Number(mi)];
  if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59) return null;
  // A day the month does not have (30 February) is no timestamp.
  if (new Date(Date.UTC(year, month - 1, day)).getUTCDate() !== day) return null;
  let offsetMinutes = 0;
  if (zone && zone.toUpperCase() !== 'Z') {
    const digits = zone.replace(':', '');
    offsetMinutes = (digits[0] === '-' ? -1 : 1) * (Number(digits.slice(1, 3)) * 60 + Number(digits.slice(3, 5)));
  }
  const local = new Date(Date.UTC(year, month - 1, day, hour, minute, Number(s ?? 0)) - offsetMinutes * 60000);
  if (Number.isNaN(local.getTime())) return null;
  const date = `${pad2(local.getDate())}-${MONTHS[local.getMonth()]}-${local.getFullYear()}`;
  const time = clock(local.getHours(), pad2(local.getMinutes()));
  return { date, time, full: `${date} ${time}` };
}

/**
 * A stored timestamp as 05-Jan-2026 and 02:05 PM. The database keeps UTC: a full timestamp is shown in
 * the local zone; other texts are read as written.
 */
export function formatDateTime(value?: unknown): DateTimeText {
  if (value === undefined || value === null || value === '') return { date: '-', time: '', full: '-' };
  const own = String(value);
  try {
    const local = localTimestamp(own.trim());
    if (local) return local;

    const parts = own.trim().replace('T', ' ').split(' ');
    const datePart = parts[0];
    const timePart = parts.length > 1 ? parts[1] : undefined;

    let date = datePart;
    if (datePart.includes('-')) {
      const pieces = datePart.split('-');
      if (pieces.length === 3 && pieces[0].length === 4) {
        const month = parseInt(pieces[1], 10);
        if (month >= 1 && month <= 12) date = `${pieces[2].padStart(2, '0')}-${MONTHS[month - 1]}-${pieces[0]}`;
      }
    }

    let time = '';
    if (timePart !== undefined && timePart.includes(':')) {
      const pieces = timePart.split(':');
      const hour = parseInt(pieces[0], 10);
      if (!Number.isNaN(hour)) time = clock(hour, (pieces[1] ?? '00').padStart(2, '0'));
    }
    return { date, time, full: time ? `${date} ${time}` : date };
  } catch {
    return { date: own, time: '', full: own };
  }
}

export type Language = 'en' | 'ur' | 'roman_ur';

export interface TransactionTypeStyle {
  label: string;
  shortCode: string;
  badgeBg: string;
  badgeColor: string;
  badgeBorder: string;
  isCredit: boolean;
}

interface TypeRow {
  types: string[];
  en: string;
  ur: string;
  roman_ur?: string;
  shortCode: string;
  rgb: string;
  color: string;
  isCredit: boolean;
}

const TYPES: TypeRow[] = [
  {
    types: ['SALE_INVOICE', 'INVOICE', 'SALE'],
    en: 'Sale Invoice',
    ur: 'سیل انوائس',
    shortCode: 'INV',
    rgb: '37, 99, 235',
    color: 'var(--accent-primary, #2563eb)',
    isCredit: false,
  },
  {
    types: ['VOUCHER_CRV', 'CRV', 'CASH_RECEIPT'],
    en: 'Cash Receipt (CRV)',
    ur: 'کیش وصولی (CRV)',
    roman_ur: 'Cash Wasooli (CRV)',
    shortCode: 'CRV',
    rgb: '16, 185, 129',
    color: 'var(--accent-success, #10b981)',
    isCredit: true,
  },
  {
    types: ['VOUCHER_CPV', 'CPV', 'CASH_PAYMENT'],
    en: 'Cash Payment (CPV)',
    ur: 'کیش ادائیگی (CPV)',
    roman_ur: 'Cash Adaigi (CPV)',
    shortCode: 'CPV',
    rgb: '239, 68, 68',
    color: 'var(--accent-danger, #ef4444)',
    isCredit: false,
  },
  {
    types: ['VOUCHER_BRV', 'BRV', 'BANK_RECEIPT'],
    en: 'Bank Receipt (BRV)',
    ur: 'بینک وصولی (BRV)',
    roman_ur: 'Bank Wasooli (BRV)',
    shortCode: 'BRV',
    rgb: '6, 182, 212',
    color: '#0891b2',
    isCredit: true,
  },
  {
    types: ['VOUCHER_BPV', 'BPV', 'BANK_PAYMENT'],
    en: 'Bank Payment (BPV)',
    ur: 'بینک ادائیگی (BPV)',
    roman_ur: 'Bank Adaigi (BPV)',
    shortCode: 'BPV',
    rgb: '217, 119, 6',
    color: '#d97706',
    isCredit: false,
  },
  {
    types: ['VOUCHER_JV', 'JV', 'JOURNAL'],
    en: 'Journal Voucher (JV)',
    ur: 'جرنل واؤچر (JV)',
    shortCode: 'JV',
    rgb: '139, 92, 246',
    color: '#7c3aed',
    isCredit: false,
  },
  {
    types: ['PURCHASE', 'PURCHASE_INWARD', 'GRN'],
    en: 'Purchase Inward',
    ur: 'مال آمد / خریداری',
    shortCode: 'GRN',
    rgb: '14, 165, 233',
    color: '#0284c7',
    isCredit: true,
  },
  {
    types: ['SALE_RETURN', 'SALES_RETURN', 'CLAIM'],
    en: 'Sale Return',
    ur: 'سیل واپسی / کلیم',
    shortCode: 'RET',
    rgb: '244, 63, 94',
    color: '#e11d48',
    isCredit: true,
  },
  {
    types: ['PURCHASE_RETURN', 'SUPPLIER_RETURN'],
    en: 'Purchase Return',
    ur: 'خریداری واپسی',
    shortCode: 'PRET',
    rgb: '245, 158, 11',
    color: '#b45309',
    isCredit: false,
  },
];

/** The label and badge colours of a document or voucher type in the page's language. */
export function formatTransactionType(type?: string | null, language: Language | string = 'en'): TransactionTypeStyle {
  const key = (type ?? '').trim().toUpperCase();
  const row = TYPES.find((r) => r.types.includes(key));
  if (!row) {
    return {
      label: key.replace(/_/g, ' '),
      shortCode: key.slice(0, 4),
      badgeBg: 'rgba(148, 163, 184, 0.1)',
      badgeColor: '#475569',
      badgeBorder: 'rgba(148, 163, 184, 0.25)',
      isCredit: false,
    };
  }
  const label = language === 'ur' ? row.ur : language === 'roman_ur' ? (row.roman_ur ?? row.en) : row.en;
  return {
    label,
    shortCode: row.shortCode,
    badgeBg: `rgba(${row.rgb}, 0.1)`,
    badgeColor: row.color,
    badgeBorder: `rgba(${row.rgb}, 0.25)`,
    isCredit: row.isCredit,
  };
}
