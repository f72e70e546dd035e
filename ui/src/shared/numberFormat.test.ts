import { describe, expect, it, vi } from 'vitest';
import { localeNumber, numberLocale } from './numberFormat';

describe('localeNumber', () => {
  // Each case formatted twice in turn, so a formatter kept under the wrong locale or options shows.
  const cases: [number, string | undefined, Intl.NumberFormatOptions][] = [
    [1234567.891, 'en-US', { maximumFractionDigits: 0 }],
    [1234567.891, 'en-US', { minimumFractionDigits: 2, maximumFractionDigits: 3 }],
    [1234567.891, 'de-DE', { minimumFractionDigits: 2, maximumFractionDigits: 3 }],
    [0.5, undefined, { minimumFractionDigits: 2, maximumFractionDigits: 3 }],
    [-42, 'en-IN', { maximumFractionDigits: 0 }],
  ];
  it.each([...cases, ...cases])('%s in %s with %o reads as toLocaleString does', (n, locale, options) => {
    expect(localeNumber(n, locale, options)).toBe(n.toLocaleString(locale, options));
  });
});

describe('a C/POSIX environment', () => {
  // LANG=C.UTF-8 makes the engine's default locale en-US-POSIX, whose numbers have no grouping.
  it.each([
    ['en-US-u-va-posix', 'Rs. 1,234.50'],
    ['en-US-POSIX', 'Rs. 1,234.50'],
    ['de-DE', 'Rs. 1.234,50'],
  ])('%s shows money as %s', (locale, text) => {
    expect(`Rs. ${localeNumber(1234.5, locale, { minimumFractionDigits: 2, maximumFractionDigits: 3 })}`).toBe(text);
  });

  it('falls back to English grouping when the environment names no real locale', () => {
    const resolved = Intl.NumberFormat.prototype.resolvedOptions;
    const spy = vi.spyOn(Intl.NumberFormat.prototype, 'resolvedOptions').mockImplementation(function (
      this: Intl.NumberFormat,
    ) {
      return { ...resolved.call(this), locale: 'en-US-u-va-posix' };
    });
    try {
      expect(numberLocale(undefined)).toBe('en-US');
      expect(localeNumber(1234567.5, undefined, { minimumFractionDigits: 2, maximumFractionDigits: 2 })).toBe(
        '1,234,567.50',
      );
      expect(numberLocale('ur-PK')).toBe('ur-PK');
    } finally {
      spy.mockRestore();
    }
  });
});
