import { memo, useCallback, useDeferredValue, useEffect, useMemo, useRef, useState } from 'react';
import { FileText, Printer, RefreshCw, Search, Trash2 } from 'lucide-react';
import { Ltr } from '../../components/BidiText';
import DataTable, { type Column } from '../../components/DataTable';
import Dialog, { DialogBody, DialogFooter, DialogHeader } from '../../components/Dialog';
import SearchableSelect, { type SelectOption } from '../../components/SearchableSelect';
import { customerOptions, salesmanOptions } from '../../components/pickerOptions';
import type { ContextMarker } from '../../shared/contextMarkers';
import { APP_EVENTS, emit, takePendingPrintPreview, type PrintInvoicePreviewDetail } from '../../shared/events';
import { formatDateTime } from '../../shared/format';
import { useTranslation } from '../../shared/i18n/LanguageProvider';
import { failureText, invokeCommand } from '../../shared/invokeCommand';
import { DEFAULT_LOGO_ID } from '../../shared/logos';
import { useToast } from '../../shared/toast/NotificationProvider';
import { useSearchParams } from '../../shell/router';
import styles from './Invoices.module.css';
import PrintPreview from './PrintPreview';
import {
  GST_ONLY,
  NOT_SET,
  ZERO_TAX,
  altT,
  autoTax,
  customerIdentity,
  customerLicenceExpired,
  documentAfterSave,
  documentFromDetails,
  expiredStoreText,
  catalogFilter,
  filterMemos,
  loadMemoWindows,
  findCustomer,
  itemPrice,
  ledgerSummary,
  lineTotal,
  localStamp,
  localToday,
  memoFigures,
  money,
  paidFor,
  saleArgs,
  statementDocument,
  storeExpired,
  collectedOf,
  type Customer,
  type CustomerRiskProfile,
  type Identity,
  type Invoice,
  type InvoiceDetails,
  type InvoiceItemRow,
  type Item,
  type MemoLine,
  type PaymentMethod,
  type PostingFilter,
  type PrintDocument,
  type Salesman,
  type Settings,
  type StockRow,
  type Store,
  type TaxRates,
} from './model';

const DEFAULT_SETTINGS: Settings = {
  company_name: '',
  company_address: '',
  company_phone: '',
  company_ntn: '',
  invoice_terms: '',
  currency_symbol: 'Rs.',
  logo_id: DEFAULT_LOGO_ID,
  custom_logo_base64: '',
  theme: 'classic',
  font_size: 'normal',
  default_printer_type: 'a4_laser',
  auto_print: 'false',
};

const DEFAULT_TOWN = 'Town on file';
const DEFAULT_BANK = 'Bank on file';
const MEMO_VIEWPORT_PX = 520;
const MEMO_ROW = { 'data-testid': 'memo-row' } as const;

/** An invoice row opens the menu's invoice section; its numeric id lets the posting toggle reach the record. */
const invoiceContext = (inv: Invoice): ContextMarker => ({
  type: 'invoice',
  id: inv.invoice_number,
  name: inv.customer_name,
  raw: { id: inv.id },
});

const EMPTY_IDENTITY: Identity = { cnic: '', ntn: '', ntc: '', dsl: '', filer: true };

const readInt = (v: string, fallback: number) => {
  const n = parseInt(v, 10);
  return Number.isNaN(n) ? fallback : n;
};
const readNum = (v: string) => {
  const n = parseFloat(v);
  return Number.isNaN(n) ? 0 : n;
};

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

/** The stored rows of one invoice, as its details show them. */
const DETAIL_COLUMNS: readonly Column<InvoiceItemRow>[] = [
  { key: 'n', header: '#', cell: (_l, i) => i + 1 },
  { key: 'product', header: 'Product', cell: (l) => l.item_name },
  { key: 'batch', header: 'Batch', cell: (l) => l.batch_number },
  { key: 'expiry', header: 'Expiry', cell: (l) => l.expiry_date },
  { key: 'qty', header: 'Qty', cell: (l) => l.quantity },
  { key: 'rate', header: 'Rate', cell: (l) => l.unit_price.toFixed(2) },
  { key: 'total', header: 'Total', cell: (l) => l.total_price.toFixed(2) },
];

/** A party's invoices in its ledger statement, with what each has collected and still owes. */
const LEDGER_COLUMNS: readonly Column<Invoice>[] = [
  { key: 'number', header: 'Invoice / Memo #', kind: 'mono', cell: (inv) => inv.invoice_number },
  { key: 'date', header: 'Date & Time', cell: (inv) => localStamp(inv.created_at).slice(0, 16) },
  { key: 'method', header: 'Payment Mode', cell: (inv) => inv.payment_method || 'CASH' },
  { key: 'posting', header: 'Filing Status', cell: (inv) => (inv.is_posted === 0 ? 'UN-POSTED' : 'POSTED') },
  { key: 'total', header: 'Total Amount', kind: 'num', cell: (inv) => money(inv.net_amount) },
  { key: 'paid', header: 'Paid Amount', kind: 'num', cell: (inv) => money(collectedOf(inv)) },
  {
    key: 'due',
    header: 'Balance Due',
    kind: 'num',
    cell: (inv) => money(Math.max(0, inv.net_amount - collectedOf(inv))),
  },
];

/** The memo list in the shared virtual table: only the rows in view are rendered. */
function MemoTable({
  memos,
  symbol,
  onInspect,
}: {
  memos: readonly Invoice[];
  symbol: string;
  onInspect: (inv: Invoice) => void;
}) {
  const columns: readonly Column<Invoice>[] = useMemo(
    () => [
      { key: 'number', header: 'Invoice No', kind: 'mono', cell: (inv) => inv.invoice_number },
      {
        key: 'customer',
        header: 'Customer / Pharmacy',
        cell: (inv) => (
          <>
            {inv.customer_name}
            {inv.is_dummy === 1 && <span className={styles.badgeDanger}> IMMUTABLE DUMMY</span>}
            {inv.is_flagged_aml === 1 && <span className={styles.badgeWarn}> AML ALERT</span>}
            {inv.is_suspicious === 1 && inv.is_dummy !== 1 && inv.is_flagged_aml !== 1 && (
              <span className={styles.badgeWarn}> [SUSPICIOUS]</span>
            )}
          </>
        ),
      },
      {
        key: 'date',
        header: 'Date',
        cell: (inv) => {
          const when = formatDateTime(localStamp(inv.created_at));
          return `${when.date} ${when.time} • Q${inv.created_quarter ?? 3}`;
        },
      },
      { key: 'method', header: 'Payment Mode', cell: (inv) => inv.payment_method || 'CASH' },
      { key: 'posting', header: 'Posting Status', cell: (inv) => (inv.is_posted === 0 ? 'UN-POSTED' : 'POSTED') },
      {
        key: 'net',
        header: 'Net Amount',
        kind: 'num',
        cell: (inv) => (inv.net_amount ? `${symbol} ${money(inv.net_amount)}` : '-'),
      },
      {
        key: 'actions',
        header: 'Actions',
        cell: (inv) => (
          <button type="button" className={styles.btnSmall} onClick={() => onInspect(inv)}>
            Inspect Details
          </button>
        ),
      },
    ],
    [symbol, onInspect],
  );
  if (memos.length === 0) return <div className={styles.empty}>No matching invoices found.</div>;
  return (
    <div
      className={styles.memoScroll}
      style={{ height: MEMO_VIEWPORT_PX }}
      data-testid="memo-list"
      data-rows={memos.length}
    >
      <DataTable
        columns={columns}
        rows={memos}
        rowKey={(inv) => inv.id}
        rowContext={invoiceContext}
        rowAttributes={() => MEMO_ROW}
      />
    </div>
  );
}

/** A memo line opens the menu's product section, titled with its batch. */
const lineContext = (l: MemoLine): ContextMarker => ({
  type: 'product',
  id: l.item_id,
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
      { key: 'rate', header: 'Rate', cell: (l) => l.unit_price.toFixed(2) },
      { key: 'd1', header: 'D1%', cell: (l) => l.disc1_rate },
      { key: 'd2', header: 'D2%', cell: (l) => l.disc2_rate },
      { key: 'net', header: 'Net Total', kind: 'num', cell: (l) => `${symbol} ${l.total_price.toFixed(2)}` },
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

export default function InvoicesPage() {
  const { t } = useTranslation();
  const toast = useToast();
  const params = useSearchParams();

  const [mode, setMode] = useState<'create' | 'search'>('create');
  const [items, setItems] = useState<Item[]>([]);
  const [salesmen, setSalesmen] = useState<Salesman[]>([]);
  const [stores, setStores] = useState<Store[]>([]);
  const [customers, setCustomers] = useState<Customer[]>([]);
  const [settings, setSettings] = useState<Settings>(DEFAULT_SETTINGS);
  const [customName, setCustomName] = useState(false);
  const [customerCode, setCustomerCode] = useState('');
  const [customerName, setCustomerName] = useState('');
  const [salesmanId, setSalesmanId] = useState(1);
  const [storeId, setStoreId] = useState(1);
  const [discount, setDiscount] = useState(0);
  const [lines, setLines] = useState<MemoLine[]>([]);
  const [rates, setRates] = useState<TaxRates>(autoTax(true));
  const [identity, setIdentity] = useState<Identity>(EMPTY_IDENTITY);
  const [method, setMethod] = useState<PaymentMethod>('CASH');
  const [paid, setPaid] = useState(0);
  const [chequeNo, setChequeNo] = useState('');
  const [bankName, setBankName] = useState(DEFAULT_BANK);
  const [adderItem, setAdderItem] = useState(1);
  const [qty, setQty] = useState(1);
  const [bonus, setBonus] = useState(0);
  const [price, setPrice] = useState(0);
  const [d1, setD1] = useState(0);
  const [d2, setD2] = useState(0);
  const [batches, setBatches] = useState<StockRow[]>([]);
  const [batchNo, setBatchNo] = useState('');
  const [risk, setRisk] = useState<CustomerRiskProfile | null>(null);
  const [dummy, setDummy] = useState(false);
  const [storeOverride, setStoreOverride] = useState(false);
  const [memos, setMemos] = useState<Invoice[]>([]);
  const [search, setSearch] = useState('');
  const [posting, setPosting] = useState<PostingFilter>('ALL');
  const [lastSaved, setLastSaved] = useState<Invoice | null>(null);
  const [lastDoc, setLastDoc] = useState<PrintDocument | null>(null);
  const [printDoc, setPrintDoc] = useState<PrintDocument | null>(null);
  const [error, setError] = useState('');
  const [saving, setSaving] = useState(false);
  const [inspected, setInspected] = useState<{ invoice: Invoice; items: InvoiceDetails['items'] | null } | null>(null);
  const [ledgerOpen, setLedgerOpen] = useState(false);
  const [ledgerList, setLedgerList] = useState<Invoice[]>([]);
  const [ledgerParty, setLedgerParty] = useState<{ name: string; code: string }>({ name: '', code: '' });
  const [customerSearchOpen, setCustomerSearchOpen] = useState(false);
  const [customerQuery, setCustomerQuery] = useState('');
  const [catalogOpen, setCatalogOpen] = useState(false);
  const [catalogQuery, setCatalogQuery] = useState('');

  const symbol = settings.currency_symbol || 'Rs.';
  const today = localToday();
  const customer = useMemo(
    () => findCustomer(customers, customerCode, customerName),
    [customers, customerCode, customerName],
  );
  const store = stores.find((s) => s.id === storeId);
  const salesman = salesmen.find((s) => s.id === salesmanId);
  const figures = useMemo(() => memoFigures(lines, rates, discount), [lines, rates, discount]);
  const storeIsExpired = storeExpired(store, today);

  // ---- loading ----
  // The newest memos show at once; the rest of the list follows window by window. A newer load
  // (reload, save) takes over from one still running.
  const memoLoad = useRef(0);
  const loadMemos = useCallback(async () => {
    const load = ++memoLoad.current;
    const live = () => memoLoad.current === load;
    try {
      await loadMemoWindows(
        async (args) => {
          const list = await invokeCommand('get_recent_invoices', args);
          return Array.isArray(list) ? list : [];
        },
        setMemos,
        live,
      );
    } catch {
      if (live()) setMemos([]);
    }
  }, []);

  const loadBatches = useCallback(async (itemId: number) => {
    try {
      const list = await invokeCommand('get_item_batches', { itemId });
      const rows = Array.isArray(list) ? list : [];
      setBatches(rows);
      setBatchNo(rows[0]?.batch_number ?? 'FEFO-AUTO');
    } catch {
      setBatches([]);
      setBatchNo('FEFO-AUTO');
    }
  }, []);

  useEffect(() => {
    let live = true;
    // The memo list's first window goes out first: the host answers calls in turn, and the
    // newest memos are what a search-mode page shows first.
    void loadMemos();
    (async () => {
      try {
        const itemList = await invokeCommand('get_items');
        if (!live) return;
        const its = Array.isArray(itemList) ? itemList : [];
        setItems(its);
        if (its[0]) {
          setAdderItem(its[0].id);
          setPrice(itemPrice(its[0]));
          void loadBatches(its[0].id);
        }
        const sm = await invokeCommand('get_salesmen');
        if (!live) return;
        const sms = Array.isArray(sm) ? sm : [];
        setSalesmen(sms);
        if (sms[0]) setSalesmanId(sms[0].id);
        const st = await invokeCommand('get_stores');
        if (!live) return;
        const sts = Array.isArray(st) ? st : [];
        setStores(sts);
        if (sts[0]) setStoreId(sts[0].id);
        const cu = await invokeCommand('get_customers');
        if (!live) return;
        const cus = Array.isArray(cu) ? cu : [];
        setCustomers(cus);
        if (cus[0]) {
          setCustomerCode(cus[0].code);
          setCustomerName(cus[0].name);
        }
        const s = await invokeCommand('get_system_settings');
        if (!live) return;
        const merged = { ...DEFAULT_SETTINGS, ...(s ?? {}) };
        setSettings(merged);
        setStoreOverride(merged.allow_expired_store_invoicing === 'true');
      } catch (err) {
        console.warn('Invoices page: loading stopped', err);
      }
    })();
    return () => {
      live = false;
    };
  }, [loadBatches, loadMemos]);

  useEffect(() => {
    const onRefresh = () => void loadMemos();
    window.addEventListener(APP_EVENTS.refreshInvoicesList, onRefresh);
    return () => window.removeEventListener(APP_EVENTS.refreshInvoicesList, onRefresh);
  }, [loadMemos]);

  // ---- page address ----
  const inspect = useCallback(async (inv: Invoice | string) => {
    const number = typeof inv === 'string' ? inv : inv.invoice_number;
    try {
      const d = await invokeCommand('get_invoice_details', { invoiceQuery: number });
      setInspected({ invoice: d.invoice, items: d.items });
    } catch {
      if (typeof inv !== 'string') setInspected({ invoice: inv, items: null });
    }
  }, []);

  const inspectRow = useCallback((inv: Invoice) => void inspect(inv), [inspect]);

  const queryTab = params.get('tab');
  const querySearch = params.get('search');
  const queryAction = params.get('action');
  useEffect(() => {
    if (queryTab === 'search' || querySearch) setMode('search');
    if (querySearch) {
      setSearch(querySearch);
      void inspect(querySearch);
    }
    if (queryAction === 'new') setMode('create');
  }, [queryTab, querySearch, queryAction, inspect]);

  // ---- print preview asked for by the context menu ----
  const previewStored = useCallback(
    async (detail: PrintInvoicePreviewDetail) => {
      try {
        const query = detail.invoiceId !== undefined ? String(detail.invoiceId) : detail.invoiceNumber;
        const d = await invokeCommand('get_invoice_details', { invoiceQuery: query });
        setInspected(null);
        setPrintDoc(documentFromDetails(d, customers, settings));
      } catch (err) {
        toast.error(`Invoice ${detail.invoiceNumber}: ${failureText(err)}`, 'PRINT ERROR');
      }
    },
    [customers, settings, toast],
  );

  useEffect(() => {
    const pending = takePendingPrintPreview();
    if (pending) void previewStored(pending);
    // Once, when the page mounts.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  useEffect(() => {
    const onPreview = (e: Event) => {
      const detail = (e as CustomEvent<PrintInvoicePreviewDetail>).detail;
      if (detail && typeof detail.invoiceNumber === 'string') void previewStored(detail);
    };
    window.addEventListener(APP_EVENTS.printInvoicePreview, onPreview);
    return () => window.removeEventListener(APP_EVENTS.printInvoicePreview, onPreview);
  }, [previewStored]);

  // ---- customer ----
  useEffect(() => {
    if (!customer) return;
    const id = customerIdentity(customer);
    setIdentity(id);
    if (rates.mode === 'AUTO_PK') setRates(autoTax(id.filer));
    // The rates follow the customer and the mode only.
  }, [customer, rates.mode]);

  useEffect(() => {
    const name = customerName.trim();
    if (name === '') {
      setRisk(null);
      return;
    }
    let live = true;
    invokeCommand('get_customer_risk_profile', { customerName })
      .then((p) => live && setRisk(p ?? null))
      .catch(() => live && setRisk(null));
    return () => {
      live = false;
    };
  }, [customerName]);

  useEffect(() => {
    setPaid((prev) => paidFor(method, figures.net, prev));
  }, [method, figures.net]);

  const applyTax = (next: TaxRates, kind: 'auto' | 'gst' | 'zero', filer = identity.filer) => {
    setRates(next);
    if (kind === 'zero')
      toast.success('All statutory taxes zeroed out (Zero-Rated / Tax-Exempt memo)', 'TAX ZEROED [Alt+Z]');
    else if (kind === 'gst') toast.info('Applied Standard 18% GST Only (No Withholding Tax)', 'GST 18% ONLY');
    else if (filer)
      toast.info('Auto PK Tax: Standard 18% GST + 0.5% Advance WHT (Sec 236G Active Filer)', 'PK TAX ENGINE');
    else
      toast.warning('Auto PK Tax: 18% GST + 3% Further Tax + 2.5% Advance WHT (Sec 236H Non-Filer)', 'NON-FILER TAX');
  };
  const setFiler = (filer: boolean, runAuto = true) => {
    setIdentity((id) => ({ ...id, filer }));
    if (runAuto) applyTax(autoTax(filer), 'auto', filer);
  };

  const ratesRef = useRef(rates);
  ratesRef.current = rates;
  const filerRef = useRef(identity.filer);
  filerRef.current = identity.filer;
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (!e.altKey) return;
      const k = e.key.toLowerCase();
      if (k === 't') {
        e.preventDefault();
        const next = altT(ratesRef.current, filerRef.current);
        applyTax(next, next.mode === 'EXEMPT' ? 'zero' : 'auto', filerRef.current);
      } else if (k === 'z') {
        e.preventDefault();
        applyTax(ZERO_TAX, 'zero');
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const chooseCustomer = (c: Customer, viaSearch: boolean) => {
    setCustomerCode(c.code);
    setCustomerName(c.name);
    const id = customerIdentity(c);
    setIdentity((prev) => ({
      ...prev,
      cnic: c.cnic || prev.cnic,
      ntn: c.ntn_strn || prev.ntn,
      dsl: c.drug_license || prev.dsl,
      filer: c.is_filer !== null && c.is_filer !== undefined ? id.filer : prev.filer,
    }));
    if (viaSearch && c.is_filer !== null && c.is_filer !== undefined)
      applyTax(autoTax(c.is_filer !== 0), 'auto', c.is_filer !== 0);
  };

  // ---- lines ----
  const chooseItem = (id: number) => {
    const it = items.find((i) => i.id === id);
    setAdderItem(id);
    setPrice(itemPrice(it));
    void loadBatches(id);
  };

  const addLine = () => {
    const it = items.find((i) => i.id === adderItem);
    if (!it) return;
    const b = batches.find((x) => x.batch_number === batchNo);
    setLines((ls) => [
      ...ls,
      {
        item_id: it.id,
        item_name: it.name,
        sku: it.sku,
        quantity: qty,
        bonus_quantity: bonus,
        packing: it.unit || 'PCS',
        batch_number: batchNo || 'FEFO-AUTO',
        expiry_date: b?.expiry_date ?? NOT_SET,
        unit_price: price,
        disc1_rate: d1,
        disc2_rate: d2,
        total_price: lineTotal(qty, price, d1, d2),
        vendor_name: it.company_name ?? '',
      },
    ]);
    setQty(1);
    setBonus(0);
  };

  const removeLine = useCallback((index: number) => setLines((ls) => ls.filter((_, j) => j !== index)), []);

  // ---- posting ----
  const post = async () => {
    if (lines.length === 0) {
      setError('Please add at least one product line item to create a sale invoice.');
      return;
    }
    if (store && storeIsExpired && !storeOverride && !dummy) {
      setError(expiredStoreText(store, storeId));
      return;
    }
    setSaving(true);
    setError('');
    try {
      const args = saleArgs({
        customerName,
        salesmanId,
        storeId,
        lines,
        rates,
        discount,
        method,
        paid,
        identity,
        dummy,
      });
      const reply = await invokeCommand('create_invoice_atomic', args);
      let rows = null;
      try {
        rows = (await invokeCommand('get_invoice_details', { invoiceQuery: String(reply.id) })).items;
      } catch {
        rows = null;
      }
      const doc = documentAfterSave({
        reply,
        lines,
        figures,
        customer,
        customerName,
        identity,
        salesman,
        store,
        method,
        paid,
        discount,
        settings,
        rows,
      });
      setLastSaved(reply);
      setLastDoc(doc);
      setPrintDoc(doc);
      setLines([]);
      setDiscount(0);
      void loadMemos();
      emit(APP_EVENTS.refreshAlerts);
      toast.success(`Cash Memo #${reply.invoice_number} posted successfully.`, 'INVOICE CREATED');
    } catch (err) {
      setError(failureText(err));
    } finally {
      setSaving(false);
    }
  };

  // ---- party ledger ----
  const openLedger = async () => {
    let name = customerName.trim();
    let code = customerCode;
    if (!name) {
      const byCode = customers.find((c) => c.code === customerCode) ?? customers[0];
      if (byCode) {
        name = byCode.name;
        code = byCode.code;
        if (!customers.find((c) => c.code === customerCode)) setCustomerCode(byCode.code);
        setCustomerName(byCode.name);
      }
    }
    setLedgerParty({ name, code });
    setLedgerOpen(true);
    try {
      const list = await invokeCommand('get_customer_invoices_sorted', { customerName: name });
      setLedgerList(Array.isArray(list) ? list : []);
    } catch {
      setLedgerList([]);
    }
  };
  const ledger = useMemo(() => ledgerSummary(ledgerList, ledgerParty.name), [ledgerList, ledgerParty.name]);

  // ---- options ----
  const customerPicks = useMemo(() => customerOptions(customers), [customers]);
  const itemOptions: SelectOption[] = useMemo(
    () =>
      items.map((i) => ({
        value: String(i.id),
        label: i.name,
        code: i.sku,
        price: itemPrice(i),
        address: [i.generic_name, i.strength].filter(Boolean).join(' '),
        badge: `Stock ${i.total_stock} ${i.unit}`,
      })),
    [items],
  );
  const storeOptions: SelectOption[] = useMemo(
    () =>
      stores.map((s) => {
        const exp = storeExpired(s, today);
        return {
          value: String(s.id),
          label: s.name,
          storeType: s.store_type,
          badge: exp ? 'DSL EXPIRED' : 'VALID DSL',
          badgeColor: exp ? '#b91c1c' : '#047857',
          badgeBg: exp ? 'rgba(239,68,68,0.12)' : 'rgba(16,185,129,0.12)',
        };
      }),
    [stores, today],
  );
  const salesmanPicks = useMemo(() => salesmanOptions(salesmen), [salesmen]);

  // The list follows the typed text at a lower priority, so the box takes every key at once.
  const deferredSearch = useDeferredValue(search);
  const shownMemos = useMemo(() => filterMemos(memos, deferredSearch, posting), [memos, deferredSearch, posting]);

  const customerMatches = useMemo(() => {
    const q = customerQuery.trim().toLowerCase();
    if (!q) return customers;
    return customers.filter((c) =>
      [c.name, c.code, c.address, c.town, c.phone, c.drug_license].some((v) => (v ?? '').toLowerCase().includes(q)),
    );
  }, [customers, customerQuery]);
  const customerColumns: readonly Column<Customer>[] = useMemo(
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
  const deferredCatalogQuery = useDeferredValue(catalogQuery);
  const catalogMatches = useMemo(() => catalogFilter(items, deferredCatalogQuery), [items, deferredCatalogQuery]);

  // ---- render ----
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
          Search &amp; Inspect Memos ({memos.length})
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
          <button type="button" className={styles.btnSmall} onClick={() => void openLedger()}>
            View Party Khata Ledger (F8)
          </button>
        </div>
      )}

      {mode === 'create' ? (
        <div className={styles.createGrid}>
          <section className={styles.card}>
            <div className={styles.cardTitle}>
              <Ltr>
                Pakistani Statutory Tax &amp; FBR Engine{' '}
                <span className={styles.muted}>Alt+T (Toggle Auto Tax) · Alt+Z (Zero-Rated)</span>
              </Ltr>
            </div>
            <div className={styles.row}>
              <button
                type="button"
                className={rates.mode === 'AUTO_PK' ? styles.tabActive : styles.tab}
                onClick={() => applyTax(autoTax(identity.filer), 'auto')}
              >
                [Alt+T] Auto PK Tax ({identity.filer ? '18% + 0.5%' : '18% + 3% + 2.5%'})
              </button>
              <button type="button" className={styles.tab} onClick={() => setFiler(true)}>
                Active Filer (18% GST + 0.5% 236G)
              </button>
              <button type="button" className={styles.tab} onClick={() => setFiler(false)}>
                Non-Filer Buyer (18% + 3% Further + 2.5% 236H)
              </button>
              <button
                type="button"
                className={rates.mode === 'MANUAL' ? styles.tabActive : styles.tab}
                onClick={() => applyTax(GST_ONLY, 'gst')}
              >
                18% GST Only
              </button>
              <button
                type="button"
                className={rates.mode === 'EXEMPT' ? styles.tabActive : styles.tab}
                onClick={() => applyTax(ZERO_TAX, 'zero')}
              >
                [Alt+Z] Zero-Rated / Exempt (0% Tax)
              </button>
            </div>
          </section>

          <section className={styles.card}>
            <div className={styles.row}>
              <div className={styles.field} style={{ flex: 2 }}>
                <label>Customer</label>
                {customName ? (
                  <input
                    aria-label="Customer name"
                    placeholder="Enter customer / pharmacy title"
                    value={customerName}
                    onChange={(e) => {
                      setCustomerName(e.target.value);
                      setCustomerCode('');
                    }}
                  />
                ) : (
                  <SearchableSelect
                    ariaLabel="Customer"
                    options={customerPicks}
                    value={customerCode}
                    onChange={(v) => {
                      const c = customers.find((x) => x.code === v);
                      if (c) chooseCustomer(c, false);
                      else {
                        setCustomerCode(v);
                        setCustomerName('');
                      }
                    }}
                    placeholder="Select customer"
                  />
                )}
              </div>
              <button
                type="button"
                className={styles.btnSmall}
                onClick={() => {
                  setCustomName((m) => !m);
                  if (!customName) {
                    setCustomerName('');
                    setCustomerCode('');
                  }
                }}
              >
                <Ltr>{customName ? 'Select Coded Party' : '+ Custom Name'}</Ltr>
              </button>
              <button type="button" className={styles.btnSmall} onClick={() => setCustomerSearchOpen(true)}>
                <Search size={12} /> Search [F3]
              </button>
              <button type="button" className={styles.btnSmall} onClick={() => void openLedger()}>
                Khata
              </button>
            </div>
            {customer && (
              <div className={styles.customerPanel}>
                <span>
                  {customer.address || 'Address on file'}, {customer.town || DEFAULT_TOWN}
                </span>
                <span>Route: {customer.route || 'R-01'}</span>
                <span>Phone: {customer.phone || 'N/A'}</span>
                <span>DSL: {customer.drug_license || 'DL-PENDING'}</span>
                <span>
                  Validity: {customer.license_expiry || NOT_SET}{' '}
                  {customer.license_expiry
                    ? customerLicenceExpired(customer, today)
                      ? '⚠️ [EXPIRED]'
                      : '✓ [VALID]'
                    : ''}
                </span>
                <span>Credit Limit: Rs. {(customer.credit_limit ?? 0).toLocaleString('en-US')}</span>
              </div>
            )}
            {customer && customerLicenceExpired(customer, today) && (
              <div className={styles.bannerDanger}>
                <strong>DRAP STATUTORY WARNING:</strong> Customer Drug License ({customer.drug_license || 'DL-PENDING'})
                expired on {customer.license_expiry}. DRAP Form 2-A compliance requires valid licensing.
              </div>
            )}
            {customer && (customer.is_suspicious === 1 || (customer.credit_limit ?? 0) < 0) && (
              <div className={styles.bannerWarn}>
                <strong>RISK / SPAM ALERT:</strong> Flagged account (
                {customer.suspicious_reason || 'High return frequency or unpaid debt'}).{' '}
                <button type="button" className={styles.btnSmall} onClick={() => void openLedger()}>
                  Audit History
                </button>
              </div>
            )}
            <div className={styles.row}>
              <div className={styles.field}>
                <label>FBR Tax Status</label>
                <button
                  type="button"
                  className={styles.btnSmall}
                  onClick={() => setFiler(!identity.filer, rates.mode === 'AUTO_PK')}
                >
                  {identity.filer ? ' ACTIVE FILER' : ' NON-FILER'} (Switch)
                </button>
              </div>
              <div className={styles.field}>
                <label>CNIC # (Optional)</label>
                <input
                  placeholder="35201-XXXXXXX-X"
                  value={identity.cnic}
                  onChange={(e) => setIdentity({ ...identity, cnic: e.target.value })}
                />
              </div>
              <div className={styles.field}>
                <label>NTN / STRN # (Optional)</label>
                <input
                  placeholder="NTN-XXXXXXX-X"
                  value={identity.ntn}
                  onChange={(e) => setIdentity({ ...identity, ntn: e.target.value })}
                />
              </div>
              <div className={styles.field}>
                <label>NTC # / Prov. Tax</label>
                <input
                  placeholder="NTC-XXXXX"
                  value={identity.ntc}
                  onChange={(e) => setIdentity({ ...identity, ntc: e.target.value })}
                />
              </div>
              <div className={styles.field}>
                <label>Drug License (DSL)</label>
                <input
                  placeholder="DL-XXXX-XXXX"
                  value={identity.dsl}
                  onChange={(e) => setIdentity({ ...identity, dsl: e.target.value })}
                />
              </div>
              <div className={styles.field}>
                <label>
                  <Ltr>GST / Sales Tax (%)</Ltr>
                </label>
                <input
                  aria-label="GST / Sales Tax (%)"
                  type="number"
                  value={rates.gst}
                  onChange={(e) => setRates({ ...rates, gst: readNum(e.target.value), mode: 'MANUAL' })}
                />
              </div>
            </div>
            <div className={styles.row}>
              <div className={styles.field} style={{ flex: 1 }}>
                <label>Salesman</label>
                <SearchableSelect
                  ariaLabel="Salesman"
                  options={salesmanPicks}
                  value={String(salesmanId)}
                  onChange={(v) => setSalesmanId(readInt(v, 1))}
                  placeholder="Select salesman"
                />
              </div>
              <div className={styles.field} style={{ flex: 1 }}>
                <label>
                  Dispatch Store{' '}
                  {store &&
                    (storeIsExpired
                      ? `DSL EXPIRED (${store.license_expiry || 'UNKNOWN'})`
                      : `DSL: ${store.drug_license || 'VALID'}`)}
                </label>
                <SearchableSelect
                  ariaLabel="Store"
                  options={storeOptions}
                  value={String(storeId)}
                  onChange={(v) => setStoreId(readInt(v, 1))}
                  placeholder="Select store"
                />
              </div>
            </div>
            {store && storeIsExpired && !storeOverride && (
              <div className={styles.bannerWarn}>
                ⚠️ Store license expired. Invoicing blocked. Enable Admin Override in Settings.
              </div>
            )}
          </section>

          <section className={styles.card}>
            <div className={styles.row}>
              <div className={styles.field} style={{ flex: 3 }}>
                <label>Product</label>
                <SearchableSelect
                  ariaLabel="Product"
                  options={itemOptions}
                  value={String(adderItem)}
                  onChange={(v) => v && chooseItem(readInt(v, 0))}
                  placeholder="Search products by title, SKU, formula..."
                />
              </div>
              <div className={styles.field} style={{ flex: 2 }}>
                <label>Batch</label>
                <select aria-label="Batch" value={batchNo} onChange={(e) => setBatchNo(e.target.value)}>
                  {batches.length === 0 ? (
                    <option value="FEFO-AUTO">FEFO Auto Batch Allocation</option>
                  ) : (
                    batches.map((b) => (
                      <option key={b.id} value={b.batch_number}>
                        {b.batch_number} (Exp: {b.expiry_date} | Qty: {b.quantity})
                      </option>
                    ))
                  )}
                </select>
              </div>
              <div className={styles.field}>
                <label>Qty</label>
                <input
                  aria-label="Qty"
                  type="number"
                  value={qty}
                  onChange={(e) => setQty(readInt(e.target.value, 1))}
                />
              </div>
              <div className={styles.field}>
                <label>
                  <Ltr>Bonus (بونس)</Ltr>
                </label>
                <input
                  aria-label="Bonus"
                  type="number"
                  value={bonus}
                  onChange={(e) => setBonus(readInt(e.target.value, 0))}
                />
              </div>
              <div className={styles.field}>
                <label>Price</label>
                <input
                  aria-label="Price"
                  type="number"
                  value={price}
                  onChange={(e) => setPrice(readNum(e.target.value))}
                />
              </div>
              <div className={styles.field}>
                <label>
                  <Ltr>D1 %</Ltr>
                </label>
                <input aria-label="D1 %" type="number" value={d1} onChange={(e) => setD1(readNum(e.target.value))} />
              </div>
              <div className={styles.field}>
                <label>
                  <Ltr>D2 %</Ltr>
                </label>
                <input aria-label="D2 %" type="number" value={d2} onChange={(e) => setD2(readNum(e.target.value))} />
              </div>
              <button type="button" className={styles.btnSmall} onClick={() => setCatalogOpen(true)}>
                Catalog Lookup
              </button>
              <button
                type="button"
                className={styles.btnPrimary}
                onClick={addLine}
                disabled={!items.some((i) => i.id === adderItem)}
              >
                Add Line
              </button>
            </div>
            <MemoLinesTable lines={lines} symbol={symbol} onRemove={removeLine} />
          </section>

          <section className={styles.card}>
            <div className={styles.cardTitle}>Financial Settlement</div>
            <div className={styles.row}>
              <div className={styles.field}>
                <label>{t('label_settlement_method', 'Settlement Method')}</label>
                <select
                  aria-label="Settlement Method"
                  value={method}
                  onChange={(e) => setMethod(e.target.value as PaymentMethod)}
                >
                  <option value="CASH">{t('pm_cash', 'Cash Payment')}</option>
                  <option value="CREDIT">{t('pm_credit', 'Credit Account / Receivable')}</option>
                  <option value="CHEQUE">{t('pm_cheque', 'Bank Cheque')}</option>
                  <option value="ONLINE">{t('pm_online', 'Online Transfer / Raast / IBFT')}</option>
                  <option value="SPLIT">{t('pm_split', 'Split Partial Settlement')}</option>
                </select>
              </div>
              {method === 'CHEQUE' && (
                <>
                  <input
                    placeholder="Cheque # (e.g. CHQ-99214)"
                    value={chequeNo}
                    onChange={(e) => setChequeNo(e.target.value)}
                  />
                  <input aria-label="Bank name" value={bankName} onChange={(e) => setBankName(e.target.value)} />
                </>
              )}
              {method === 'SPLIT' && (
                <div className={styles.field}>
                  <label>Cash Received Amount:</label>
                  <input type="number" value={paid} onChange={(e) => setPaid(readNum(e.target.value))} />
                </div>
              )}
              <label className={styles.check}>
                <input type="checkbox" checked={dummy} onChange={(e) => setDummy(e.target.checked)} /> Dummy /
                Estimation Memo (ڈمی بل)
              </label>
            </div>
            {dummy && (
              <div className={styles.muted}>
                Trial memo only: Excluded from business sales &amp; warehouse stock. Recorded in Admin AML Audit Vault.
              </div>
            )}
            <div className={styles.figures} data-testid="memo-figures">
              <div>
                <span>Gross Subtotal:</span>
                <span>
                  {symbol} {figures.subtotal.toFixed(2)}
                </span>
              </div>
              <div>
                <span>Sales Tax / GST ({rates.gst}%):</span>
                <span>
                  + {symbol} {figures.gst.toFixed(2)}
                </span>
              </div>
              {rates.further > 0 && (
                <div>
                  <span>Further Tax Sec 3(1A) ({rates.further}%):</span>
                  <span>
                    + {symbol} {figures.further.toFixed(2)}
                  </span>
                </div>
              )}
              {rates.advance > 0 && (
                <div>
                  <span>
                    Advance WHT Sec 236{identity.filer ? 'G' : 'H'} ({rates.advance}%):
                  </span>
                  <span>
                    + {symbol} {figures.advance.toFixed(2)}
                  </span>
                </div>
              )}
              <div>
                <span>Special Discount:</span>
                <input
                  aria-label="Special Discount"
                  type="number"
                  value={discount}
                  onChange={(e) => setDiscount(readNum(e.target.value))}
                />
              </div>
              <div className={styles.net}>
                <span>Net Payable (کل رقم):</span>
                <span data-testid="net-payable">
                  {symbol} {figures.net.toFixed(2)}
                </span>
              </div>
            </div>
            <div className={styles.row}>
              <button
                type="button"
                className={styles.btnPrimary}
                disabled={saving || lines.length === 0}
                onClick={() => void post()}
                data-testid="post-invoice"
              >
                {saving ? 'Posting...' : dummy ? 'Post Dummy / Trial Memo [F5]' : 'Post & Issue Cash Memo [F5]'}
              </button>
              {lastSaved && lastDoc && (
                <button type="button" className={styles.btn} onClick={() => setPrintDoc(lastDoc)}>
                  <Printer size={14} /> Print Duplicate Memo ({lastSaved.invoice_number})
                </button>
              )}
            </div>
          </section>
        </div>
      ) : (
        <section className={styles.card}>
          <div className={styles.row}>
            <input
              className={styles.search}
              aria-label="Search memos"
              placeholder="Search by Memo No or Customer Title (Right-click rows for actions)..."
              value={search}
              onChange={(e) => setSearch(e.target.value)}
            />
            <select
              aria-label="Posting status"
              value={posting}
              onChange={(e) => setPosting(e.target.value as PostingFilter)}
            >
              <option value="ALL">All Memos</option>
              <option value="POSTED">Posted Invoices</option>
              <option value="UNPOSTED">Un-Posted Drafts</option>
            </select>
            <button type="button" className={styles.btnSmall} onClick={() => void loadMemos()}>
              <RefreshCw size={12} /> Reload
            </button>
          </div>
          <MemoTable memos={shownMemos} symbol={symbol} onInspect={inspectRow} />
        </section>
      )}

      {inspected && (
        <Dialog
          label="Invoice Details"
          onClose={() => setInspected(null)}
          className={styles.dialog}
          onKeyDown={(e) => e.key === 'Escape' && setInspected(null)}
        >
          <DialogHeader
            title={`Invoice Details: ${inspected.invoice.invoice_number}`}
            onClose={() => setInspected(null)}
          />
          <DialogBody className={styles.dialogBody}>
            <div>Customer: {inspected.invoice.customer_name}</div>
            <div>Date: {formatDateTime(localStamp(inspected.invoice.created_at)).full}</div>
            <div>Payment: {inspected.invoice.payment_method || 'CASH'}</div>
            <div>
              Net Total: {symbol} {money(inspected.invoice.net_amount)}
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
              onClick={() =>
                emit(APP_EVENTS.openAuditHistory, { type: 'INVOICE', id: inspected.invoice.invoice_number })
              }
            >
              View Audit History
            </button>
            {inspected.items && (
              <button
                type="button"
                className={styles.btnPrimary}
                onClick={() => {
                  setPrintDoc(
                    documentFromDetails(
                      { invoice: inspected.invoice, items: inspected.items ?? [] },
                      customers,
                      settings,
                    ),
                  );
                  setInspected(null);
                }}
              >
                Print / Spool Memo
              </button>
            )}
            <button type="button" className={styles.btn} onClick={() => setInspected(null)}>
              Close (Esc)
            </button>
          </DialogFooter>
        </Dialog>
      )}

      {ledgerOpen && (
        <Dialog label="Party Ledger" onClose={() => setLedgerOpen(false)} className={styles.dialog}>
          <DialogHeader
            title={
              <>
                {t('customer_account', 'Customer Account / Ledger')} &amp;{' '}
                {t('rep_party_ledger', 'Party Ledger Statement [F8]')}: {ledgerParty.name || 'Selected Customer'}
              </>
            }
            onClose={() => setLedgerOpen(false)}
          />
          <DialogBody className={styles.dialogBody}>
            <div className={styles.row}>
              <strong>
                {ledgerParty.name || 'Walk-in Customer'} [{ledgerParty.code || 'CUST-001'}]
              </strong>
              <span>
                Total Billed Volume: {symbol} {money(ledger.billed)} ({ledger.invoices.length})
              </span>
              <span>
                Payments Recovered: {symbol} {money(ledger.collected)}
              </span>
              <span>
                Net Balance Receivable (بقایا): {symbol} {money(ledger.balance)}
              </span>
              <span>
                Credit Limit: Rs.{' '}
                {(customers.find((c) => c.name === ledgerParty.name)?.credit_limit ?? 0).toLocaleString('en-US')}
              </span>
            </div>
            <DataTable
              columns={LEDGER_COLUMNS}
              rows={ledger.invoices}
              rowKey={(inv) => inv.id}
              rowContext={invoiceContext}
              emptyText="No invoice transactions recorded yet for this customer account."
              testId="ledger-table"
            />
          </DialogBody>
          <DialogFooter>
            <button
              type="button"
              className={styles.btnPrimary}
              onClick={() =>
                setPrintDoc(
                  statementDocument(
                    ledgerParty.name,
                    customers.find((c) => c.name === ledgerParty.name),
                    ledger,
                  ),
                )
              }
            >
              Print Party Statement
            </button>
            <button type="button" className={styles.btn} onClick={() => setLedgerOpen(false)}>
              Close
            </button>
          </DialogFooter>
        </Dialog>
      )}

      {customerSearchOpen && (
        <Dialog
          label="Search & Select Customer Account"
          onClose={() => setCustomerSearchOpen(false)}
          className={styles.dialog}
        >
          <DialogHeader title="Search & Select Customer Account" onClose={() => setCustomerSearchOpen(false)} />
          <DialogBody className={styles.dialogBody}>
            <input
              autoFocus
              className={styles.search}
              placeholder="Type customer name, code (e.g. 26-05-0750), address, town, or phone..."
              value={customerQuery}
              onChange={(e) => setCustomerQuery(e.target.value)}
            />
            {/* Every match, rendered as it scrolls into view; a click on a row picks the customer. */}
            <div
              className={styles.pickRows}
              onClick={(e) => {
                const row = (e.target as HTMLElement).closest<HTMLElement>('tr[data-customer-id]');
                const c = row && customers.find((x) => String(x.id) === row.dataset.customerId);
                if (!c) return;
                chooseCustomer(c, true);
                setCustomerSearchOpen(false);
                toast.success(`Selected customer: ${c.name} (${c.code})`, 'CUSTOMER SELECTED');
              }}
            >
              <DataTable
                testId="customer-search-table"
                columns={customerColumns}
                rows={customerMatches}
                rowKey={(c) => c.id}
                rowAttributes={(c) => ({ 'data-customer-id': c.id })}
              />
            </div>
          </DialogBody>
        </Dialog>
      )}

      {catalogOpen && (
        <Dialog
          label="Search Medicine & Product Catalog"
          onClose={() => setCatalogOpen(false)}
          className={styles.dialog}
        >
          <DialogHeader title="Search Medicine & Product Catalog" onClose={() => setCatalogOpen(false)} />
          <DialogBody className={styles.dialogBody}>
            <input
              autoFocus
              className={styles.search}
              placeholder="Type medicine title, SKU code (e.g. 55), generic formula, or packing..."
              value={catalogQuery}
              onChange={(e) => setCatalogQuery(e.target.value)}
            />
            {/* Every match, rendered as it scrolls into view; a click on a row picks its item. */}
            <div
              className={styles.pickRows}
              onClick={(e) => {
                const row = (e.target as HTMLElement).closest<HTMLElement>('tr[data-item-id]');
                const picked = row && items.find((i) => String(i.id) === row.dataset.itemId);
                if (!picked) return;
                chooseItem(picked.id);
                setCatalogOpen(false);
                toast.success(`Selected SKU: ${picked.name} (${picked.sku})`, 'PRODUCT SELECTED');
              }}
            >
              <DataTable
                testId="catalog-table"
                columns={CATALOG_COLUMNS}
                rows={catalogMatches}
                rowKey={(i) => i.id}
                rowAttributes={(i) => ({ 'data-item-id': i.id })}
              />
            </div>
          </DialogBody>
        </Dialog>
      )}

      <PrintPreview document={printDoc} settings={settings} onClose={() => setPrintDoc(null)} />
    </div>
  );
}
