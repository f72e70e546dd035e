import type { Key, ReactNode } from 'react';
import { contextAttributes, type ContextMarker } from '../shared/contextMarkers';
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
  /** data-testid of the table. */
  testId?: string;
}

const KIND_CLASS: Record<ColumnKind, string | undefined> = { text: undefined, mono: styles.mono, num: styles.num };

function cellClass<R>(column: Column<R>, row: R): string | undefined {
  const base = KIND_CLASS[column.kind ?? 'text'];
  if (!column.warn?.(row)) return base;
  return base ? `${base} ${styles.warn}` : styles.warn;
}

/**
 * The pages' one list table. Callers describe columns and hand over rows; how the rows reach the
 * document stays inside, so the table can later render only the rows in view without its callers
 * changing.
 */
export default function DataTable<R>({
  columns,
  rows,
  rowKey,
  emptyText,
  rowAttributes,
  rowContext,
  testId,
}: DataTableProps<R>) {
  return (
    <table className={styles.table} data-testid={testId}>
      <thead>
        <tr>
          {columns.map((c) => (
            <th key={c.key} className={(c.headerKind ?? c.kind) === 'num' ? styles.num : undefined}>
              {c.header}
            </th>
          ))}
        </tr>
      </thead>
      <tbody>
        {rows.length === 0 && emptyText !== undefined && <EmptyRow cols={columns.length}>{emptyText}</EmptyRow>}
        {rows.map((row, i) => (
          <tr key={rowKey(row, i)} {...rowAttributes?.(row)} {...markedRow(rowContext?.(row))}>
            {columns.map((c) => (
              <td key={c.key} className={cellClass(c, row)} data-col={c.dataCol}>
                {c.kind === 'mono' || c.kind === 'num' ? <bdi dir="ltr">{c.cell(row, i)}</bdi> : c.cell(row, i)}
              </td>
            ))}
          </tr>
        ))}
      </tbody>
    </table>
  );
}

/** A row's context-menu markers and the pointer that tells the clerk a right click offers actions. */
export function markedRow(marker: ContextMarker | undefined) {
  return marker ? { ...contextAttributes(marker), className: styles.contextRow } : {};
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
