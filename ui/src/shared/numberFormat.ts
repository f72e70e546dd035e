import { hundredths } from './format';

// Number.prototype.toLocaleString with options builds a new formatter on every call, which costs
// far more than the formatting itself: figure cards and table cells that format many numbers in one
// render take the kept formatter of their locale and options instead (same text).
const formatters = new Map<string, Intl.NumberFormat>();

// Under a C/POSIX environment (LANG=C.UTF-8 on a minimal install) the engine's default locale is
// ICU's en-US-POSIX, which groups no digits ("1234.50"): such an environment names no real
// locale, so numbers are shown in English.
const POSIX_LOCALE = /^(c|posix)$|-posix\b/i;

/** The locale numbers are shown in: `locale`, else the environment's, English where either is C/POSIX. */
export function numberLocale(locale: string | undefined): string | undefined {
  const named = locale ?? new Intl.NumberFormat().resolvedOptions().locale;
  return POSIX_LOCALE.test(named) ? 'en-US' : locale;
}

/** `n.toLocaleString(locale, options)`, with the formatter kept per locale and options. */
export function localeNumber(n: number, locale: string | undefined, options: Intl.NumberFormatOptions): string {
  const key = `${locale ?? ''}|${JSON.stringify(options)}`;
  let format = formatters.get(key);
  if (!format) {
    format = new Intl.NumberFormat(numberLocale(locale), options);
    formatters.set(key, format);
  }
  return format.format(n);
}

/**
 * Money with two decimals in the locale's grouping (the environment's when `locale` is absent),
 * rounded by the one rule of every money figure (`hundredths`): the formatter is handed the amount
 * already rounded, whose decimal text it keeps.
 */
export function localeMoney(n: number, locale?: string): string {
  return localeNumber(hundredths(n) / 100, locale, { minimumFractionDigits: 2, maximumFractionDigits: 2 });
}
