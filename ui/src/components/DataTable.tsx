import {
  memo,
  useCallback,
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type Key,
  type ReactNode,
  type SyntheticEvent,
} from 'react';
import { flushSync } from 'react-dom';
import { measureElement, useVirtualizer, type Virtualizer } from '@tanstack/react-virtual';
import { contextAttributes, guardRows, type ContextMarker } from '../shared/contextMarkers';
import type { RowGuard } from '../shared/useSearchFilter';
import { PRINT_CHUNK_ROWS, registerPrintable, type ListPrint } from './listPrint';
import styles from './DataTable.module.css';

/** How a column's cells look: plain text, monospace codes, or right-aligned figures (codes and figures
 * keep their left-to-right order inside right-to-left pages). */
export type ColumnKind = 'text' | 'mono' | 'num';

export interface Column<R> {
  /** Stable name of the column (React key). */
  key: string;
  header: ReactNode;
  cell: (row: R, index: number) => ReactNode;
  kind?: ColumnKind;
  /** The header's look where it differs from the cells' (an editable figure column: inputs in plain cells). */
  headerKind?: ColumnKind;
  /** Marks the cell for tests and scripts (data-col). */
  dataCol?: string;
  /** Shows the cell as a warning (red, bold) for the rows it holds for. */
  warn?: (row: R) => boolean;
}

/** data-* markers of a row, e.g. the code a test or the context menu looks the row up by. */
export type RowAttributes = { [marker: `data-${string}`]: string | number | undefined };

export interface DataTableProps<R> {
  columns: readonly Column<R>[];
  rows: readonly R[];
  rowKey: (row: R, index: number) => Key;
  /** The one row shown when there are no rows; without it an empty table has an empty body. */
  emptyText?: ReactNode;
  rowAttributes?: (row: R) => RowAttributes;
  /** What a right click on the row opens in the shell's context menu; undefined leaves the row unmarked. */
  rowContext?: (row: R) => ContextMarker | undefined;
  /** What a click on a row does (opens its details); the row then shows the pointer. */
  onRowClick?: (row: R) => void;
  /**
   * The rows of a list that follows a search text at a lower priority (`useSearchMatches`): a click on
   * a row or anything in it, and a right click, act only on a row among the matches of the text in the
   * box; on another, still on view, they do nothing. A list read for a choice (`useChoiceGuard`) acts
   * only while its rows are those of the choice now made.
   */
  guard?: RowGuard<R>;
  /** data-testid of the table. */
  testId?: string;
  /** What a print of the list says where it is too long to print (its export, a narrower choice). */
  print?: ListPrint;
}

const KIND_CLASS: Record<ColumnKind, string | undefined> = { text: undefined, mono: styles.mono, num: styles.num };

function cellClass<R>(column: Column<R>, row: R): string | undefined {
  const base = KIND_CLASS[column.kind ?? 'text'];
  if (!column.warn?.(row)) return base;
  return base ? `${base} ${styles.warn}` : styles.warn;
}

/** Lists longer than this put only the rows in view (and a margin) into the document. */
export const VIRTUAL_FROM_ROWS = 150;
/** A row's height before it is measured (one line of text). */
const ROW_ESTIMATE_PX = 29;
const OVERSCAN_ROWS = 12;
const FIRST_PAINT_ROWS = 40;

/**
 * A row's height as drawn. A row that is not drawn (its body hidden, as in print while the print body
 * stands in for it) keeps the height it had: measured as 0, it would bring every row into view.
 */
function measureRow(
  el: HTMLTableRowElement,
  entry: ResizeObserverEntry | undefined,
  virtualizer: Virtualizer<HTMLElement, HTMLTableRowElement>,
): number {
  const size = measureElement(el, entry, virtualizer);
  if (size > 0) return size;
  const key = virtualizer.options.getItemKey(virtualizer.indexFromElement(el));
  return virtualizer.itemSizeCache.get(key) ?? ROW_ESTIMATE_PX;
}

/**
 * The pages' one list table. Callers describe columns and hand over rows; how the rows reach the
 * document stays inside: a long list renders only the rows in view of the page's scrolling area, and
 * every row into a body of its own for a print (`listPrint.ts`).
 */
export default function DataTable<R>({
  columns,
  rows,
  rowKey,
  emptyText,
  rowAttributes,
  rowContext,
  onRowClick,
  guard,
  testId,
  print,
}: DataTableProps<R>) {
  const list: BodyProps<R> = { columns, rows, rowKey, rowAttributes, rowContext, onRowClick };
  // The rows drawn by the render last committed: a row element's place (data-index) is among them.
  const drawn = useRef(rows);
  useLayoutEffect(() => {
    drawn.current = rows;
  }, [rows]);
  const acts = useCallback(
    (tr: Element) => {
      const at = tr instanceof HTMLElement && tr.parentElement?.tagName === 'TBODY' ? tr.dataset.index : undefined;
      const row = at === undefined ? undefined : drawn.current[Number(at)];
      return row === undefined || !guard || guard.acts(row);
    },
    [guard],
  );
  const tableRef = useCallback(
    (table: HTMLTableElement | null) => {
      if (table && guard) guardRows(table, acts);
    },
    [guard, acts],
  );
  // Before the row's own handlers and the shell's context menu.
  const hold = (e: SyntheticEvent) => {
    const tr = e.target instanceof Element ? e.target.closest('tr') : null;
    if (tr && !acts(tr)) {
      e.preventDefault();
      e.stopPropagation();
    }
  };
  const body =
    rows.length > VIRTUAL_FROM_ROWS ? (
      <VirtualBody {...list} print={print} />
    ) : (
      <tbody>
        {rows.length === 0 && emptyText !== undefined && <EmptyRow cols={columns.length}>{emptyText}</EmptyRow>}
        <EveryRow {...list} />
      </tbody>
    );
  return (
    <table
      className={styles.table}
      data-testid={testId}
      data-rows={rows.length}
      ref={tableRef}
      onClickCapture={guard && hold}
      onContextMenuCapture={guard && hold}
    >
      <thead>
        <tr>
          {columns.map((c) => (
            <th key={c.key} className={(c.headerKind ?? c.kind) === 'num' ? styles.num : undefined}>
              {c.header}
            </th>
          ))}
        </tr>
      </thead>
      {body}
    </table>
  );
}

interface BodyRowProps<R> {
  columns: readonly Column<R>[];
  row: R;
  index: number;
  attributes?: RowAttributes;
  context?: ContextMarker;
  onClick?: (row: R) => void;
  measure?: (el: HTMLTableRowElement | null) => void;
}

function BodyRowView<R>({ columns, row, index, attributes, context, onClick, measure }: BodyRowProps<R>) {
  const classes = [index % 2 === 0 ? styles.odd : styles.even];
  if (context) classes.push(styles.contextRow);
  if (onClick) classes.push(styles.clickable);
  return (
    <tr
      className={classes.join(' ')}
      onClick={onClick && (() => onClick(row))}
      data-index={index}
      ref={measure}
      {...attributes}
      {...(context ? contextAttributes(context) : {})}
    >
      {columns.map((c) => (
        <td key={c.key} className={cellClass(c, row)} data-col={c.dataCol}>
          {c.kind === 'mono' || c.kind === 'num' ? <bdi dir="ltr">{c.cell(row, index)}</bdi> : c.cell(row, index)}
        </td>
      ))}
    </tr>
  );
}

function sameFields(a: object | undefined, b: object | undefined): boolean {
  if (a === b) return true;
  if (!a || !b) return false;
  const ka = Object.keys(a) as (keyof typeof a)[];
  if (ka.length !== Object.keys(b).length) return false;
  return ka.every((k) => {
    const [x, y] = [a[k] as unknown, b[k] as unknown];
    return x === y || (typeof x === 'object' && typeof y === 'object' && sameFields(x ?? undefined, y ?? undefined));
  });
}

/**
 * A row renders again only when what it shows changed: its record, its place (the stripe), the
 * columns, its markers or its handlers. A list that is filtered, scrolled or grown leaves the rows
 * that stay as they are.
 */
const BodyRow = memo(
  BodyRowView,
  (a, b) =>
    a.row === b.row &&
    a.index === b.index &&
    a.columns === b.columns &&
    a.onClick === b.onClick &&
    a.measure === b.measure &&
    sameFields(a.attributes, b.attributes) &&
    sameFields(a.context, b.context),
) as typeof BodyRowView;

/**
 * The nearest ancestor that scrolls vertically (the page's work area), else the document's. A box
 * that scrolls only sideways (a table wrapper with overflow-x) computes overflow-y as auto too, but
 * grows with the list instead of holding it: taken as the scroller, it would put every row in view.
 * So only a box whose content is taller than it counts (the body already has the list's full height).
 */
export function scrollParent(el: HTMLElement): HTMLElement {
  for (let p = el.parentElement; p; p = p.parentElement) {
    const overflow = getComputedStyle(p).overflowY;
    if ((overflow === 'auto' || overflow === 'scroll') && p.scrollHeight > p.clientHeight + 1) return p;
  }
  return (document.scrollingElement as HTMLElement | null) ?? document.documentElement;
}

type BodyProps<R> = Pick<
  DataTableProps<R>,
  'columns' | 'rows' | 'rowKey' | 'rowAttributes' | 'rowContext' | 'onRowClick'
>;

/** Every row of the list, in order. */
function EveryRow<R>({ columns, rows, rowKey, rowAttributes, rowContext, onRowClick }: BodyProps<R>) {
  return rows.map((row, i) => (
    <BodyRow
      key={rowKey(row, i)}
      columns={columns}
      row={row}
      index={i}
      attributes={rowAttributes?.(row)}
      context={rowContext?.(row)}
      onClick={onRowClick}
    />
  ));
}

/** Rows `from` to `to` of a list as printed: its cells and markers, without the screen's handlers. */
function PrintChunkView<R>({
  columns,
  rows,
  rowKey,
  rowAttributes,
  from,
  to,
}: BodyProps<R> & { from: number; to: number }) {
  const out: ReactNode[] = [];
  for (let i = from; i < to; i++) {
    const row = rows[i];
    out.push(
      <BodyRowView key={rowKey(row, i)} columns={columns} row={row} index={i} attributes={rowAttributes?.(row)} />,
    );
  }
  return <>{out}</>;
}

/** A chunk already put in stays as it is while the next ones are added (the handlers do not print). */
const PrintChunk = memo(
  PrintChunkView,
  (a, b) => a.rows === b.rows && a.columns === b.columns && a.from === b.from && a.to === b.to,
) as typeof PrintChunkView;

/** The first `count` rows of a list, for its print only: the body is not drawn on screen. */
function PrintBody<R>({ count, ...list }: BodyProps<R> & { count: number }) {
  const chunks: ReactNode[] = [];
  for (let from = 0; from < count; from += PRINT_CHUNK_ROWS)
    chunks.push(<PrintChunk key={from} {...list} from={from} to={Math.min(count, from + PRINT_CHUNK_ROWS)} />);
  return (
    <tbody className={styles.printRows} data-print-rows={count}>
      {chunks}
    </tbody>
  );
}

function VirtualBody<R>({ print, ...list }: BodyProps<R> & { print?: ListPrint }) {
  const { rows, columns, rowKey, rowAttributes, rowContext, onRowClick } = list;
  const bodyRef = useRef<HTMLTableSectionElement>(null);
  const [scroller, setScroller] = useState<HTMLElement | null>(null);
  const [margin, setMargin] = useState(0);
  // The rows in the print body: none but while a print of the page is prepared and made.
  const [printRows, setPrintRows] = useState(0);
  const latest = useRef({ rows, print });
  latest.current = { rows, print };
  useEffect(
    () =>
      registerPrintable({
        table: () => bodyRef.current?.parentElement ?? null,
        rows: () => latest.current.rows,
        print: () => latest.current.print,
        show: (count) => flushSync(() => setPrintRows(count)),
      }),
    [],
  );

  // Where the body starts inside the scrolling area: what lies above it (headers, forms) moves
  // with the page, so it is read again after every render (the state is set only when it changes).
  // eslint-disable-next-line react-hooks/exhaustive-deps
  useLayoutEffect(() => {
    const body = bodyRef.current;
    if (!body) return;
    const el = scroller ?? scrollParent(body);
    if (el !== scroller) setScroller(el);
    const top = el === document.scrollingElement ? 0 : el.getBoundingClientRect().top;
    const offset = body.getBoundingClientRect().top - top + el.scrollTop;
    setMargin((m) => (Math.abs(m - offset) > 0.5 ? offset : m));
  });

  const virtualizer = useVirtualizer({
    count: rows.length,
    // Off until the scrolling area and the body's place in it are known (the layout effect above,
    // before the first paint): each change of those lays out every row's place again, which on a
    // list of a few hundred thousand rows costs as much as the rest of the render.
    enabled: scroller !== null,
    getScrollElement: () => scroller,
    estimateSize: () => ROW_ESTIMATE_PX,
    measureElement: measureRow,
    overscan: OVERSCAN_ROWS,
    scrollMargin: margin,
    initialRect: { width: 0, height: 900 },
  });
  // Before the scrolling area has a size (the first paint, a document without layout) the first
  // screenful stands in, so rows show at once.
  let items: { index: number; start: number; end: number }[] = virtualizer.getVirtualItems();
  if (items.length === 0) {
    items = Array.from({ length: Math.min(rows.length, FIRST_PAINT_ROWS) }, (_, i) => ({
      index: i,
      start: margin + i * ROW_ESTIMATE_PX,
      end: margin + (i + 1) * ROW_ESTIMATE_PX,
    }));
  }
  const first = items.length > 0 ? items[0].start - margin : 0;
  const last = items.length > 0 ? virtualizer.getTotalSize() - (items[items.length - 1].end - margin) : 0;

  return (
    <>
      <tbody ref={bodyRef} className={printRows > 0 ? styles.screenRows : undefined}>
        {first > 0 && <tr className={styles.spacer} style={{ height: first }} aria-hidden="true" />}
        {items.map((it) => {
          const row = rows[it.index];
          return (
            <BodyRow
              key={rowKey(row, it.index)}
              columns={columns}
              row={row}
              index={it.index}
              attributes={rowAttributes?.(row)}
              context={rowContext?.(row)}
              onClick={onRowClick}
              measure={virtualizer.measureElement}
            />
          );
        })}
        {last > 0 && <tr className={styles.spacer} style={{ height: last }} aria-hidden="true" />}
      </tbody>
      {printRows > 0 && <PrintBody {...list} count={Math.min(printRows, rows.length)} />}
    </>
  );
}

/** The single row of an empty table body, spanning all its columns. */
export function EmptyRow({ cols, children }: { cols: number; children: ReactNode }) {
  return (
    <tr>
      <td colSpan={cols} className={styles.emptyRow}>
        {children}
      </td>
    </tr>
  );
}

/** A muted second line under a cell's main text (an address under a name). */
export function CellNote({ children }: { children: ReactNode }) {
  return <div className={styles.muted}>{children}</div>;
}
