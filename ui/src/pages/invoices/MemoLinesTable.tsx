import { memo, useMemo } from 'react';
import { Trash2 } from 'lucide-react';
import DataTable, { type Column } from '../../components/DataTable';
import type { ContextMarker } from '../../shared/contextMarkers';
import { plainMoneyText } from '../../shared/format';
import styles from './Invoices.module.css';
import type { MemoLine } from './model';

/**
 * A memo line opens the menu's product section, titled with its batch. Its id is the item's SKU, as on
 * the inventory page: the stock, purchase and copy entries and the item's audit rows all go by SKU.
 */
const lineContext = (l: MemoLine): ContextMarker => ({
  type: 'product',
  id: l.sku,
  name: l.item_name,
  title: `${l.item_name} (Batch: ${l.batch_number})`,
});

/** The memo's lines: drawn again only when the lines change, not on every key typed in the line adder. */
const MemoLinesTable = memo(function MemoLinesTable({
  lines,
  symbol,
  onRemove,
}: {
  lines: readonly MemoLine[];
  symbol: string;
  onRemove: (index: number) => void;
}) {
  const columns: readonly Column<MemoLine>[] = useMemo(
    () => [
      { key: 'n', header: '#', cell: (_l, i) => i + 1 },
      {
        key: 'product',
        header: 'Product Description',
        cell: (l) => (
          <>
            {l.item_name} <span className={styles.mono}>{l.sku}</span>
          </>
        ),
      },
      { key: 'batch', header: 'Batch No', cell: (l) => l.batch_number },
      { key: 'expiry', header: 'Expiry', cell: (l) => l.expiry_date },
      { key: 'qty', header: 'Qty', cell: (l) => l.quantity },
      { key: 'bonus', header: 'Bonus', cell: (l) => l.bonus_quantity },
      { key: 'pack', header: 'Pack', cell: (l) => l.packing },
      { key: 'rate', header: 'Rate', cell: (l) => plainMoneyText(l.unit_price) },
      { key: 'd1', header: 'D1%', cell: (l) => l.disc1_rate },
      { key: 'd2', header: 'D2%', cell: (l) => l.disc2_rate },
      { key: 'net', header: 'Net Total', kind: 'num', cell: (l) => `${symbol} ${plainMoneyText(l.total_price)}` },
      {
        key: 'action',
        header: 'Action',
        cell: (_l, i) => (
          <button
            type="button"
            className={styles.iconBtn}
            aria-label={`Remove line ${i + 1}`}
            onClick={() => onRemove(i)}
          >
            <Trash2 size={14} />
          </button>
        ),
      },
    ],
    [symbol, onRemove],
  );
  return (
    <DataTable
      columns={columns}
      rows={lines}
      rowKey={(_l, i) => i}
      rowContext={lineContext}
      emptyText="No line items in billing batch yet. Use quick row adder above."
      testId="memo-lines"
    />
  );
});

export default MemoLinesTable;
