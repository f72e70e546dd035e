import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  formatAmount,
  formatBalance,
  formatDateTime,
  formatTransactionType,
  hundredths,
  moneyText,
  plainMoneyText,
} from './format';
import { localeMoney } from './numberFormat';
import { numberToWordsEnglish } from './numberToWords';

describe('formatAmount', () => {
  it.each([
    [0, '-'],
    ['0', '-'],
    ['', '-'],
    [undefined, '-'],
    [null, '-'],
    ['abc', '-'],
    ['12.5kg', '12.50'],
    ['1,234', '1.00'],
    [1234.567, '1,234.57'],
    [-0.5, '-0.50'],
    [-1500, '-1,500.00'],
    [1234567.891, '1,234,567.89'],
    // Rounded as the host rounds: 1.005 is stored just below its decimal text, -2.345 just above.
    [1.005, '1.00'],
    [-2.345, '-2.35'],
    [297.635, '297.63'],
    [0.125, '0.12'],
  ])('%j gives %s', (value, text) => {
    expect(formatAmount(value)).toBe(text);
  });
});

describe('money rounds by the host rule', () => {
  // The host's text of each amount with two decimals: the nearest hundredth of the stored binary value,
  // an exact tie (an odd number of eighths) to the even hundredth.
  it.each([
    [297.635, 29763, '297.63', '297.63'],
    [241 + 43.38 + 7.23 + 6.025, 29763, '297.63', '297.63'],
    [56.635, 5663, '56.63', '56.63'],
    [1.005, 100, '1.00', '1.00'],
    [2.675, 267, '2.67', '2.67'],
    [0.005, 1, '0.01', '0.01'],
    [0.125, 12, '0.12', '0.12'],
    [0.375, 38, '0.38', '0.38'],
    [1.625, 162, '1.62', '1.62'],
    [-0.125, -12, '-0.12', '-0.12'],
    [-2.345, -235, '-2.35', '-2.35'],
    [-0.004, 0, '0.00', '0.00'],
    [4409.681, 440968, '4409.68', '4,409.68'],
    [-1234567.891, -123456789, '-1234567.89', '-1,234,567.89'],
    [1e12, 100000000000000, '1000000000000.00', '1,000,000,000,000.00'],
    [Number.NaN, 0, '0.00', '0.00'],
    [Infinity, 0, '0.00', '0.00'],
  ])('%d is %d paisas, written %s and %s', (value, paisas, plain, grouped) => {
    expect(hundredths(value)).toBe(paisas);
    expect(plainMoneyText(value)).toBe(plain);
    expect(moneyText(value)).toBe(grouped);
  });

  it.each([
    [4409.681, 'en-US', '4,409.68'],
    [14824.981, 'en-US', '14,824.98'],
    [0.125, 'en-US', '0.12'],
    [1234.5678, 'de-DE', '1.234,57'],
    [-297.635, 'en-US', '-297.63'],
  ])('%d in %s is %s', (value, locale, text) => {
    expect(localeMoney(value, locale)).toBe(text);
  });
});

describe('formatBalance', () => {
  it.each([
    [undefined, 'Rs.', 'Rs. 0.00'],
    ['x', 'Rs.', 'Rs. 0.00'],
    [1234.5, 'Rs.', 'Rs. 1,234.50 DR'],
    [-80, 'Rs.', 'Rs. 80.00 CR'],
    [0, 'Rs.', 'Rs. 0.00 DR'],
    [-1000, 'PKR', 'PKR 1,000.00 CR'],
  ])('%j with %s gives %s', (value, currency, text) => {
    expect(formatBalance(value, currency)).toBe(text);
  });
});

describe('formatDateTime', () => {
  // The zone is switched through the environment, as the window's process would see it.
  beforeEach(() => {
    vi.stubEnv('TZ', 'UTC');
  });
  afterEach(() => {
    vi.unstubAllEnvs();
  });

  it.each([
    ['2026-03-09T18:45:00', { date: '09-Mar-2026', time: '06:45 PM', full: '09-Mar-2026 06:45 PM' }],
    ['2026-01-15 09:30:05', { date: '15-Jan-2026', time: '09:30 AM', full: '15-Jan-2026 09:30 AM' }],
    ['2026-01-05 00:10', { date: '05-Jan-2026', time: '12:10 AM', full: '05-Jan-2026 12:10 AM' }],
    ['2026-01-05 12:00', { date: '05-Jan-2026', time: '12:00 PM', full: '05-Jan-2026 12:00 PM' }],
    ['2026-13-01', { date: '2026-13-01', time: '', full: '2026-13-01' }],
    ['05/01/2026', { date: '05/01/2026', time: '', full: '05/01/2026' }],
    ['2026-01-05', { date: '05-Jan-2026', time: '', full: '05-Jan-2026' }],
    ['', { date: '-', time: '', full: '-' }],
    [undefined, { date: '-', time: '', full: '-' }],
  ])('%j', (value, expected) => {
    expect(formatDateTime(value)).toEqual(expected);
  });

  it('shows the stored UTC time in the local zone, east and west of UTC, across a year end', () => {
    vi.stubEnv('TZ', 'Asia/Karachi'); // UTC+5
    expect(formatDateTime('2026-12-31 21:30:00').full).toBe('01-Jan-2027 02:30 AM');
    expect(formatDateTime('2026-01-05')).toEqual({ date: '05-Jan-2026', time: '', full: '05-Jan-2026' });
    vi.stubEnv('TZ', 'America/New_York'); // UTC-5 in winter
    expect(formatDateTime('2027-01-01 03:15:00').full).toBe('31-Dec-2026 10:15 PM');
    // An explicit offset is honoured instead of reading the text as UTC.
    expect(formatDateTime('2026-12-14T20:35:10.123+05:00').full).toBe('14-Dec-2026 10:35 AM');
    // A date the calendar does not have is shown as written.
    expect(formatDateTime('2026-02-30 10:00:00').full).toBe('30-Feb-2026 10:00 AM');
  });
});

describe('formatTransactionType', () => {
  it('finds a type whatever its case and blanks, in each language', () => {
    expect(formatTransactionType(' crv ').label).toBe('Cash Receipt (CRV)');
    expect(formatTransactionType(' crv ', 'roman_ur').label).toBe('Cash Wasooli (CRV)');
    expect(formatTransactionType('VOUCHER_JV', 'roman_ur').label).toBe('Journal Voucher (JV)');
    expect(formatTransactionType('SALE_INVOICE', 'ur').label).toBe('سیل انوائس');
    expect(formatTransactionType('brv')).toEqual({
      label: 'Bank Receipt (BRV)',
      shortCode: 'BRV',
      badgeBg: 'rgba(6, 182, 212, 0.1)',
      badgeColor: '#0891b2',
      badgeBorder: 'rgba(6, 182, 212, 0.25)',
      isCredit: true,
    });
  });

  it('spells an unknown type out and an absent one as empty', () => {
    expect(formatTransactionType('stock_adjustment')).toMatchObject({
      label: 'STOCK ADJUSTMENT',
      shortCode: 'STOC',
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
    [100000, 'Rupees one lakh Only'],
    [10000000, 'Rupees one crore Only'],
    [1234.5, 'Rupees one thousand two hundred and thirty-four and fifty paisas Only'],
    [150000, 'Rupees one lakh fifty thousand Only'],
    [25000000, 'Rupees two crore fifty lakh Only'],
    [115, 'Rupees one hundred and fifteen Only'],
    [99, 'Rupees ninety-nine Only'],
    [5000, 'Rupees five thousand Only'],
    [0.75, 'Rupees and seventy-five paisas Only'],
    [0.01, 'Rupees and one paisas Only'],
    [0.0000001, 'Zero Rupees Only'],
    [-0.004, 'Zero Rupees Only'],
    [0.005, 'Rupees and one paisas Only'],
    // The paisas of the figure printed beside the words (1.005 is stored just below its decimal text).
    [1.005, 'Rupees one Only'],
    [297.635, 'Rupees two hundred and ninety-seven and sixty-three paisas Only'],
    [1e-300, 'Zero Rupees Only'],
    [
      123456789012,
      'Rupees twelve thousand three hundred and forty-five crore sixty-seven lakh eighty-nine thousand and twelve Only',
    ],
  ])('%d', (amount, words) => {
    expect(numberToWordsEnglish(amount)).toBe(words);
  });
});
