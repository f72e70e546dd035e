import { useDeferredValue, useMemo } from 'react';

// Search over long lists: each row's searched fields are lowered once per list (not once per
// keystroke), and the filtering follows the typed text at a lower priority, so the box takes every
// key at once while a list of 200,000 rows catches up.

/** Stands between a row's fields in its search text; nothing typed contains it. */
const FIELD_BREAK = '\u0001';

export type SearchFields<R> = (row: R) => readonly (string | null | undefined)[];

/** The lowered search text of every row. */
export function searchTexts<R>(rows: readonly R[], fields: SearchFields<R>): string[] {
  const out = new Array<string>(rows.length);
  for (let i = 0; i < rows.length; i++)
    out[i] = fields(rows[i])
      .map((f) => f ?? '')
      .join(FIELD_BREAK)
      .toLowerCase();
  return out;
}

/** The rows whose text holds `needle` (already lowered) in one of its fields; all rows for ''. */
export function filterByTexts<R>(rows: readonly R[], texts: readonly string[], needle: string): readonly R[] {
  if (needle === '') return rows;
  const out: R[] = [];
  for (let i = 0; i < rows.length; i++) if (texts[i].includes(needle)) out.push(rows[i]);
  return out;
}

/** The needle as the pages take it by default: lower-cased, not trimmed. */
export const lowerNeedle = (search: string) => search.toLowerCase();

/**
 * `rows` filtered by `search` (a row stays when one of its `fields` contains the needle that
 * `needle` makes of the text). `fields` and `needle` must be stable (module-level) functions.
 */
export function useSearchFilter<R>(
  rows: readonly R[],
  search: string,
  fields: SearchFields<R>,
  needle: (search: string) => string = lowerNeedle,
): readonly R[] {
  const deferred = useDeferredValue(search);
  const texts = useMemo(() => searchTexts(rows, fields), [rows, fields]);
  return useMemo(() => filterByTexts(rows, texts, needle(deferred)), [rows, texts, needle, deferred]);
}
