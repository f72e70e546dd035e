// Number.prototype.toLocaleString with options builds a new formatter on every call, which costs
// far more than the formatting itself: figure cards and table cells that format many numbers in one
// render take the kept formatter of their locale and options instead (same text).
const formatters = new Map<string, Intl.NumberFormat>();

/** `n.toLocaleString(locale, options)`, with the formatter kept per locale and options. */
export function localeNumber(n: number, locale: string | undefined, options: Intl.NumberFormatOptions): string {
  const key = `${locale ?? ''}|${JSON.stringify(options)}`;
  let format = formatters.get(key);
  if (!format) {
    format = new Intl.NumberFormat(locale, options);
    formatters.set(key, format);
  }
  return format.format(n);
}
