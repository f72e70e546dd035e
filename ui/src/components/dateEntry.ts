// The typed form of a date field: MM/DD/YYYY as the clerk keys it, with or
// without separators; the stored form stays ISO (YYYY-MM-DD).

const SEPARATORS = new Set(['/', '-', '.', ' ', ',']);

/** A whole ISO date arriving at once (pasted, or filled in by a script). */
const ISO_ENTRY = /^\s*(\d{4})[-/.](\d{1,2})[-/.](\d{1,2})\s*$/;

const pad2 = (part: string) => (part.length === 1 ? `0${part}` : part);

/**
 * The field's text after an edit. Digits fill month, day and year in turn; a
 * month or day is complete at two digits, at one digit that no second digit can
 * follow (month 2–9, day 4–9), or at a typed separator. Separators appear only
 * between parts the clerk has reached, so Backspace never meets one that comes back.
 */
export function formatDateEntry(raw: string): string {
  const iso = ISO_ENTRY.exec(raw);
  if (iso) return `${pad2(iso[2])}/${pad2(iso[3])}/${iso[1]}`;

  const parts = ['', '', ''];
  let part = 0;
  for (const ch of raw) {
    if (ch >= '0' && ch <= '9') {
      if (part === 2) {
        if (parts[2].length < 4) parts[2] += ch;
        continue;
      }
      parts[part] += ch;
      const single = parts[part].length === 1 && ((part === 0 && ch > '1') || (part === 1 && ch > '3'));
      if (single) parts[part] = `0${ch}`;
      if (parts[part].length === 2) part += 1;
    } else if (SEPARATORS.has(ch) && part < 2 && parts[part].length === 1) {
      parts[part] = `0${parts[part]}`;
      part += 1;
    }
  }

  const trailing = raw.length > 0 && SEPARATORS.has(raw[raw.length - 1]);
  let text = parts[0];
  if (part >= 1 && (parts[1] !== '' || part >= 2 || trailing)) text += `/${parts[1]}`;
  if (part >= 2 && (parts[2] !== '' || trailing)) text += `/${parts[2]}`;
  return text;
}

export type DateEntry =
  | { kind: 'empty' }
  | { kind: 'date'; iso: string }
  /** Not all of MM/DD/YYYY typed yet. */
  | { kind: 'incomplete' }
  /** All typed, but no such day (13/01/2029, 02/30/2029). */
  | { kind: 'invalid' };

function daysInMonth(year: number, month: number): number {
  const leap = (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0;
  return [31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31][month - 1];
}

/** What the field's text stands for. */
export function readDateEntry(text: string): DateEntry {
  if (text.trim() === '') return { kind: 'empty' };
  const m = /^(\d{2})\/(\d{2})\/(\d{4})$/.exec(text);
  if (!m) return { kind: 'incomplete' };
  const [month, day, year] = [Number(m[1]), Number(m[2]), Number(m[3])];
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return { kind: 'invalid' };
  return { kind: 'date', iso: `${m[3]}-${m[1]}-${m[2]}` };
}

/** The field's text for a stored value: ISO dates in the typed form, anything else as if typed. */
export function dateEntryOf(stored: string): string {
  const iso = /^(\d{4})-(\d{2})-(\d{2})$/.exec(stored);
  if (iso) return `${iso[2]}/${iso[3]}/${iso[1]}`;
  return formatDateEntry(stored);
}
