import DataTable, { type Column } from '../../components/DataTable';
import Dialog, { DialogBody, DialogFooter, DialogHeader } from '../../components/Dialog';
import { moneyText } from '../../shared/format';
import { useTranslation } from '../../shared/i18n/LanguageProvider';
import styles from './Invoices.module.css';
import {
  NOT_SET,
  collectedOf,
  localStamp,
  memoDue,
  partyCustomer,
  statementDocument,
  type Customer,
  type Invoice,
  type PrintDocument,
} from './model';
import { invoiceContext } from './pageParts';
import type { PartyLedger } from './usePartyLedger';
import { useCloseOnEscape } from './usePickKeys';

/** A party's invoices in its ledger statement, with what each has collected and still owes. */
const LEDGER_COLUMNS: readonly Column<Invoice>[] = [
  { key: 'number', header: 'Invoice / Memo #', kind: 'mono', cell: (inv) => inv.invoice_number },
  { key: 'date', header: 'Date & Time', cell: (inv) => localStamp(inv.created_at).slice(0, 16) },
  { key: 'method', header: 'Payment Mode', cell: (inv) => inv.payment_method || 'CASH' },
  { key: 'posting', header: 'Filing Status', cell: (inv) => (inv.is_posted === 0 ? 'UN-POSTED' : 'POSTED') },
  { key: 'total', header: 'Total Amount', kind: 'num', cell: (inv) => moneyText(inv.net_amount) },
  { key: 'paid', header: 'Paid Amount', kind: 'num', cell: (inv) => moneyText(collectedOf(inv)) },
  {
    key: 'due',
    header: 'Balance Due',
    kind: 'num',
    cell: (inv) => moneyText(memoDue(inv)),
  },
];

/**
 * The party ledger statement: billed, recovered and receivable, the party's invoices, and its print.
 * The party's record (code, credit limit, what the print carries) is the customer of its code, or
 * where no code is known the one customer its name identifies. A reading that failed shows the failure
 * and no figures.
 */
export default function PartyLedgerDialog({
  ledger: { party, reading, ledger, close },
  symbol,
  customers,
  onPrint,
}: {
  ledger: PartyLedger;
  symbol: string;
  customers: readonly Customer[];
  onPrint: (doc: PrintDocument) => void;
}) {
  const { t } = useTranslation();
  useCloseOnEscape('Party Ledger', close);
  const customer = partyCustomer(customers, party.code, party.name);
  return (
    <Dialog label="Party Ledger" onClose={close} className={styles.dialog}>
      <DialogHeader
        title={
          <>
            {t('customer_account', 'Customer Account / Ledger')} &amp;{' '}
            {t('rep_party_ledger', 'Party Ledger Statement [F8]')}: {party.name || 'Selected Customer'}
          </>
        }
        onClose={close}
      />
      <DialogBody className={styles.dialogBody}>
        <div className={styles.row}>
          <strong>
            {party.name || 'Walk-in Customer'} [{customer?.code || party.code || NOT_SET}]
          </strong>
          {ledger && (
            <>
              <span>
                Total Billed Volume: {symbol} {moneyText(ledger.billed)} ({ledger.invoices.length})
              </span>
              <span>
                Payments Recovered: {symbol} {moneyText(ledger.collected)}
              </span>
              <span>
                Net Balance Receivable (بقایا): {symbol} {moneyText(ledger.balance)}
              </span>
            </>
          )}
          <span>Credit Limit: Rs. {moneyText(customer?.credit_limit ?? 0)}</span>
        </div>
        {reading.state === 'failed' && (
          <div className={styles.bannerDanger} role="alert">
            The party&apos;s invoices could not be read: {reading.error}
          </div>
        )}
        {reading.state === 'reading' && <div className={styles.row}>Reading the party&apos;s invoices...</div>}
        {ledger && (
          <DataTable
            columns={LEDGER_COLUMNS}
            rows={ledger.invoices}
            rowKey={(inv) => inv.id}
            rowContext={invoiceContext}
            emptyText="No invoice transactions recorded yet for this customer account."
            testId="ledger-table"
          />
        )}
      </DialogBody>
      <DialogFooter>
        {ledger && (
          <button
            type="button"
            className={styles.btnPrimary}
            onClick={() => onPrint(statementDocument(party.name, customer, ledger))}
          >
            Print Party Statement
          </button>
        )}
        <button type="button" className={styles.btn} onClick={close}>
          Close
        </button>
      </DialogFooter>
    </Dialog>
  );
}
