import { afterEach, describe, expect, it, vi } from 'vitest';
import { formatAmount, formatBalance, formatDateTime, formatTransactionType } from './format';
import { numberToWordsEnglish } from './numberToWords';

// The zone is switched per test through the environment, as the window's process would see it.
afterEach(() => {
  vi.unstubAllEnvs();
});

describe('formatAmount', () => {
  it.each([
    [0, '-'],
    ['0', '-'],
    ['', '-'],
    [undefined, '-'],
    [null, '-'],
    ['abc', '-'],
    [Number.NaN, '-'],
    ['12.5kg', '12.50'],
    ['1,234', '1.00'],
    ['  7', '7.00'],
    [1234.567, '1,234.57'],
    [-0.5, '-0.50'],
    [-1500, '-1,500.00'],
    [1234567.891, '1,234,567.89'],
    [0.125, '0.13'],
    [-0.125, '-0.13'],
    [-2.5, '-2.50'],
  ])('%j gives %s', (value, text) => {
    expect(formatAmount(value)).toBe(text);
  });
});

describe('formatBalance', () => {
  it.each([
    [[undefined], 'Rs. 0.00'],
    [[''], 'Rs. 0.00'],
    [['abc'], 'Rs. 0.00'],
    [[0], 'Rs. 0.00 DR'],
    [[1234.5], 'Rs. 1,234.50 DR'],
    [[-80], 'Rs. 80.00 CR'],
    [[-1000, 'PKR'], 'PKR 1,000.00 CR'],
    [['250.5', '$'], '$ 250.50 DR'],
  ])('%j gives %s', (args, text) => {
    expect(formatBalance(...(args as [unknown, string?]))).toBe(text);
  });
});

describe('formatDateTime', () => {
  it('writes day-month-year and a 12-hour clock in UTC', () => {
    vi.stubEnv('TZ', 'UTC');
    expect(formatDateTime('2026-03-09T18:45:00')).toEqual({
      date: '09-Mar-2026',
      time: '06:45 PM',
      full: '09-Mar-2026 06:45 PM',
    });
    expect(formatDateTime('2026-01-05 00:10:59')).toEqual({
      date: '05-Jan-2026',
      time: '12:10 AM',
      full: '05-Jan-2026 12:10 AM',
    });
    expect(formatDateTime('2026-01-05 12:00:00').time).toBe('12:00 PM');
  });

  it('shows the stored UTC time in the local zone, east and west of UTC, across a year end', () => {
    vi.stubEnv('TZ', 'Asia/Karachi'); // UTC+5
    expect(formatDateTime('2026-12-31 21:30:00').full).toBe('01-Jan-2027 02:30 AM');
    vi.stubEnv('TZ', 'America/New_York'); // UTC-5 in winter
    expect(formatDateTime('2027-01-01 03:15:00').full).toBe('31-Dec-2026 10:15 PM');
    // An explicit offset is honoured instead of reading the text as UTC.
    expect(formatDateTime('2026-12-14T20:35:10.123+05:00').full).toBe('14-Dec-2026 10:35 AM');
  });

  it('keeps texts that are no date, and dates without a time', () => {
    vi.stubEnv('TZ', 'Asia/Karachi');
    expect(formatDateTime('2026-01-05')).toEqual({ date: '05-Jan-2026', time: '', full: '05-Jan-2026' });
    expect(formatDateTime('2026-13-01')).toEqual({ date: '2026-13-01', time: '', full: '2026-13-01' });
    expect(formatDateTime('05/01/2026')).toEqual({ date: '05/01/2026', time: '', full: '05/01/2026' });
    expect(formatDateTime(undefined)).toEqual({ date: '-', time: '', full: '-' });
    expect(formatDateTime('')).toEqual({ date: '-', time: '', full: '-' });
  });
});

describe('formatTransactionType', () => {
  it('finds the row by any accepted name, in each language', () => {
    expect(formatTransactionType('  crv ').label).toBe('Cash Receipt (CRV)');
    expect(formatTransactionType('crv', 'roman_ur').label).toBe('Cash Wasooli (CRV)');
    expect(formatTransactionType('CASH_RECEIPT', 'ur').label).toBe('کیش وصولی (CRV)');
    // No Roman Urdu text of its own: the English one.
    expect(formatTransactionType('SALE_INVOICE', 'roman_ur').label).toBe('Sale Invoice');
    expect(formatTransactionType('GRN')).toEqual({
      label: 'Purchase Inward',
      shortCode: 'GRN',
      badgeBg: 'rgba(14, 165, 233, 0.1)',
      badgeColor: '#0284c7',
      badgeBorder: 'rgba(14, 165, 233, 0.25)',
      isCredit: true,
    });
    expect(formatTransactionType('VOUCHER_CPV').isCredit).toBe(false);
  });

  it('writes an unknown type as its words in grey', () => {
    expect(formatTransactionType('stock_adjustment')).toMatchObject({
      label: 'STOCK ADJUSTMENT',
      shortCode: 'STOC',
      badgeColor: '#475569',
      isCredit: false,
    });
    expect(formatTransactionType(undefined)).toMatchObject({ label: '', shortCode: '' });
  });
});

describe('numberToWordsEnglish', () => {
  it.each([
    [0, 'Zero Rupees Only'],
    [-250, 'Rupees two hundred and fifty Only'],
    [1.01, 'Rupees one and one paisas Only'],
    [1234.5, 'Rupees one thousand two hundred and thirty-four and fifty paisas Only'],
    [150000, 'Rupees one lakh fifty thousand Only'],
    [25000000, 'Rupees two crore fifty lakh Only'],
    [115, 'Rupees one hundred and fifteen Only'],
    [99, 'Rupees ninety-nine Only'],
    [100000, 'Rupees one lakh Only'],
    [10000000, 'Rupees one crore Only'],
    [0.285, 'Rupees zero and twenty-nine paisas Only'],
    [10000000000, 'Rupees one thousand crore Only'],
    [123456789012, 'Rupees twelve thousand three hundred and forty-five crore sixty-seven lakh eighty-nine thousand and twelve Only'],
  ])('%d gives %s', (amount, words) => {
    expect(numberToWordsEnglish(amount)).toBe(words);
  });
});
