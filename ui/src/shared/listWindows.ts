// Long lists read in windows: a page asks for the first rows of the list it opens on, draws them,
// then reads the rest in the background. A whole list at a distributor's size runs to tens of
// megabytes (99 MB of vouchers, 80 MB of ledger), and no row could be drawn before all of it had
// been read, sent and parsed.
import { useCallback, useRef, useState } from 'react';
import type { CommandArgs, CommandReply } from './commands';
import { invokeCommand } from './invokeCommand';
import { usePrintWait } from './printWaits';
import type { CashBookEntry, ExpiryRow, Invoice, Item, LedgerEntry, StockRow } from './records';

/** The first window: about a screen and a half of rows. */
export const FIRST_WINDOW = 100;
/** Each later window: small enough that parsing it never holds the page up for long. */
export const NEXT_WINDOW = 5000;

const byIdBefore = (row: { id: number }) => ({ beforeId: row.id });
const byIdAfter = (row: Item | { id: number }) => ({ afterId: row.id });
const byExpiry = (row: StockRow | ExpiryRow) => ({ afterExpiry: row.expiry_date, afterId: row.id });
const byBookRow = (row: LedgerEntry | CashBookEntry) => ({
  beforeDate: row.date,
  beforeSourceTable: row.source_table,
  beforeSourceId: row.source_id,
});

/**
 * The lists read in windows, each with the cursor arguments that follow a row of it, and whether the
 * rest comes in windows (`NEXT_WINDOW`) or in one reply: a window of a book looks at every row
 * before it to number and balance its own, so a book's rest is read at once.
 */
const WINDOWED = {
  get_vouchers: { cursor: byIdBefore, rest: NEXT_WINDOW },
  get_purchases: { cursor: byIdBefore, rest: NEXT_WINDOW },
  get_sales_returns: { cursor: byIdBefore, rest: NEXT_WINDOW },
  get_purchase_returns: { cursor: byIdBefore, rest: NEXT_WINDOW },
  get_dummy_invoices: { cursor: (row: Invoice) => byIdBefore(row), rest: NEXT_WINDOW },
  get_items: { cursor: byIdAfter, rest: NEXT_WINDOW },
  get_customers: { cursor: byIdAfter, rest: NEXT_WINDOW },
  get_batches: { cursor: byExpiry, rest: NEXT_WINDOW },
  get_expiry_report: { cursor: byExpiry, rest: NEXT_WINDOW },
  get_party_ledger: { cursor: byBookRow, rest: undefined },
  get_cash_book: { cursor: byBookRow, rest: undefined },
} as const;

export type WindowedList = keyof typeof WINDOWED;
export type RowOf<N extends WindowedList> = CommandReply<N>[number];
/** A list's own arguments, without the window's. */
export type BaseArgs<N extends WindowedList> = Omit<
  CommandArgs<N>,
  'limit' | 'beforeId' | 'afterId' | 'afterExpiry' | 'beforeDate' | 'beforeSourceTable' | 'beforeSourceId'
>;

/** Hands a reply on while its load is still the one wanted (see `useLatestLoad`); throws otherwise. */
export type Read = <T>(reply: Promise<T>) => Promise<T>;

/** What a superseded load throws. */
export const SUPERSEDED = new Error('superseded by a newer load');

/** A `Read` that hands replies on while `current()` holds, and throws `SUPERSEDED` after. */
export function whileCurrent(current: () => boolean): Read {
  return async (reply) => {
    const value = await reply;
    if (!current()) throw SUPERSEDED;
    return value;
  };
}

export interface WindowOptions {
  /** Wraps every reply: a load that a newer one has replaced ends there (it throws). */
  read?: Read;
  /** Asks for a window; `readEarly` takes the first one where the document asked it early. */
  invoke?: (name: WindowedList, args: object) => Promise<unknown>;
  /** The first window's size. */
  first?: number;
}

/** The arguments of a list's first window (what a document's entry may ask early). */
export const firstWindowArgs = <N extends WindowedList>(args: BaseArgs<N>, first: number = FIRST_WINDOW) => ({
  ...args,
  limit: first,
});

/**
 * Reads the list `name` window by window, handing the list so far to `show` after each window
 * (`complete` once the last has come). A failing window fails the read with what was shown left
 * standing.
 */
export async function readListWindows<N extends WindowedList>(
  name: N,
  args: BaseArgs<N>,
  show: (rows: RowOf<N>[], complete: boolean) => void,
  {
    read = (reply) => reply,
    invoke = invokeCommand as WindowOptions['invoke'],
    first = FIRST_WINDOW,
  }: WindowOptions = {},
): Promise<RowOf<N>[]> {
  const { cursor, rest } = WINDOWED[name] as {
    cursor: (row: RowOf<N>) => object;
    rest: number | undefined;
  };
  const call = invoke as (n: N, a: object) => Promise<RowOf<N>[] | null>;
  let list: RowOf<N>[] = [];
  let limit: number | undefined = first;
  let next: object = firstWindowArgs(args, first);
  for (;;) {
    const rows = (await read(call(name, next))) ?? [];
    list = list.length === 0 ? rows : list.concat(rows);
    // A window shorter than asked for (or one without a limit) is the end of the list.
    const complete = limit === undefined || rows.length < limit;
    show(list, complete);
    if (complete) return list;
    limit = rest;
    next = { ...args, ...cursor(rows[rows.length - 1]), ...(limit === undefined ? {} : { limit }) };
  }
}

/** How a row the page changed itself stands in its list: in place of its old copy, or new at the top. */
export type RowChange = 'replace' | 'prepend';

interface PageEdit {
  row: { id: number };
  how: RowChange;
  /** When it was made, on the hook's own clock (loads take their start from it too). */
  at: number;
}

/**
 * `rows` as the page's own later edits left them: each edited row in place of its copy (found by id),
 * and the new ones missing from `rows` on top, newest first. `rows` itself when no edit is later.
 */
function withEdits<R>(rows: R[], edits: readonly PageEdit[], since: number): R[] {
  const later = edits.filter((e) => e.at > since);
  if (later.length === 0) return rows;
  const byId = new Map<number, { row: { id: number }; added: boolean }>();
  for (const e of later) {
    const known = byId.get(e.row.id);
    byId.set(e.row.id, { row: e.row, added: e.how === 'prepend' || (known?.added ?? false) });
  }
  const found = new Set<number>();
  const kept = rows.map((r) => {
    const id = (r as { id?: unknown }).id;
    const edit = typeof id === 'number' ? byId.get(id) : undefined;
    if (!edit) return r;
    found.add(edit.row.id);
    return edit.row as R;
  });
  const added = [...byId.values()].filter((e) => e.added && !found.has(e.row.id)).map((e) => e.row as R);
  return added.length === 0 ? kept : [...added.reverse(), ...kept];
}

/** What a print says while it waits for a list's first rows. */
export const FIRST_WINDOW_WAIT = 'Print waits until the list has been read.';

/**
 * A page's windowed read with its "loading the rest" state: `load(name, args, show, options?)` reads
 * as `readListWindows` does, and `loadingRest` is true from the first window's arrival until the last
 * (or a failure). Only the latest load sets or clears it: one that a newer load replaced says nothing
 * while the newer one reads. Until a load's first window has come, every print of the page waits
 * (`usePrintWait`): the rows on view, or none, are not yet the list (the rest is waited for where the
 * page shows `LoadingRestNote`).
 *
 * `changed(row, how)` tells the loads that the page changed a row itself (a posting toggle's answer,
 * a record just added): a load that began before the change shows that row as changed in every later
 * showing, never its own older copy.
 */
export function useListWindows(): {
  loadingRest: boolean;
  load: <N extends WindowedList>(
    name: N,
    args: BaseArgs<N>,
    show: (rows: RowOf<N>[]) => void,
    options?: WindowOptions,
  ) => Promise<RowOf<N>[]>;
  changed: (row: { id: number }, how: RowChange) => void;
} {
  const [loadingRest, setLoadingRest] = useState(false);
  const [firstComing, setFirstComing] = useState(false);
  usePrintWait(firstComing, FIRST_WINDOW_WAIT);
  const latest = useRef(0);
  const clock = useRef(0);
  const edits = useRef<PageEdit[]>([]);
  const load = useCallback(
    async <N extends WindowedList>(
      name: N,
      args: BaseArgs<N>,
      show: (rows: RowOf<N>[]) => void,
      options?: WindowOptions,
    ) => {
      const mine = ++latest.current;
      const begun = ++clock.current;
      // This load reads every earlier edit from the host.
      edits.current = [];
      const current = () => latest.current === mine;
      setFirstComing(true);
      try {
        return await readListWindows(
          name,
          args,
          (rows, complete) => {
            show(withEdits(rows, edits.current, begun));
            if (current()) {
              setFirstComing(false);
              setLoadingRest(!complete);
            }
          },
          options,
        );
      } finally {
        if (current()) {
          setFirstComing(false);
          setLoadingRest(false);
        }
      }
    },
    [],
  );
  const changed = useCallback((row: { id: number }, how: RowChange) => {
    edits.current.push({ row, how, at: ++clock.current });
  }, []);
  return { loadingRest, load, changed };
}
