import { memo, useMemo, useRef, useState } from 'react';
import DataTable, { type Column } from '../../components/DataTable';
import Dialog, { DialogBody, DialogHeader } from '../../components/Dialog';
import { plainMoneyText } from '../../shared/format';
import { useToast } from '../../shared/toast/NotificationProvider';
import { useSearchMatches } from '../../shared/useSearchFilter';
import styles from './Invoices.module.css';
import { catalogFields, itemPrice, trimmedNeedle, type Item } from './model';
import { useActiveRowInView, usePickKeys } from './usePickKeys';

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
  { key: 'tp', header: 'Trade Price (TP)', cell: (i) => `Rs. ${plainMoneyText(itemPrice(i))}` },
  { key: 'stock', header: 'Available Stock', cell: (i) => `${i.total_stock} ${i.unit}` },
];

const itemKey = (i: Item) => i.id;
const itemSku = (i: Item) => i.sku;

/** The matches in the shared virtual table; renders again only when the matches or the highlight move. */
const CatalogRows = memo(function CatalogRows({ matches, active }: { matches: readonly Item[]; active: number }) {
  const activeId = matches[active]?.id;
  const rowAttributes = useMemo(
    () => (i: Item) => ({ 'data-item-id': i.id, 'data-active': i.id === activeId ? 'true' : undefined }),
    [activeId],
  );
  return (
    <DataTable
      testId="catalog-table"
      columns={CATALOG_COLUMNS}
      rows={matches}
      rowKey={itemKey}
      rowAttributes={rowAttributes}
    />
  );
});

/**
 * The product catalog lookup: every item matching the typed text. The arrows move the highlighted
 * row, Enter or a click picks it for the line adder, Escape closes. Stays mounted while closed, so
 * the typed text is still there when it opens again (and each item's search text is made once, while
 * the page is idle, not on the first key).
 */
export default function CatalogDialog({
  open,
  items,
  onPick,
  onClose,
  afterPick,
}: {
  open: boolean;
  items: readonly Item[];
  onPick: (itemId: number) => void;
  onClose: () => void;
  /** The field focused once an item is picked and the dialog has closed. */
  afterPick?: () => HTMLElement | null;
}) {
  const toast = useToast();
  const [query, setQuery] = useState('');
  // A SKU typed whole comes first, as in the pickers: "20" and Enter picks the item of SKU 20.
  const { shown: matches, matchesOf } = useSearchMatches(items, query, catalogFields, trimmedNeedle, true, itemSku);
  const pick = (picked: Item) => {
    onPick(picked.id);
    onClose();
    toast.success(`Selected SKU: ${picked.name} (${picked.sku})`, 'PRODUCT SELECTED');
  };
  const keys = usePickKeys(open, matches, pick, onClose, afterPick, matchesOf);
  const { inputRef, active } = keys;
  const listRef = useRef<HTMLDivElement>(null);
  const activeId = matches[active]?.id;
  useActiveRowInView(open, listRef, activeId === undefined ? null : `tr[data-item-id="${activeId}"]`, active);
  if (!open) return null;
  return (
    <Dialog
      label="Search Medicine & Product Catalog"
      onClose={onClose}
      className={styles.dialog}
      backdropClassName={styles.pickBackdrop}
    >
      <DialogHeader title="Search Medicine & Product Catalog" onClose={onClose} />
      <DialogBody className={styles.dialogBody}>
        <input
          ref={inputRef}
          className={styles.search}
          aria-label="Search catalog"
          placeholder="Type medicine title, SKU code (e.g. 55), generic formula, or packing..."
          value={query}
          onChange={(e) => setQuery(e.target.value)}
        />
        {/* Every match, rendered as it scrolls into view; a click on a row picks its item. */}
        <div
          ref={listRef}
          className={styles.pickRows}
          onClick={(e) => {
            const row = (e.target as HTMLElement).closest<HTMLElement>('tr[data-item-id]');
            const picked = row && matches.find((i) => String(i.id) === row.dataset.itemId);
            if (picked) keys.pick(picked);
          }}
        >
          <CatalogRows matches={matches} active={active} />
        </div>
      </DialogBody>
    </Dialog>
  );
}
