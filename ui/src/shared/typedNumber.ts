// What a number field's text means, by one rule whatever the locale of the machine or the web view:
// digits with an optional decimal point, and commas only as thousands separators between groups of
// three digits ("1,250.00" is 1250, as the pages write money). Anything else ("727,25", "1.2.3",
// "12a", "-5", "1e3") is no number: the field keeps the text as typed and says so, and the form
// does not take it. A whole-number field (a quantity, a bonus, a port) refuses a fraction too.
import { localeNumber } from './numberFormat';

export type NumberRefusal = 'not_a_number' | 'not_whole';

export type TypedNumber =
  { kind: 'empty' } | { kind: 'number'; value: number } | { kind: 'refused'; refusal: NumberRefusal };

// Grouped ("1,250", "12,500,000": the first group without a leading zero) or plain digits, then an
// optional point with its decimals. A point alone or at either end of the digits still reads
// (".5", "5."): a half-typed number is a number.
const NUMBER_TEXT = /^(?:[1-9]\d{0,2}(?:,\d{3})+|\d*)(?:\.\d*)?$/;
const HAS_DIGIT = /\d/;

/** A field's text read: empty (blank), a number, or refused with the reason. */
export function readTypedNumber(text: string, whole = false): TypedNumber {
  const typed = text.trim();
  if (typed === '') return { kind: 'empty' };
  if (!NUMBER_TEXT.test(typed) || !HAS_DIGIT.test(typed)) return { kind: 'refused', refusal: 'not_a_number' };
  const value = Number(typed.replace(/,/g, ''));
  if (!Number.isFinite(value)) return { kind: 'refused', refusal: 'not_a_number' };
  if (whole && !Number.isInteger(value)) return { kind: 'refused', refusal: 'not_whole' };
  return { kind: 'number', value };
}

/** The field's value, `whenEmpty` for a blank field, or null when its text is refused. */
export function numberOr(text: string, whenEmpty: number, whole = false): number | null {
  const read = readTypedNumber(text, whole);
  if (read.kind === 'empty') return whenEmpty;
  return read.kind === 'number' ? read.value : null;
}

/** Whether any of the texts is refused (a blank one is not). */
export function anyRefused(texts: readonly (readonly [text: string, whole: boolean])[]): boolean {
  return texts.some(([text, whole]) => readTypedNumber(text, whole).kind === 'refused');
}

/**
 * The text a page puts into a number field itself (an item's price when it is picked, a default):
 * a decimal point, no grouping, never an exponent, so the field reads it back as the same value.
 */
export function numberText(n: number): string {
  if (!Number.isFinite(n)) return '';
  return localeNumber(n, 'en-US', { useGrouping: false, maximumFractionDigits: 20 });
}

/**
 * The text for `value` given what the field holds: the text itself while it already reads as that
 * value (so "1,250" stays as typed when the value is 1250), else the value's own text.
 */
export function textFor(current: string, value: number, whenEmpty = 0): string {
  return numberOr(current, whenEmpty) === value ? current : numberText(value);
}
