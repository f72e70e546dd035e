// Display forms of stored values, shared by every page so that an amount, a balance, a timestamp or a
// document type reads alike everywhere. Pure functions: no state, no commands, no translation table.

const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

// US English grouping whatever the user's language; Intl rounds half away from zero.
const TWO_DECIMALS = new Intl.NumberFormat('en-US', {
  minimumFractionDigits: 2,
  maximumFractionDigits: 2,
  useGrouping: true,
});

/** The number a stored value stands for: a number as it is, a text read from its start; else null. */
export function readNumber(value: unknown): number | null {
  if (typeof value === 'number') return Number.isFinite(value) ? value : null;
  if (value === undefined || value === null) return null;
  const text = String(value).trimStart();
  const match = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?/.exec(text);
  if (!match) return null;
  const n = Number(match[0]);
  return Number.isFinite(n) ? n : null;
}

/** Two decimals, grouped in threes with ",": 1234567.891 gives 1,234,567.89. */
export function twoDecimals(value: number): string {
  return TWO_DECIMALS.format(value);
}

/** An amount cell: "-" for nothing, zero or an unreadable value. */
export function formatAmount(value: unknown): string {
  if (value === undefined || value === null || value === '') return '-';
  const n = readNumber(value);
  if (n === null || n === 0) return '-';
  return twoDecimals(n);
}

/** A running balance with its side: "Rs. 1,234.50 DR", "Rs. 80.00 CR". */
export function formatBalance(value: unknown, currencySymbol = 'Rs.'): string {
  const n = value === undefined || value === null || value === '' ? null : readNumber(value);
  if (n === null) return `${currencySymbol} 0.00`;
  return `${currencySymbol} ${twoDecimals(Math.abs(n))} ${n < 0 ? 'CR' : 'DR'}`;
}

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

// A stored timestamp with a date and a clock time. The database writes UTC without a zone mark;
// an explicit "Z" or offset is honoured.
const TIMESTAMP = /^(\d{4})-(\d{2})-(\d{2})[T ](\d{2}):(\d{2})(?::(\d{2})(?:\.\d+)?)?\s*(Z|[+-]\d{2}:?\d{2})?$/i;

function fromUtc(text: string): DateTimeText | null {
  const m = TIMESTAMP.exec(text);
  if (!m) return null;
  const [, y, mo, d, h, mi, s, zone] = m;
  const month = Number(mo);
  const day = Number(d);
  const hour = Number(h);
  const minute = Number(mi);
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59) return null;
  let offsetMinutes = 0;
  if (zone && zone.toUpperCase() !== 'Z') {
    const digits = zone.replace(':', '');
    const sign = digits[0] === '-' ? -1 : 1;
    offsetMinutes = sign * (Number(digits.slice(1, 3)) * 60 + Number(digits.slice(3, 5)));
  }
  const utc = new Date(Date.UTC(Number(y), month - 1, day, hour, minute, Number(s ?? 0)) - offsetMinutes * 60000);
  // A day the month does not have (31 June) is no timestamp.
  if (Number.isNaN(utc.getTime()) || new Date(Date.UTC(Number(y), month - 1, day)).getUTCDate() !== day) return null;
  const date = `${pad2(utc.getDate())}-${MONTHS[utc.getMonth()]}-${utc.getFullYear()}`;
  const time = clock(utc.getHours(), pad2(utc.getMinutes()));
  return { date, time, full: `${date} ${time}` };
}

/** A date cell: "05-Jan-2026" and "02:05 PM", the stored UTC time shown in the local zone. */
export function formatDateTime(value: unknown): DateTimeText {
  if (value === undefined || value === null || value === '') return { date: '-', time: '', full: '-' };
  const text = String(value);
  try {
    const trimmed = text.trim();
    const local = fromUtc(trimmed);
    if (local) return local;

    const pieces = trimmed.replace('T', ' ').split(' ');
    const datePart = pieces[0];
    const timePart = pieces.length > 1 ? pieces[1] : undefined;

    let date = datePart;
    if (datePart.includes('-')) {
      const d = datePart.split('-');
      if (d.length === 3 && d[0].length === 4) {
        const month = parseInt(d[1], 10);
        if (month >= 1 && month <= 12) date = `${d[2].padStart(2, '0')}-${MONTHS[month - 1]}-${d[0]}`;
      }
    }

    let time = '';
    if (timePart !== undefined && timePart.includes(':')) {
      const t = timePart.split(':');
      const hour = parseInt(t[0], 10);
      if (!Number.isNaN(hour)) time = clock(hour, (t[1] ?? '00').padStart(2, '0'));
    }
    return { date, time, full: time ? `${date} ${time}` : date };
  } catch {
    return { date: text, time: '', full: text };
  }
}

export type Language = 'en' | 'ur' | 'roman_ur';

export interface TransactionTypeBadge {
  label: string;
  shortCode: string;
  badgeBg: string;
  badgeColor: string;
  badgeBorder: string;
  isCredit: boolean;
}

interface TypeRow {
  types: string[];
  label: { en: string; ur?: string; roman_ur?: string };
  shortCode: string;
  rgb: string;
  badgeColor: string;
  isCredit: boolean;
}

const TYPE_ROWS: TypeRow[] = [
  {
    types: ['SALE_INVOICE', 'INVOICE', 'SALE'],
    label: { en: 'Sale Invoice', ur: 'سیل انوائس' },
    shortCode: 'INV',
    rgb: '37, 99, 235',
    badgeColor: 'var(--accent-primary, #2563eb)',
    isCredit: false,
  },
  {
    types: ['VOUCHER_CRV', 'CRV', 'CASH_RECEIPT'],
    label: { en: 'Cash Receipt (CRV)', ur: 'کیش وصولی (CRV)', roman_ur: 'Cash Wasooli (CRV)' },
    shortCode: 'CRV',
    rgb: '16, 185, 129',
    badgeColor: 'var(--accent-success, #10b981)',
    isCredit: true,
  },
  {
    types: ['VOUCHER_CPV', 'CPV', 'CASH_PAYMENT'],
    label: { en: 'Cash Payment (CPV)', ur: 'کیش ادائیگی (CPV)', roman_ur: 'Cash Adaigi (CPV)' },
    shortCode: 'CPV',
    rgb: '239, 68, 68',
    badgeColor: 'var(--accent-danger, #ef4444)',
    isCredit: false,
  },
  {
    types: ['VOUCHER_BRV', 'BRV', 'BANK_RECEIPT'],
    label: { en: 'Bank Receipt (BRV)', ur: 'بینک وصولی (BRV)', roman_ur: 'Bank Wasooli (BRV)' },
    shortCode: 'BRV',
    rgb: '6, 182, 212',
    badgeColor: '#0891b2',
    isCredit: true,
  },
  {
    types: ['VOUCHER_BPV', 'BPV', 'BANK_PAYMENT'],
    label: { en: 'Bank Payment (BPV)', ur: 'بینک ادائیگی (BPV)', roman_ur: 'Bank Adaigi (BPV)' },
    shortCode: 'BPV',
    rgb: '217, 119, 6',
    badgeColor: '#d97706',
    isCredit: false,
  },
  {
    types: ['VOUCHER_JV', 'JV', 'JOURNAL'],
    label: { en: 'Journal Voucher (JV)', ur: 'جرنل واؤچر (JV)' },
    shortCode: 'JV',
    rgb: '139, 92, 246',
    badgeColor: '#7c3aed',
    isCredit: false,
  },
  {
    types: ['PURCHASE', 'PURCHASE_INWARD', 'GRN'],
    label: { en: 'Purchase Inward', ur: 'مال آمد / خریداری' },
    shortCode: 'GRN',
    rgb: '14, 165, 233',
    badgeColor: '#0284c7',
    isCredit: true,
  },
  {
    types: ['SALE_RETURN', 'SALES_RETURN', 'CLAIM'],
    label: { en: 'Sale Return', ur: 'سیل واپسی / کلیم' },
    shortCode: 'RET',
    rgb: '244, 63, 94',
    badgeColor: '#e11d48',
    isCredit: true,
  },
  {
    types: ['PURCHASE_RETURN', 'SUPPLIER_RETURN'],
    label: { en: 'Purchase Return', ur: 'خریداری واپسی' },
    shortCode: 'PRET',
    rgb: '245, 158, 11',
    badgeColor: '#b45309',
    isCredit: false,
  },
];

/** Label and badge colours of a document or voucher type. */
export function formatTransactionType(type: unknown, language: Language | string = 'en'): TransactionTypeBadge {
  const key = (type === undefined || type === null ? '' : String(type)).trim().toUpperCase();
  const row = TYPE_ROWS.find((r) => r.types.includes(key));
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
  const label = (language === 'ur' || language === 'roman_ur' ? row.label[language] : undefined) ?? row.label.en;
  return {
    label,
    shortCode: row.shortCode,
    badgeBg: `rgba(${row.rgb}, 0.1)`,
    badgeColor: row.badgeColor,
    badgeBorder: `rgba(${row.rgb}, 0.25)`,
    isCredit: row.isCredit,
  };
}
