import { useCallback, useDeferredValue, useEffect, useLayoutEffect, useMemo, useRef } from 'react';

// Search over long lists: each row's searched fields are lowered once per list (not once per
// keystroke, and only once a list is searched), a longer needle looks only among the rows the
// shorter one kept, only the list on view is filtered, and the filtering follows the typed text at a
// lower priority, so the box takes every key at once while a list of 200,000 rows catches up. A pick
// from the list (Enter, a click) acts on the matches of the text as typed, worked out at that moment
// when the list on view is still an earlier text's (`useSearchMatches`); so does a row's button or
// menu entry (`RowGuard`).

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

/**
 * The matches with every row whose code is the whole typed text (`typed`: trimmed and lowered; the code
 * compared lowered) first, each part in its own order: "2" and Enter picks the party coded 2, not an
 * earlier one whose phone holds a 2. The same list when no code is typed whole.
 */
export function exactCodeFirst<R>(matches: R[], typed: string, code: (row: R) => string | null | undefined): R[] {
  if (typed === '') return matches;
  const coded: R[] = [];
  const others: R[] = [];
  for (const row of matches) ((code(row) ?? '').toLowerCase() === typed ? coded : others).push(row);
  return coded.length === 0 ? matches : coded.concat(others);
}

/** The positions of the texts that hold a non-empty needle. */
export interface Narrowed {
  texts: readonly string[];
  needle: string;
  kept: number[];
}

/**
 * The texts holding `needle` (non-empty, lowered): a needle that extends the last one looks only
 * among the texts the last one kept, since every text holding it holds the last one too.
 */
export function narrow(texts: readonly string[], needle: string, last: Narrowed | null): Narrowed {
  const kept: number[] = [];
  if (last && last.texts === texts && needle.startsWith(last.needle)) {
    for (const i of last.kept) if (texts[i].includes(needle)) kept.push(i);
  } else {
    for (let i = 0; i < texts.length; i++) if (texts[i].includes(needle)) kept.push(i);
  }
  return { texts, needle, kept };
}

// Search texts by list: made once for a list, whichever page or tab searches it.
const textCache = new WeakMap<object, { fields: unknown; texts: string[] }>();

function textsOf<R>(rows: readonly R[], fields: SearchFields<R>): string[] {
  const hit = textCache.get(rows);
  if (hit && hit.fields === fields) return hit.texts;
  const texts = searchTexts(rows, fields);
  textCache.set(rows, { fields, texts });
  return texts;
}

/** The needle as the pages take it by default: lower-cased, not trimmed. */
export const lowerNeedle = (search: string) => search.toLowerCase();

/** The matches a search list shows, and those of any text now. */
export interface SearchMatches<R> {
  /** The matches on view: those of the text the low-priority filtering has caught up with. */
  shown: readonly R[];
  /**
   * The matches of `search` (the text now in the box) at once: `shown` itself when the list on view is
   * of that text, else worked out now. A pick (Enter, a click) acts on these, never on the matches of
   * an earlier text the list still shows while it catches up.
   */
  matchesOf: (search: string) => readonly R[];
  /** Whether a row on view may act now: its buttons, a click on it and its menu entries. */
  guard: RowGuard<R>;
}

/** Whether a row of a searched list may act now. */
export interface RowGuard<R> {
  /**
   * True when `row`, a row of the list on view, is among the matches of the text now in the box: at
   * once while the list on view is of that text, else worked out now.
   */
  acts: (row: R) => boolean;
}

/**
 * The guard of a list's rows: `shown` the matches on view, `matchesOf` those of any text (`shown`
 * itself for the text on view), `search` the text in the box. One object for the list's life, so
 * the rows holding it need not render again; it reads the render last committed, the one a click
 * lands on, never one still under way.
 */
export function useRowGuard<R>(
  shown: readonly R[],
  matchesOf: (search: string) => readonly R[],
  search: string,
): RowGuard<R> {
  const committed = useRef({ shown, matchesOf, search });
  useLayoutEffect(() => {
    committed.current = { shown, matchesOf, search };
  }, [shown, matchesOf, search]);
  return useMemo(
    () => ({
      acts: (row: R) => {
        const now = committed.current;
        const matches = now.matchesOf(now.search);
        return matches === now.shown || matches.includes(row);
      },
    }),
    [],
  );
}

/**
 * The guard of a list read for a choice (a party, a filter): its rows act only while `ofChoice` holds,
 * that is while the list on view was read for the choice now made, as the render last committed has
 * it. Until the new choice's rows arrive, the earlier choice's rows still on view act on nothing.
 */
export function useChoiceGuard<R>(ofChoice: boolean): RowGuard<R> {
  const committed = useRef(ofChoice);
  useLayoutEffect(() => {
    committed.current = ofChoice;
  }, [ofChoice]);
  return useMemo(() => ({ acts: () => committed.current }), []);
}

/**
 * `rows` filtered by `search` (a row stays when one of its `fields` contains the needle that
 * `needle` makes of the text). `fields`, `needle` and `code` must be stable (module-level) functions.
 * A list that is not `shown` is left as it is (nothing is filtered for a hidden tab). Given `code`, a
 * row whose code is the whole needle comes first (`exactCodeFirst`).
 */
export function useSearchFilter<R>(
  rows: readonly R[],
  search: string,
  fields: SearchFields<R>,
  needle: (search: string) => string = lowerNeedle,
  shown = true,
  code?: (row: R) => string | null | undefined,
): readonly R[] {
  return useSearchMatches(rows, search, fields, needle, shown, code).shown;
}

/**
 * `useSearchFilter` for a list that picks from its matches: also the matches of the text as typed now
 * (`matchesOf`), worked out once at the pick while the list on view still follows an earlier text.
 */
export function useSearchMatches<R>(
  rows: readonly R[],
  search: string,
  fields: SearchFields<R>,
  needle: (search: string) => string = lowerNeedle,
  shown = true,
  code?: (row: R) => string | null | undefined,
): SearchMatches<R> {
  const deferred = useDeferredValue(search);
  const last = useRef<Narrowed | null>(null);
  // The texts of a shown list are made while the page is idle, before the first key needs them.
  useEffect(() => {
    if (!shown || rows.length === 0) return;
    const handle = setTimeout(() => textsOf(rows, fields), 200);
    return () => clearTimeout(handle);
  }, [rows, fields, shown]);
  // The rows of a non-empty needle, and the narrowing they came from.
  const matching = useCallback(
    (n: string) => {
      const narrowed = narrow(textsOf(rows, fields), n, last.current);
      const found = narrowed.kept.map((i) => rows[i]);
      return { narrowed, found: code ? exactCodeFirst(found, n, code) : found };
    },
    [rows, fields, code],
  );
  const onView = useMemo(() => {
    const n = shown ? needle(deferred) : '';
    if (n === '') return rows;
    const { narrowed, found } = matching(n);
    last.current = narrowed;
    return found;
  }, [rows, needle, deferred, shown, matching]);
  const matchesOf = useCallback(
    (now: string) => {
      const n = shown ? needle(now) : '';
      if (n === (shown ? needle(deferred) : '')) return onView;
      // Not kept as the last narrowing: the list on view goes on from its own.
      return n === '' ? rows : matching(n).found;
    },
    [rows, needle, deferred, shown, onView, matching],
  );
  const guard = useRowGuard(onView, matchesOf, search);
  return { shown: onView, matchesOf, guard };
}
