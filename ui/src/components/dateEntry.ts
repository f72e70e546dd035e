// The typed form of a date field: MM/DD/YYYY as the clerk keys it, with or
// without separators; the stored form stays ISO (YYYY-MM-DD). A date keyed
// year first (2027-01-30) is taken too, as a pasted one is.

const SEPARATORS = new Set(['/', '-', '.', ' ', ',']);

/** A whole ISO date arriving at once (pasted, or filled in by a script). */
const ISO_ENTRY = /^\s*(\d{4})[-/.](\d{1,2})[-/.](\d{1,2})\s*$/;

/**
 * Four digits and a separator: the clerk is keying a year first, whatever its
 * value (the range check then names the fault). Four digits that read as a
 * month and a day stay so: "0731/" is July 31.
 */
const YEAR_FIRST = /^\s*(\d{4})[-/.](.*)$/;
const MONTH_DAY = /^(0[1-9]|1[0-2])(0[1-9]|[12]\d|3[01])$/;

/**
 * Two digits that no month has, then a separator: a day keyed first
 * ("31/12/2027"). Kept as keyed, never read into another date.
 */
const DAY_FIRST = /^\s*(1[3-9]|[2-9]\d)[-/., ]/;

/** A start that may still be a day keyed first (2, 3, 20–31): shown as keyed until the next key decides. */
const MAYBE_DAY_FIRST = /^\s*([23]|2\d|3[01])$/;

/** The years a date field takes: a slip such as 7013 is refused rather than stored. */
export const FIRST_YEAR = 1900;
export const LAST_YEAR = 2200;

const pad2 = (part: string) => (part.length === 1 ? `0${part}` : part);

/**
 * Fills `count` parts from the keys in turn: the month (`monthPart`) and the
 * day (`dayPart`) are complete at two digits, at one digit that no second digit
 * can follow (month 2–9, day 4–9) or at a typed separator; a year at four digits.
 */
function fillParts(keys: string, monthPart: number, dayPart: number, count: number) {
  const parts = Array<string>(count).fill('');
  let part = 0;
  for (const ch of keys) {
    if (part >= count) break;
    const isYear = part !== monthPart && part !== dayPart;
    if (ch >= '0' && ch <= '9') {
      if (isYear) {
        if (parts[part].length < 4) parts[part] += ch;
        if (parts[part].length === 4 && part < count - 1) part += 1;
        continue;
      }
      parts[part] += ch;
      const single = parts[part].length === 1 && ((part === monthPart && ch > '1') || (part === dayPart && ch > '3'));
      if (single) parts[part] = `0${ch}`;
      if (parts[part].length === 2) part += 1;
    } else if (SEPARATORS.has(ch) && !isYear && parts[part].length === 1) {
      parts[part] = `0${parts[part]}`;
      part += 1;
    }
  }
  return { parts, part };
}

/** A year keyed first: shown as keyed until the day is whole, then in the typed form. */
function formatYearFirst(year: string, rest: string): string {
  const { parts, part } = fillParts(rest, 0, 1, 2);
  if (part >= 2) return `${parts[0]}/${parts[1]}/${year}`;
  const trailing = rest.length > 0 && SEPARATORS.has(rest[rest.length - 1]);
  let text = `${year}-${parts[0]}`;
  if (part >= 1 && (parts[1] !== '' || trailing)) text += `-${parts[1]}`;
  return text;
}

/**
 * The field's text for what arrived in it. Digits fill month, day and year in
 * turn; a month or day is complete at two digits, at one digit that no second
 * digit can follow (month 2–9, day 4–9), or at a typed separator. Separators
 * appear only between parts the clerk has reached, so Backspace never meets one
 * that comes back. A day keyed first (two digits no month has, then a
 * separator) stays as keyed, and so does a start that may still be one.
 * `keyed` is true when `raw` is the clerk's keys one by one
 * (a year-first date then waits for its day to be whole); otherwise it arrived
 * whole, and a whole ISO date is taken at once.
 */
export function formatDateEntry(raw: string, keyed = false): string {
  const iso = keyed ? null : ISO_ENTRY.exec(raw);
  if (iso) return `${pad2(iso[2])}/${pad2(iso[3])}/${iso[1]}`;
  if (DAY_FIRST.test(raw) || MAYBE_DAY_FIRST.test(raw)) return raw.trimStart().replace(/[^\d/.,\- ]/g, '');
  const yearFirst = YEAR_FIRST.exec(raw);
  if (yearFirst && !MONTH_DAY.test(yearFirst[1])) return formatYearFirst(yearFirst[1], yearFirst[2]);

  const { parts, part } = fillParts(raw, 0, 1, 3);
  const trailing = raw.length > 0 && SEPARATORS.has(raw[raw.length - 1]);
  let text = parts[0];
  if (part >= 1 && (parts[1] !== '' || part >= 2 || trailing)) text += `/${parts[1]}`;
  if (part >= 2 && (parts[2] !== '' || trailing)) text += `/${parts[2]}`;
  return text;
}

/** What the field holds: its text, and the keys typed at its end that made it. */
export interface DateEntryState {
  text: string;
  keys: string;
}

/**
 * The field after an edit. One key added at the end is read with the keys
 * before it, so "2027-" is seen as a year although "2027" alone read as
 * 02/02/7; Backspace at the end leaves the text as the clerk sees it; anything
 * else (a paste, a script, an edit inside) is read as a whole.
 */
export function nextDateEntry(prev: DateEntryState, raw: string): DateEntryState {
  if (raw.length === prev.text.length + 1 && raw.startsWith(prev.text)) {
    const keys = prev.keys + raw.slice(-1);
    return { text: formatDateEntry(keys, true), keys };
  }
  if (raw.length < prev.text.length && prev.text.startsWith(raw)) return { text: raw, keys: raw };
  return { text: formatDateEntry(raw), keys: raw };
}

export type DateEntry =
  | { kind: 'empty' }
  | { kind: 'date'; iso: string }
  /** Not all of MM/DD/YYYY typed yet. */
  | { kind: 'incomplete' }
  /** All typed, but no such day (02/30/2029, 00/10/2029). */
  | { kind: 'invalid' }
  /** A first part that is no month (a day keyed first, 31/12/2027): not in the MM/DD/YYYY form. */
  | { kind: 'misordered' }
  /** A real day of a year outside FIRST_YEAR..LAST_YEAR. */
  | { kind: 'outOfRange' };

function daysInMonth(year: number, month: number): number {
  const leap = (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0;
  return [31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31][month - 1];
}

/** What the field's text stands for. */
export function readDateEntry(text: string): DateEntry {
  if (text.trim() === '') return { kind: 'empty' };
  if (DAY_FIRST.test(text)) return { kind: 'misordered' };
  const m = /^(\d{2})\/(\d{2})\/(\d{4})$/.exec(text);
  if (!m) return { kind: 'incomplete' };
  const [month, day, year] = [Number(m[1]), Number(m[2]), Number(m[3])];
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return { kind: 'invalid' };
  if (year < FIRST_YEAR || year > LAST_YEAR) return { kind: 'outOfRange' };
  return { kind: 'date', iso: `${m[3]}-${m[1]}-${m[2]}` };
}

/** The field's text for a stored value: ISO dates in the typed form, anything else as if typed. */
export function dateEntryOf(stored: string): string {
  const iso = /^(\d{4})-(\d{2})-(\d{2})$/.exec(stored);
  if (iso) return `${iso[2]}/${iso[3]}/${iso[1]}`;
  return formatDateEntry(stored);
}
