import type { Column } from '../components/DataTable';

/** A plain list row for the table's own tests. */
export interface Row {
  id: number;
  name: string;
}

export const columns: Column<Row>[] = [
  { key: 'id', header: 'Id', kind: 'num', cell: (r) => r.id },
  { key: 'name', header: 'Name', cell: (r) => r.name },
];

/** Rows 1 to `n`, named "Row 1" … */
export const rowsOf = (n: number): Row[] => Array.from({ length: n }, (_, i) => ({ id: i + 1, name: `Row ${i + 1}` }));
