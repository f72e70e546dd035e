import { memo, useMemo, useRef, useState } from 'react';
import DataTable, { type Column } from '../../components/DataTable';
import Dialog, { DialogBody, DialogHeader } from '../../components/Dialog';
import { useToast } from '../../shared/toast/NotificationProvider';
import { useSearchMatches, type SearchFields } from '../../shared/useSearchFilter';
import styles from './Invoices.module.css';
import { NOT_SET, customerLicenceExpired, trimmedNeedle, type Customer } from './model';
import { DEFAULT_TOWN } from './pageParts';
import { useActiveRowInView, usePickKeys } from './usePickKeys';

/** The searched fields of a customer: name, code, address, town, phone and drug licence. */
const customerFields: SearchFields<Customer> = (c) => [c.name, c.code, c.address, c.town, c.phone, c.drug_license];

const customerKey = (c: Customer) => c.id;
const customerCode = (c: Customer) => c.code;

/** The matches in the shared virtual table; renders again only when the matches or the highlight move. */
const CustomerRows = memo(function CustomerRows({
  matches,
  active,
  today,
}: {
  matches: readonly Customer[];
  active: number;
  today: string;
}) {
  const columns: readonly Column<Customer>[] = useMemo(
    () => [
      { key: 'code', header: 'Code', kind: 'mono', cell: (c) => c.code },
      { key: 'name', header: 'Customer / Pharmacy Title', cell: (c) => c.name },
      {
        key: 'place',
        header: 'Location / Address & Town',
        cell: (c) => `${c.address || 'Address on file'}; ${c.town || DEFAULT_TOWN} (Route: ${c.route || 'R-01'})`,
      },
      { key: 'phone', header: 'Phone', cell: (c) => c.phone || 'N/A' },
      {
        key: 'dsl',
        header: 'DRAP Drug License',
        cell: (c) =>
          `${c.drug_license || 'DL-PENDING'} Exp: ${c.license_expiry || NOT_SET}${customerLicenceExpired(c, today) ? ' [EXPIRED]' : ''}`,
      },
      { key: 'fbr', header: 'FBR Status', cell: (c) => (c.is_filer === 0 ? 'NON-FILER' : 'FILER') },
    ],
    [today],
  );
  const activeId = matches[active]?.id;
  const rowAttributes = useMemo(
    () => (c: Customer) => ({ 'data-customer-id': c.id, 'data-active': c.id === activeId ? 'true' : undefined }),
    [activeId],
  );
  return (
    <DataTable
      testId="customer-search-table"
      columns={columns}
      rows={matches}
      rowKey={customerKey}
      rowAttributes={rowAttributes}
    />
  );
});

/**
 * The customer search: every customer matching the typed text. The arrows move the highlighted row,
 * Enter or a click picks it, Escape closes. Stays mounted while closed, so the typed text is still
 * there when it opens again.
 */
export default function CustomerSearchDialog({
  open,
  customers,
  today,
  onPick,
  onClose,
  afterPick,
}: {
  open: boolean;
  customers: readonly Customer[];
  today: string;
  /** Takes the customer; answers whether it was taken (its row may be gone from the file by now). */
  onPick: (c: Customer) => Promise<boolean>;
  onClose: () => void;
  /** The field focused once a customer is picked and the dialog has closed. */
  afterPick?: () => HTMLElement | null;
}) {
  const toast = useToast();
  const [query, setQuery] = useState('');
  // A code typed whole comes first, as in the pickers: "2" and Enter picks the party coded 2.
  const { shown: matches, matchesOf } = useSearchMatches(
    customers,
    query,
    customerFields,
    trimmedNeedle,
    true,
    customerCode,
  );
  const pick = (c: Customer) => {
    const taken = onPick(c);
    onClose();
    void taken.then((ok) => {
      if (ok) toast.success(`Selected customer: ${c.name} (${c.code})`, 'CUSTOMER SELECTED');
    });
  };
  const keys = usePickKeys(open, matches, pick, onClose, afterPick, matchesOf);
  const { inputRef, active } = keys;
  const listRef = useRef<HTMLDivElement>(null);
  const activeId = matches[active]?.id;
  useActiveRowInView(open, listRef, activeId === undefined ? null : `tr[data-customer-id="${activeId}"]`, active);
  if (!open) return null;
  return (
    <Dialog
      label="Search & Select Customer Account"
      onClose={onClose}
      className={styles.dialog}
      backdropClassName={styles.pickBackdrop}
    >
      <DialogHeader title="Search & Select Customer Account" onClose={onClose} />
      <DialogBody className={styles.dialogBody}>
        <input
          ref={inputRef}
          className={styles.search}
          aria-label="Search customers"
          placeholder="Type customer name, code (e.g. 26-05-0750), address, town, or phone..."
          value={query}
          onChange={(e) => setQuery(e.target.value)}
        />
        {/* Every match, rendered as it scrolls into view; a click on a row picks the customer. */}
        <div
          ref={listRef}
          className={styles.pickRows}
          onClick={(e) => {
            const row = (e.target as HTMLElement).closest<HTMLElement>('tr[data-customer-id]');
            const c = row && matches.find((x) => String(x.id) === row.dataset.customerId);
            if (c) keys.pick(c);
          }}
        >
          <CustomerRows matches={matches} active={active} today={today} />
        </div>
      </DialogBody>
    </Dialog>
  );
}
