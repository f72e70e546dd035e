// The markers by which a page tells the shell's right-click menu what an element is.

/** What a marked row stands for: the menu section (`type`) and the record it acts on. */
export interface ContextMarker {
  type: string;
  id?: string | number | null;
  name?: string | null;
  title?: string | null;
  /** Extra data the menu needs, e.g. {id: numeric row id} for the posting toggles. */
  raw?: unknown;
}

export type ContextAttributes = {
  'data-context-type': string;
  'data-context-id'?: string;
  'data-context-name'?: string;
  'data-context-title'?: string;
  'data-context-raw'?: string;
};

const text = (v: string | number | null | undefined) =>
  v === null || v === undefined || v === '' ? undefined : String(v);

/** The data-context-* attributes of a marker; absent or empty parts are left off. */
export function contextAttributes(marker: ContextMarker): ContextAttributes {
  const attrs: ContextAttributes = { 'data-context-type': marker.type };
  const id = text(marker.id);
  const name = text(marker.name);
  const title = text(marker.title);
  if (id !== undefined) attrs['data-context-id'] = id;
  if (name !== undefined) attrs['data-context-name'] = name;
  if (title !== undefined) attrs['data-context-title'] = title;
  if (marker.raw !== undefined) attrs['data-context-raw'] = JSON.stringify(marker.raw);
  return attrs;
}

// Lists whose rows act only while they match the text in the list's search box, or while they are
// the rows of the choice now made (`DataTable`'s guard), each with its test of a row element.
const guardedLists = new WeakMap<Element, (row: Element) => boolean>();

/** Marks `list` as one whose rows act only while `acts(rowElement)` answers true. */
export function guardRows(list: Element, acts: (row: Element) => boolean): void {
  guardedLists.set(list, acts);
}

/**
 * Whether the marked `row` may act now, as a test to ask later: taken while the row is on the page, it
 * answers false once the row has left it (the list caught up with a text it does not match, or with
 * another choice's rows) and while its list's guard says no. Always true for a row of a list without a
 * guard.
 */
export function rowActsTest(row: Element): () => boolean {
  for (let el = row.parentElement; el; el = el.parentElement) {
    const acts = guardedLists.get(el);
    if (acts) return () => row.isConnected && acts(row);
  }
  return () => true;
}
