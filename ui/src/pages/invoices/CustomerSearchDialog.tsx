import { useMemo, useState } from 'react';
import DataTable, { type Column } from '../../components/DataTable';
import Dialog, { DialogBody, DialogHeader } from '../../components/Dialog';
import { useToast } from '../../shared/toast/NotificationProvider';
import styles from './Invoices.module.css';
import { NOT_SET, customerLicenceExpired, type Customer } from './model';
import { DEFAULT_TOWN } from './pageParts';

/**
 * The customer search: every customer matching the typed text; a click on a row picks it. Stays
 * mounted while closed, so the typed text is still there when it opens again.
 */
export default function CustomerSearchDialog({
  open,
  customers,
  today,
  onPick,
  onClose,
}: {
  open: boolean;
  customers: readonly Customer[];
  today: string;
  onPick: (c: Customer) => void;
  onClose: () => void;
}) {
  const toast = useToast();
  const [query, setQuery] = useState('');
  const matches = useMemo(() => {
    const q = query.trim().toLowerCase();
    if (!q) return customers;
    return customers.filter((c) =>
      [c.name, c.code, c.address, c.town, c.phone, c.drug_license].some((v) => (v ?? '').toLowerCase().includes(q)),
    );
  }, [customers, query]);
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
  if (!open) return null;
  return (
    <Dialog label="Search & Select Customer Account" onClose={onClose} className={styles.dialog}>
      <DialogHeader title="Search & Select Customer Account" onClose={onClose} />
      <DialogBody className={styles.dialogBody}>
        <input
          autoFocus
          className={styles.search}
          placeholder="Type customer name, code (e.g. 26-05-0750), address, town, or phone..."
          value={query}
          onChange={(e) => setQuery(e.target.value)}
        />
        {/* Every match, rendered as it scrolls into view; a click on a row picks the customer. */}
        <div
          className={styles.pickRows}
          onClick={(e) => {
            const row = (e.target as HTMLElement).closest<HTMLElement>('tr[data-customer-id]');
            const c = row && customers.find((x) => String(x.id) === row.dataset.customerId);
            if (!c) return;
            onPick(c);
            onClose();
            toast.success(`Selected customer: ${c.name} (${c.code})`, 'CUSTOMER SELECTED');
          }}
        >
          <DataTable
            testId="customer-search-table"
            columns={columns}
            rows={matches}
            rowKey={(c) => c.id}
            rowAttributes={(c) => ({ 'data-customer-id': c.id })}
          />
        </div>
      </DialogBody>
    </Dialog>
  );
}
