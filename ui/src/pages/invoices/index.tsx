// The invoices page: the memo composer with its settlement, or the memo list, under one header; the
// details, ledger, customer search and catalog dialogs and the print preview over them.
import { useMemo, useRef, useState } from 'react';
import { FileText } from 'lucide-react';
import styles from './Invoices.module.css';
import CatalogDialog from './CatalogDialog';
import Composer from './Composer';
import CustomerSearchDialog from './CustomerSearchDialog';
import InvoiceDetailsDialog from './InvoiceDetailsDialog';
import MemoList from './MemoList';
import PartyLedgerDialog from './PartyLedgerDialog';
import PrintPreview from './PrintPreview';
import SettlementPanel from './SettlementPanel';
import { customerField, productField, type ComposerFields } from './pageParts';
import type { MemoLists, PrintDocument } from './model';
import { useInvoiceComposer } from './useInvoiceComposer';
import { useMemoInspection, type InvoicesMode } from './useMemoInspection';
import { useMemoList } from './useMemoList';
import { usePartyLedger } from './usePartyLedger';

export default function InvoicesPage() {
  const [mode, setMode] = useState<InvoicesMode>('create');
  const [printDoc, setPrintDoc] = useState<PrintDocument | null>(null);
  const [customerSearchOpen, setCustomerSearchOpen] = useState(false);
  const [catalogOpen, setCatalogOpen] = useState(false);
  const fields: ComposerFields = {
    customer: useRef<HTMLDivElement>(null),
    product: useRef<HTMLDivElement>(null),
    qty: useRef<HTMLInputElement>(null),
  };

  // The preview of a sale just posted, once closed, hands the focus to the first field of the next sale;
  // any other preview leaves it where its closing puts it.
  const afterSale = useRef(false);
  const showSale = (doc: PrintDocument) => {
    afterSale.current = true;
    setPrintDoc(doc);
  };
  const closePreview = () => {
    setPrintDoc(null);
    if (afterSale.current) customerField(fields)?.focus();
    afterSale.current = false;
  };

  const list = useMemoList();
  const composer = useInvoiceComposer(list.loadMemos, showSale);
  const { customers, items, salesmen, stores, settings, symbol, risk, error } = composer;
  const lists: MemoLists = useMemo(
    () => ({ customers, items, salesmen, stores }),
    [customers, items, salesmen, stores],
  );
  const { inspected, setInspected, inspectRow } = useMemoInspection({
    setMode,
    setSearch: list.setSearch,
    lists,
    settings,
    loaded: composer.loaded,
    showDocument: setPrintDoc,
  });
  const ledger = usePartyLedger(composer);
  const openLedger = () => void ledger.openLedger();

  return (
    <div className={printDoc ? `${styles.page} ${styles.printing}` : styles.page} data-page="invoices">
      <div className={styles.header}>
        <FileText size={20} />
        <h1 className={styles.title}>Sale Invoicing &amp; Billing Console [F5]</h1>
        <button
          type="button"
          className={mode === 'create' ? styles.tabActive : styles.tab}
          onClick={() => setMode('create')}
        >
          New Invoice [F5]
        </button>
        <button
          type="button"
          className={mode === 'search' ? styles.tabActive : styles.tab}
          onClick={() => setMode('search')}
        >
          Search &amp; Inspect Memos ({list.memos.length})
        </button>
        <span className={styles.badge}>[01] INVOICING</span>
      </div>

      {error && (
        <div className={styles.bannerDanger} role="alert" data-testid="sale-error">
          {error}
        </div>
      )}
      {risk && (risk.is_high_return_risk || risk.has_pending_balance) && (
        <div className={risk.is_high_return_risk ? styles.bannerDanger : styles.bannerWarn}>
          {risk.risk_alert_message}{' '}
          <button type="button" className={styles.btnSmall} onClick={openLedger}>
            View Party Khata Ledger (F8)
          </button>
        </div>
      )}

      {mode === 'create' ? (
        <div className={styles.createGrid}>
          <Composer
            composer={composer}
            onOpenLedger={openLedger}
            onSearchCustomer={() => setCustomerSearchOpen(true)}
            onOpenCatalog={() => setCatalogOpen(true)}
            fields={fields}
          />
          <SettlementPanel composer={composer} onPrint={setPrintDoc} />
        </div>
      ) : (
        <MemoList list={list} symbol={symbol} onInspect={inspectRow} />
      )}

      {inspected && (
        <InvoiceDetailsDialog
          inspected={inspected}
          symbol={symbol}
          lists={lists}
          settings={settings}
          onPrint={setPrintDoc}
          onClose={() => setInspected(null)}
        />
      )}
      {ledger.open && <PartyLedgerDialog ledger={ledger} symbol={symbol} customers={customers} onPrint={setPrintDoc} />}
      <CustomerSearchDialog
        open={customerSearchOpen}
        customers={customers}
        today={composer.today}
        onPick={(c) => composer.chooseCustomer(c, true)}
        onClose={() => setCustomerSearchOpen(false)}
        afterPick={() => productField(fields)}
      />
      <CatalogDialog
        open={catalogOpen}
        items={composer.items}
        onPick={composer.chooseItem}
        onClose={() => setCatalogOpen(false)}
        afterPick={() => fields.qty.current}
      />

      <PrintPreview document={printDoc} settings={settings} onClose={closePreview} />
    </div>
  );
}
