import { describe, expect, it } from 'vitest';
import { localeNumber } from './numberFormat';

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
