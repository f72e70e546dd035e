import DataTable, { type Column } from '../../components/DataTable';
import Dialog, { DialogBody, DialogFooter, DialogHeader } from '../../components/Dialog';
import { APP_EVENTS, emit } from '../../shared/events';
import { formatDateTime, moneyText, plainMoneyText } from '../../shared/format';
import styles from './Invoices.module.css';
import { documentFromDetails, type InvoiceItemRow, type MemoLists, type PrintDocument, type Settings } from './model';
import type { InspectedMemo } from './useMemoInspection';
import { useCloseOnEscape } from './usePickKeys';

/** The stored rows of one invoice, as its details show them. */
const DETAIL_COLUMNS: readonly Column<InvoiceItemRow>[] = [
  { key: 'n', header: '#', cell: (_l, i) => i + 1 },
  { key: 'product', header: 'Product', cell: (l) => l.item_name },
  { key: 'batch', header: 'Batch', cell: (l) => l.batch_number },
  { key: 'expiry', header: 'Expiry', cell: (l) => l.expiry_date },
  { key: 'qty', header: 'Qty', cell: (l) => l.quantity },
  { key: 'rate', header: 'Rate', cell: (l) => plainMoneyText(l.unit_price) },
  { key: 'total', header: 'Total', cell: (l) => plainMoneyText(l.total_price) },
];

/** A stored memo's head and rows, with its audit history and its print. */
export default function InvoiceDetailsDialog({
  inspected,
  symbol,
  lists,
  settings,
  onPrint,
  onClose,
}: {
  inspected: InspectedMemo;
  symbol: string;
  /** The master lists the print reads beside what the invoice stored. */
  lists: MemoLists;
  settings: Settings;
  onPrint: (doc: PrintDocument) => void;
  onClose: () => void;
}) {
  useCloseOnEscape('Invoice Details', onClose);
  return (
    <Dialog label="Invoice Details" onClose={onClose} className={styles.dialog}>
      <DialogHeader title={`Invoice Details: ${inspected.invoice.invoice_number}`} onClose={onClose} />
      <DialogBody className={styles.dialogBody}>
        <div>Customer: {inspected.invoice.customer_name}</div>
        <div>Date: {formatDateTime(inspected.invoice.created_at).full}</div>
        <div>Payment: {inspected.invoice.payment_method || 'CASH'}</div>
        <div>
          Net Total: {symbol} {moneyText(inspected.invoice.net_amount)}
        </div>
        {inspected.items && (
          <DataTable
            columns={DETAIL_COLUMNS}
            rows={inspected.items}
            rowKey={(l) => l.id}
            testId="invoice-detail-lines"
          />
        )}
      </DialogBody>
      <DialogFooter>
        <button
          type="button"
          className={styles.btn}
          onClick={() => emit(APP_EVENTS.openAuditHistory, { type: 'INVOICE', id: inspected.invoice.invoice_number })}
        >
          View Audit History
        </button>
        {inspected.items && (
          <button
            type="button"
            className={styles.btnPrimary}
            onClick={() => {
              onPrint(
                documentFromDetails({ invoice: inspected.invoice, items: inspected.items ?? [] }, lists, settings),
              );
              onClose();
            }}
          >
            Print / Spool Memo
          </button>
        )}
        <button type="button" className={styles.btn} onClick={onClose}>
          Close (Esc)
        </button>
      </DialogFooter>
    </Dialog>
  );
}
