import { useDeferredValue, useMemo, useState } from 'react';
import DataTable, { type Column } from '../../components/DataTable';
import Dialog, { DialogBody, DialogHeader } from '../../components/Dialog';
import { useToast } from '../../shared/toast/NotificationProvider';
import styles from './Invoices.module.css';
import { catalogFilter, itemPrice, type Item } from './model';

const CATALOG_COLUMNS: readonly Column<Item>[] = [
  { key: 'sku', header: 'SKU Code', kind: 'mono', cell: (i) => i.sku },
  {
    key: 'name',
    header: 'Product Description',
    cell: (i) => (
      <>
        {i.name} <span className={styles.muted}>{i.company_name || 'Principal Manufacturer'}</span>
      </>
    ),
  },
  { key: 'generic', header: 'Generic Formula', cell: (i) => i.generic_name || '—' },
  { key: 'packing', header: 'Packing', cell: (i) => i.packing || i.unit || "1's" },
  { key: 'tp', header: 'Trade Price (TP)', cell: (i) => `Rs. ${itemPrice(i).toFixed(2)}` },
  { key: 'stock', header: 'Available Stock', cell: (i) => `${i.total_stock} ${i.unit}` },
];

/**
 * The product catalog lookup: every item matching the typed text; a click on a row picks it for the
 * line adder. Stays mounted while closed, so the typed text is still there when it opens again.
 */
export default function CatalogDialog({
  open,
  items,
  onPick,
  onClose,
}: {
  open: boolean;
  items: readonly Item[];
  onPick: (itemId: number) => void;
  onClose: () => void;
}) {
  const toast = useToast();
  const [query, setQuery] = useState('');
  const deferredQuery = useDeferredValue(query);
  const matches = useMemo(() => catalogFilter(items, deferredQuery), [items, deferredQuery]);
  if (!open) return null;
  return (
    <Dialog label="Search Medicine & Product Catalog" onClose={onClose} className={styles.dialog}>
      <DialogHeader title="Search Medicine & Product Catalog" onClose={onClose} />
      <DialogBody className={styles.dialogBody}>
        <input
          autoFocus
          className={styles.search}
          placeholder="Type medicine title, SKU code (e.g. 55), generic formula, or packing..."
          value={query}
          onChange={(e) => setQuery(e.target.value)}
        />
        {/* Every match, rendered as it scrolls into view; a click on a row picks its item. */}
        <div
          className={styles.pickRows}
          onClick={(e) => {
            const row = (e.target as HTMLElement).closest<HTMLElement>('tr[data-item-id]');
            const picked = row && items.find((i) => String(i.id) === row.dataset.itemId);
            if (!picked) return;
            onPick(picked.id);
            onClose();
            toast.success(`Selected SKU: ${picked.name} (${picked.sku})`, 'PRODUCT SELECTED');
          }}
        >
          <DataTable
            testId="catalog-table"
            columns={CATALOG_COLUMNS}
            rows={matches}
            rowKey={(i) => i.id}
            rowAttributes={(i) => ({ 'data-item-id': i.id })}
          />
        </div>
      </DialogBody>
    </Dialog>
  );
}
