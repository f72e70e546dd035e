import { useEffect, useRef, useState, type ReactNode } from 'react';
import {
  BookOpen,
  Building2,
  CalendarClock,
  Download,
  FileSpreadsheet,
  Package,
  Printer,
  UserCheck,
  Wallet,
  Warehouse,
  type LucideIcon,
} from 'lucide-react';
import DataTable, { type Column } from '../../components/DataTable';
import { DAY_BOOK_ROWS_PER_PAGE, ONE_LINE_ROWS_PER_PAGE, usePrintPage, usePrintWait } from '../../components/listPrint';
import { ErrorLine } from '../../components/Field';
import { askEarly, readEarly } from '../../shared/earlyReads';
import { failureText } from '../../shared/invokeCommand';
import {
  SUPERSEDED,
  firstWindowArgs,
  useListWindows,
  whileCurrent,
  type WindowOptions,
} from '../../shared/listWindows';
import { LoadingRestNote } from '../../components/Panel';
import { downloadText, notSavedText, savedToText } from '../../shared/download';
import { APP_EVENTS } from '../../shared/events';
import {
  formatAmount,
  formatBalance,
  formatDateTime,
  formatTransactionType,
  plainMoneyText,
} from '../../shared/format';
import { useTranslation } from '../../shared/i18n/LanguageProvider';
import { useSearchParams } from '../../shared/navigation';
import { useChoiceGuard } from '../../shared/useSearchFilter';
import { useToast } from '../../shared/toast/NotificationProvider';
import type {
  CashBookEntry,
  CompanyReport,
  ExpiryRow,
  LedgerEntry,
  SalesmanReport,
  SettingsMap,
  StockPositionRow,
} from '../../shared/records';
import {
  atRiskValue,
  closingBalance,
  dayBookCsv,
  dayBookFileName,
  ledgerCsv,
  ledgerFileName,
  printedStamp,
  stockRange,
  tabFromQuery,
  type ReportTab,
} from './model';
import styles from './Reports.module.css';
import { Ltr } from '../../components/BidiText';

/** How long typing must pause before the ledger is read again. */
export const RELOAD_PAUSE_MS = 300;

/** The lists of the tabs that read theirs once, when the tab is first shown. */
interface Lists {
  salesmen: SalesmanReport[];
  suppliers: CompanyReport[];
  expiry: ExpiryRow[];
  cashBook: CashBookEntry[];
}
type ListName = keyof Lists;

const EMPTY_LISTS: Lists = { salesmen: [], suppliers: [], expiry: [], cashBook: [] };
/** Why a list could not be read, by list (`stock`: the stock position); reading it again clears it. */
type Failures = Partial<Record<ListName | 'stock', string>>;
const withoutFailure = (failures: Failures, name: keyof Failures): Failures => {
  if (!(name in failures)) return failures;
  const rest = { ...failures };
  delete rest[name];
  return rest;
};
const list = <T,>(reply: T[] | null | undefined): T[] => (Array.isArray(reply) ? reply : []);

/**
 * The ledger on screen and the party text it was read for (null before the first reading): the box may
 * already hold another party, whose reading starts only once typing pauses.
 */
interface ShownLedger {
  party: string | null;
  rows: LedgerEntry[];
}
/** The stock position on screen and the tab and days it was read for. */
interface ShownStock {
  tab: 'ssr' | 'dsp';
  range: { dateFrom: string; dateTo: string };
  rows: StockPositionRow[];
}
/** A party text as a clerk reads it in a note. */
const partyWords = (party: string) => (party.trim() === '' ? 'every party' : `"${party.trim()}"`);

// A tab reads only its own list: at a distributor's size the ledger of every party and the cash
// book run to tens of megabytes, and no tab should wait for another's.
const LIST_OF_TAB: Partial<Record<ReportTab, ListName>> = {
  cashbook: 'cashBook',
  salesman: 'salesmen',
  company: 'suppliers',
  expiry: 'expiry',
};
const readList = async (name: 'salesmen' | 'suppliers'): Promise<Lists[ListName]> =>
  name === 'salesmen' ? list(await readEarly('get_salesman_reports')) : list(await readEarly('get_company_reports'));

/** The long lists are read in windows, the first one taken from the document's early reads. */
const early: WindowOptions['invoke'] = (name, args) =>
  (readEarly as (n: string, a: object) => Promise<unknown>)(name, args);

/** The ledger's argument: the trimmed party, or null for every party. */
const ledgerArgs = (party: string) => {
  const trimmed = party.trim();
  return { partyName: trimmed === '' ? null : trimmed };
};

/**
 * What the page reads first at the address `search`, asked by the document's script before the
 * first render: the settings, then the opening tab's own list, as the page's first effects ask them.
 */
export function askOpeningReads(search: string, now: Date): void {
  const params = new URLSearchParams(search);
  const tab = tabFromQuery(params.get('tab'), 'ledger');
  askEarly('get_system_settings');
  // The first window of the ledger of every party still reads every older row once (its balances):
  // the alert counters go before it, and the alert bar's first read takes that reply.
  if (tab === 'ledger') {
    const args = ledgerArgs(params.get('party') ?? '');
    if (args.partyName === null) askEarly('get_alerts_summary');
    askEarly('get_party_ledger', firstWindowArgs(args));
  } else if (tab === 'ssr' || tab === 'dsp') askEarly('get_stock_position', stockRange(tab, now));
  else if (tab === 'salesman') askEarly('get_salesman_reports');
  else if (tab === 'company') askEarly('get_company_reports');
  else if (tab === 'expiry' || tab === 'cashbook') {
    // The host answers one call at a time and these lists run to megabytes: the alert counters are
    // asked before them, and the alert bar's first read takes that reply instead of asking behind
    // the list.
    askEarly('get_alerts_summary');
    if (tab === 'expiry') askEarly('get_expiry_report', firstWindowArgs({}));
    else askEarly('get_cash_book', firstWindowArgs({}));
  }
}

const money2 = (n: unknown) => plainMoneyText(Number(n) || 0);

/** A list whose rows print on one line each (the dated books' take two). */
const ONE_LINE_ROWS = { rowsPerPage: ONE_LINE_ROWS_PER_PAGE };

// Every list goes through the shared table, which puts only the rows in view into the document.
const STOCK_COLUMNS: Column<StockPositionRow>[] = [
  { key: 'sku', header: 'Product SKU', kind: 'mono', cell: (r) => r.sku },
  { key: 'name', header: 'Description', cell: (r) => <strong>{r.item_name}</strong> },
  { key: 'opening', header: 'Opening Stock', kind: 'num', cell: (r) => r.opening_stock },
  { key: 'inward', header: 'Inward Purchases', kind: 'num', cell: (r) => r.inward_qty },
  { key: 'dispatched', header: 'Sales Dispatched', kind: 'num', cell: (r) => r.dispatched_qty },
  {
    key: 'closing',
    header: 'Closing Stock',
    kind: 'num',
    cell: (r) => <strong>{`${r.closing_stock} ${r.unit}`}</strong>,
  },
];

const expiryColumns = (currency: string): Column<ExpiryRow>[] => [
  { key: 'name', header: 'Product Description', cell: (r) => <strong>{r.item_name}</strong> },
  { key: 'sku', header: 'SKU', kind: 'mono', cell: (r) => r.sku },
  { key: 'batch', header: 'Batch No', kind: 'mono', cell: (r) => <strong>{r.batch_number}</strong> },
  { key: 'expiry', header: 'Expiry Date', cell: (r) => <strong className={styles.danger}>{r.expiry_date}</strong> },
  {
    key: 'days',
    header: 'Days Left',
    cell: (r) => (
      <span className={`${styles.badge} ${r.days_remaining < 60 ? styles.daysRed : styles.daysAmber}`}>
        {`${r.days_remaining} Days`}
      </span>
    ),
  },
  { key: 'qty', header: 'Qty in Hand', cell: (r) => <div className={styles.center}>{r.quantity}</div> },
  { key: 'value', header: 'Trade Value', kind: 'num', cell: (r) => `${currency} ${money2(r.total_value)}` },
];

/** A money cell of the salesman and supplier tables: the currency and two decimals. */
const moneyColumn = <R,>(
  key: string,
  header: string,
  value: (r: R) => number,
  currency: string,
  look?: string,
  strong = false,
): Column<R> => ({
  key,
  header,
  kind: 'num',
  cell: (r) => {
    const text = `${currency} ${money2(value(r))}`;
    return <span className={look}>{strong ? <strong>{text}</strong> : text}</span>;
  },
});

const salesmanColumns = (currency: string): Column<SalesmanReport>[] => [
  { key: 'id', header: 'ID', kind: 'mono', cell: (r) => `#${r.salesman_id}` },
  { key: 'name', header: 'Salesman / Officer', cell: (r) => <strong>{r.salesman_name}</strong> },
  moneyColumn('sales', 'Gross Sales', (r) => r.total_sales, currency),
  moneyColumn('returns', 'Sales Returns', (r) => r.total_returns, currency, styles.warning),
  moneyColumn('net', 'Net Sales', (r) => r.net_sales, currency, undefined, true),
  moneyColumn('commission', 'Payable Commission', (r) => r.commission_earned, currency, styles.success, true),
];

const supplierColumns = (currency: string): Column<CompanyReport>[] => [
  { key: 'id', header: 'ID', kind: 'mono', cell: (r) => `#${r.supplier_id}` },
  { key: 'name', header: 'Manufacturer / Supplier', cell: (r) => <strong>{r.supplier_name}</strong> },
  {
    key: 'skus',
    header: <div className={styles.center}>Active SKUs</div>,
    cell: (r) => <div className={styles.center}>{`${r.active_skus} SKUs`}</div>,
  },
  moneyColumn('purchases', 'Inward Purchases', (r) => r.total_purchases, currency),
  moneyColumn('returns', 'Purchase Returns', (r) => r.total_purchase_returns, currency, styles.warning),
];

const TABS: [ReportTab, string, string, LucideIcon][] = [
  ['ledger', 'rep_party_ledger', 'Party Ledger Statement [F8]', BookOpen],
  ['cashbook', 'rep_cash_book', 'Daily Cash Book & Day Book', Wallet],
  ['salesman', 'rep_salesman', 'Salesman Recovery & Commission', UserCheck],
  ['company', 'rep_company', 'Principal / Supplier Ledger', Building2],
  ['ssr', 'rep_ssr', 'Stock & Sales Report (SSR)', FileSpreadsheet],
  ['dsp', 'rep_dsp', 'Daily Stock Position (DSP)', Warehouse],
  ['expiry', 'rep_expiry', 'Expiry & Loss Control Audit', CalendarClock],
];

/** A toolbar: a title, a count, and the tab's buttons (screen only). */
function Toolbar({ title, count, children }: { title: ReactNode; count: ReactNode; children: ReactNode }) {
  return (
    <div className={styles.toolbar}>
      <strong>{title}</strong>
      <span>{count}</span>
      {children}
    </div>
  );
}

/**
 * A print button; `wait` says why it cannot print yet (the rows on screen are not yet the tab's whole
 * list). A list too long for one print is declined at once, saying why.
 */
function PrintButton({ label, wait }: { label: string; wait?: string }) {
  const print = usePrintPage();
  return (
    <button type="button" onClick={print} disabled={wait !== undefined} title={wait}>
      <Printer size={13} /> {label}
    </button>
  );
}

/** An export button, unavailable while `wait` says why. */
const ExportButton = ({ label, onClick, wait }: { label: string; onClick: () => void; wait: string | undefined }) => (
  <button type="button" onClick={onClick} disabled={wait !== undefined} title={wait}>
    <Download size={13} /> {label}
  </button>
);

/** Why the tab's print waits; Ctrl+P and the menu's Print Screen wait for the same, saying so. */
function WaitNote({ text }: { text: string | undefined }) {
  const shows = usePrintWait(text !== undefined, text);
  return text === undefined ? null : (
    <span className={styles.waitNote} data-testid="print-wait" ref={shows}>
      {text}
    </span>
  );
}

export default function ReportsPage() {
  const { t, language } = useTranslation();
  const toast = useToast();
  const params = useSearchParams();
  // The tab of the address from the first render on, so no other tab's list is asked for first.
  const [tab, setTab] = useState<ReportTab>(() => tabFromQuery(params.get('tab'), 'ledger'));
  const [party, setParty] = useState(() => params.get('party') ?? '');
  const [lists, setLists] = useState<Lists>(EMPTY_LISTS);
  // The lists whose first reading has come (their rows, or their failure): until then an empty list
  // on screen is not yet the tab's.
  const [arrived, setArrived] = useState<ReadonlySet<ListName>>(() => new Set());
  const [ledger, setLedger] = useState<ShownLedger>({ party: null, rows: [] });
  const [settings, setSettings] = useState<SettingsMap>({});
  const [currency, setCurrency] = useState('Rs.');
  const [customers, setCustomers] = useState<string[]>([]);
  const [stock, setStock] = useState<ShownStock | null>(null);
  const [failures, setFailures] = useState<Failures>({});
  const ledgerReads = useRef(0);
  // The lists read (or being read) during this visit; a failed one is read again when its tab is next shown.
  const asked = useRef(new Set<ListName | 'customers'>());
  // Each list's latest reading: an older one still running shows nothing more.
  const listReads = useRef<Partial<Record<ListName, number>>>({});
  // Counts the changes made from a row's context menu; each outdates every list read before it.
  const [changes, setChanges] = useState(0);

  // The address picks the tab and may preset the party, also when it changes later.
  const queryTab = params.get('tab');
  const queryParty = params.get('party');
  useEffect(() => {
    setTab((cur) => tabFromQuery(queryTab, cur));
  }, [queryTab]);
  useEffect(() => {
    if (queryParty) setParty(queryParty);
  }, [queryParty]);

  // The company texts and the currency of every tab, once.
  useEffect(() => {
    let live = true;
    readEarly('get_system_settings')
      .then((stored) => {
        if (!live || !stored) return;
        setSettings(stored);
        if (stored.currency_symbol) setCurrency(stored.currency_symbol);
      })
      .catch(() => {});
    return () => {
      live = false;
    };
  }, []);

  // The shown tab's own list, the first time the tab is shown; the long ones window by window.
  const { loadingRest: expiryLoading, load: loadExpiry } = useListWindows();
  const { loadingRest: cashLoading, load: loadCash } = useListWindows();
  const { loadingRest: ledgerLoading, load: loadLedger } = useListWindows();
  useEffect(() => {
    const name = LIST_OF_TAB[tab];
    if (!name || asked.current.has(name)) return;
    asked.current.add(name);
    const no = (listReads.current[name] ?? 0) + 1;
    listReads.current[name] = no;
    const current = () => listReads.current[name] === no;
    const arrive = () => setArrived((prev) => (prev.has(name) ? prev : new Set(prev).add(name)));
    const show = (rows: Lists[ListName]) => {
      if (!current()) return;
      setLists((prev) => ({ ...prev, [name]: rows }));
      setFailures((prev) => withoutFailure(prev, name));
      arrive();
    };
    const windows = { invoke: early, read: whileCurrent(current) };
    const reading =
      name === 'expiry'
        ? loadExpiry('get_expiry_report', {}, show, windows)
        : name === 'cashBook'
          ? loadCash('get_cash_book', {}, show, windows)
          : readList(name).then(show);
    reading.catch((err: unknown) => {
      if (!current()) return;
      asked.current.delete(name);
      setLists((prev) => ({ ...prev, [name]: [] }));
      setFailures((prev) => ({ ...prev, [name]: failureText(err) }));
      arrive();
    });
  }, [tab, loadExpiry, loadCash, changes]);

  // The ledger while its tab is shown: at once on opening, then once typing pauses; only the
  // newest reading is shown.
  const ledgerShown = tab === 'ledger';
  const ledgerParty = useRef<string | null>(null);
  useEffect(() => {
    if (!ledgerShown || ledgerParty.current === party) return;
    const first = ledgerParty.current === null;
    const no = ++ledgerReads.current;
    const read = async () => {
      ledgerParty.current = party;
      // The ledger is asked first: the host answers in order, and the names for typing need not
      // hold up the figures.
      const current = () => no === ledgerReads.current;
      const reading = loadLedger(
        'get_party_ledger',
        ledgerArgs(party),
        (rows) => current() && setLedger({ party, rows }),
        { invoke: early, read: whileCurrent(current) },
      );
      if (!asked.current.has('customers')) {
        asked.current.add('customers');
        readEarly('get_customers')
          .then((names) => names && setCustomers(list(names).map((c) => c.name)))
          .catch(() => asked.current.delete('customers'));
      }
      try {
        await reading;
      } catch (err) {
        if (err !== SUPERSEDED && current()) setLedger({ party, rows: [] });
      }
    };
    // The opening reading of one party at once (it may be the one the document asked early); that of
    // every party once the frame has asked its own first reads; later ones after the pause.
    if (first && ledgerArgs(party).partyName !== null) {
      void read();
      return;
    }
    const timer = window.setTimeout(() => void read(), first ? 0 : RELOAD_PAUSE_MS);
    return () => window.clearTimeout(timer);
  }, [party, ledgerShown, loadLedger, changes]);

  // An invoice posted or locked as a dummy from a row's context menu (a locked one leaves the ledger,
  // the cash book and the figures): the tab on screen reads its list again, the others when next shown.
  useEffect(() => {
    const onChange = () => {
      for (const name of Object.values(LIST_OF_TAB)) asked.current.delete(name);
      ledgerParty.current = null;
      setChanges((n) => n + 1);
    };
    window.addEventListener(APP_EVENTS.refreshInvoicesList, onChange);
    return () => window.removeEventListener(APP_EVENTS.refreshInvoicesList, onChange);
  }, []);

  // The stock tabs read the movements of their own range when shown.
  useEffect(() => {
    if (tab !== 'ssr' && tab !== 'dsp') return;
    let live = true;
    const range = stockRange(tab, new Date());
    readEarly('get_stock_position', range)
      .then((rows) => {
        if (!live) return;
        setStock({ tab, range, rows: list(rows) });
        setFailures((prev) => withoutFailure(prev, 'stock'));
      })
      .catch((err: unknown) => {
        if (!live) return;
        setStock({ tab, range, rows: [] });
        setFailures((prev) => ({ ...prev, stock: failureText(err) }));
      });
    return () => {
      live = false;
    };
  }, [tab, changes]);

  const now = new Date();
  // The statement names the party its rows were read for, never merely the text in the box. It is
  // exported or printed only once the rows on screen are the whole ledger of the party typed.
  const statementParty = ledger.party ?? party;
  const closing = closingBalance(ledger.rows);
  const otherParty = ledger.party !== null && ledger.party.trim() !== party.trim();
  const statementReady = ledger.party !== null && !otherParty && !ledgerLoading;
  // A row of the ledger, its menu and that menu's entries act only while the rows on view are the
  // ledger of the party in the box: until that party's rows come, another party's stay on view.
  const ledgerGuard = useChoiceGuard<LedgerEntry>(ledger.party !== null && !otherParty);
  const statementWait = statementReady
    ? undefined
    : (otherParty ? `The rows shown are the ledger of ${partyWords(statementParty)}. ` : '') +
      `Export and print wait until the whole ledger of ${partyWords(party)} has been read.`;
  const dayBookWait =
    cashLoading || !arrived.has('cashBook')
      ? 'Export and print wait until the whole day book has been read.'
      : undefined;
  const expiryWait =
    expiryLoading || !arrived.has('expiry') ? 'Print waits until every flagged batch has been read.' : undefined;

  // Says the file is saved only once the window has written it, naming it, or why it was not (a
  // browser keeps its downloads to itself).
  const saveCsv = async (name: string, text: string) => {
    try {
      const path = await downloadText(name, text, 'text/csv;charset=utf-8;');
      if (path !== null) toast.success(savedToText(t, path), t('save_title_saved', 'FILE SAVED'));
    } catch (err) {
      toast.error(notSavedText(t, failureText(err)), t('save_title_failed', 'FILE NOT SAVED'));
    }
  };
  const exportLedger = () => {
    if (!statementReady || ledger.rows.length === 0) return;
    void saveCsv(ledgerFileName(statementParty, now), ledgerCsv(ledger.rows));
  };
  const exportDayBook = () => {
    if (dayBookWait !== undefined || lists.cashBook.length === 0) return;
    void saveCsv(dayBookFileName(now), dayBookCsv(lists.cashBook));
  };

  const licence = settings.drug_license || settings.drug_license_no;
  // In place of an empty list's text: why the list could not be read.
  const failedRead = (name: keyof Failures) => {
    const why = failures[name];
    return why === undefined ? undefined : <ErrorLine text={`This list could not be read: ${why}`} />;
  };
  const PrintHeader = ({ title, right, summary }: { title: string; right: string; summary: [string, string][] }) => (
    <div className={styles.printOnlyHeader}>
      <div className={styles.printFirm}>
        <div>
          <div className={styles.printCompany}>
            {(settings.company_name || 'ORVANTA PHARMA DISTRIBUTION').toUpperCase()}
          </div>
          <div className={styles.printLine}>{settings.company_address || 'Head Office, Main Boulevard'}</div>
          <div className={styles.printLine}>
            {`Phone: ${settings.company_phone || '+92-000-0000000'}`}
            {settings.company_ntn ? ` | NTN: ${settings.company_ntn}` : ''}
            {licence ? ` | D.L: ${licence}` : ''}
          </div>
        </div>
        <div className={styles.printStamp}>
          <strong>Orvanta System</strong>
          <div>{`Printed: ${printedStamp(now)}`}</div>
        </div>
      </div>
      <div className={styles.printTitleRow}>
        <span>{title}</span>
        <span className={styles.printRight}>{right}</span>
      </div>
      <div className={styles.printSummary}>
        {summary.map(([label, value]) => (
          <span key={label}>
            <strong>{label}</strong> {value}
          </span>
        ))}
      </div>
    </div>
  );

  const PrintFooter = () => (
    <div className={styles.printOnlyFooter}>
      <div className={styles.signatures}>
        <div>{t('rep_prepared_by', 'Prepared By (Cashier/User)')}</div>
        <div>{t('rep_checked_by', 'Audited & Checked By')}</div>
        <div>{t('rep_authorized_sig', 'Party / Authorized Signature')}</div>
      </div>
      <div className={styles.notice}>
        This is a computer-generated official account ledger statement from Orvanta. Valid without physical stamp if
        electronically verified.
      </div>
    </div>
  );

  const DateCell = ({ value }: { value: string }) => {
    const d = formatDateTime(value);
    return (
      <>
        <strong>{d.date}</strong>
        {d.time && <div className={styles.muted}>{d.time}</div>}
      </>
    );
  };
  const Badge = ({ type }: { type: string }) => {
    const b = formatTransactionType(type, language);
    return (
      <span
        className={styles.badge}
        style={{ background: b.badgeBg, color: b.badgeColor, border: `1px solid ${b.badgeBorder}` }}
      >
        {b.label}
      </span>
    );
  };

  // The date, type and reference columns both money lists open with.
  const entryColumns = <R extends { date: string; ref_no: string }>(type: (r: R) => ReactNode): Column<R>[] => [
    { key: 'date', header: t('col_date', 'Date'), cell: (r) => <DateCell value={r.date} /> },
    { key: 'type', header: t('col_type', 'Type'), cell: type },
    { key: 'ref', header: t('col_ref_memo', 'Ref Memo #'), kind: 'mono', cell: (r) => r.ref_no },
  ];
  // Debit, credit and balance, the side of the money that comes in shown in the success colour.
  const amountColumns = <R extends { debit: number; credit: number; balance: number }>(
    incoming: 'debit' | 'credit',
  ): Column<R>[] => {
    const amount = (side: 'debit' | 'credit') => (r: R) => {
      const text = r[side] > 0 ? formatAmount(r[side]) : '-';
      return side === incoming ? <span className={styles.success}>{text}</span> : text;
    };
    return [
      { key: 'debit', header: t('col_debit', 'Debit'), kind: 'num', cell: amount('debit') },
      { key: 'credit', header: t('col_credit', 'Credit'), kind: 'num', cell: amount('credit') },
      {
        key: 'balance',
        header: t('col_balance', 'Balance'),
        kind: 'num',
        cell: (r) => <strong>{formatBalance(r.balance, currency)}</strong>,
      },
    ];
  };

  const ledgerColumns: Column<LedgerEntry>[] = [
    ...entryColumns<LedgerEntry>((r) => <Badge type={r.type} />),
    {
      key: 'narration',
      header: t('col_narration', 'Transaction Narration'),
      cell: (r) => <strong>{r.description}</strong>,
    },
    ...amountColumns<LedgerEntry>('credit'),
  ];
  const cashBookColumns: Column<CashBookEntry>[] = [
    ...entryColumns<CashBookEntry>((r) =>
      r.voucher_type === 'CASH_MEMO' ? (
        <span className={`${styles.badge} ${styles.grey}`}>CASH MEMO</span>
      ) : (
        <Badge type={r.voucher_type} />
      ),
    ),
    { key: 'party', header: 'Account Head / Party Name', cell: (r) => <strong>{r.party_name}</strong> },
    { key: 'narration', header: t('col_narration', 'Transaction Narration'), cell: (r) => r.description },
    ...amountColumns<CashBookEntry>('debit'),
  ];

  const body = () => {
    switch (tab) {
      case 'ledger':
        return (
          <>
            <PrintHeader
              title={t('rep_statement_title', 'CUSTOMER ACCOUNT / PARTY LEDGER STATEMENT')}
              right={language === 'ur' ? 'کھاتہ لیجر' : 'PARTY LEDGER STATEMENT'}
              summary={[
                ['Account / Party:', statementParty || 'ALL CONSOLIDATED ACCOUNTS'],
                ['Total Records:', `${ledger.rows.length} Transactions`],
                ['Closing Balance:', formatBalance(closing, currency)],
              ]}
            />
            <div className={styles.toolbar}>
              <input
                className={styles.search}
                value={party}
                onChange={(e) => setParty(e.target.value)}
                placeholder="Search or Select Customer / Party Name..."
                list="customerDatalist"
                data-testid="party-search"
              />
              <datalist id="customerDatalist">
                {customers.map((c, i) => (
                  <option key={`${c}-${i}`} value={c} />
                ))}
              </datalist>
              {party !== '' && (
                <button type="button" onClick={() => setParty('')}>
                  Clear Filter
                </button>
              )}
              <Ltr>
                [Closing Balance:{' '}
                <strong className={closing < 0 ? styles.success : styles.danger} data-testid="closing-balance">
                  {formatBalance(closing, currency)}
                </strong>
                ]
              </Ltr>
              <ExportButton label="Export CSV" onClick={exportLedger} wait={statementWait} />
              <PrintButton label="Print Statement" wait={statementWait} />
              <LoadingRestNote loading={ledgerLoading} />
              <WaitNote text={statementWait} />
            </div>
            <DataTable
              testId="ledger-table"
              columns={ledgerColumns}
              rows={ledger.rows}
              rowKey={(r, i) => `${r.id}-${r.ref_no}-${i}`}
              guard={ledgerGuard}
              rowContext={(r) => ({
                type: r.type === 'SALE_INVOICE' ? 'invoice' : 'voucher',
                id: r.ref_no,
                name: statementParty,
              })}
              emptyText={`No ledger transactions found for ${statementParty ? `"${statementParty}"` : 'any party'}. Create a sale memo [F5] or record a voucher [F7] to view party khata statements.`}
              print={{
                whole: '"Export CSV" saves every row.',
                narrower:
                  statementParty.trim() === ''
                    ? "A single party's statement prints: type the party's name in the box."
                    : undefined,
              }}
            />
            <PrintFooter />
          </>
        );
      case 'cashbook':
        return (
          <>
            <PrintHeader
              title={t('rep_cashbook_title', 'DAILY CASH BOOK & DAY BOOK REGISTER')}
              right={language === 'ur' ? 'روکڑ بہی رجسٹر' : 'DAILY CASH BOOK REGISTER'}
              summary={[
                ['Scope:', ' Cash Sales Memos & Cash Vouchers (CRV / CPV)'],
                ['Total Entries:', `${lists.cashBook.length} Transactions`],
                ['Running Cash Balance:', `${currency} ${money2(closingBalance(lists.cashBook))}`],
              ]}
            />
            <Toolbar
              title={t('rep_cashbook_title', 'DAILY CASH BOOK & DAY BOOK REGISTER')}
              count={
                <>
                  <Ltr>
                    [Total Cash Entries: <strong>{lists.cashBook.length}</strong>]
                  </Ltr>
                </>
              }
            >
              <ExportButton label="Export Day Book CSV" onClick={exportDayBook} wait={dayBookWait} />
              <PrintButton label="Print Day Book" wait={dayBookWait} />
              <LoadingRestNote loading={cashLoading} />
              <WaitNote text={dayBookWait} />
            </Toolbar>
            <DataTable
              testId="cashbook-table"
              columns={cashBookColumns}
              rows={lists.cashBook}
              rowKey={(r, i) => `${r.id}-${r.ref_no}-${i}`}
              emptyText={
                failedRead('cashBook') ??
                'No cash book entries recorded. Cash sales memos [F5] and cash vouchers (CRV/CPV) [F7] will appear here automatically.'
              }
              print={{ whole: '"Export Day Book CSV" saves every row.', rowsPerPage: DAY_BOOK_ROWS_PER_PAGE }}
            />
            <PrintFooter />
          </>
        );
      case 'salesman':
        return (
          <>
            <PrintHeader
              title="FIELD SALESMAN RECOVERY & COMMISSION REPORT"
              right="COMMISSION AUDIT"
              summary={[
                ['Active Officers:', `${lists.salesmen.length} Representatives`],
                ['Scope:', ' Sales, Recoveries, Returns & Commission Breakdown'],
              ]}
            />
            <Toolbar title="FIELD SALES COMMISSION & RECOVERY LEDGER" count={`${lists.salesmen.length} OFFICERS`}>
              <PrintButton label="Print Report" />
            </Toolbar>
            <DataTable
              testId="salesman-table"
              columns={salesmanColumns(currency)}
              rows={lists.salesmen}
              rowKey={(r) => r.salesman_id}
              rowContext={(r) => ({ type: 'salesman', id: r.salesman_id, name: r.salesman_name })}
              emptyText={failedRead('salesmen')}
            />
            <PrintFooter />
          </>
        );
      case 'company':
        return (
          <>
            <PrintHeader
              title="PRINCIPAL MANUFACTURER & SUPPLIER PROCUREMENT LEDGER"
              right="SUPPLIER LEDGER"
              summary={[
                ['Registered Suppliers:', `${lists.suppliers.length} Principals`],
                ['Scope:', ' Inward Procurement, Purchases & Supplier Returns'],
              ]}
            />
            <Toolbar
              title="PRINCIPAL MANUFACTURER & SUPPLIER PROCUREMENT LEDGER"
              count={`${lists.suppliers.length} SUPPLIERS`}
            >
              <PrintButton label="Print Report" />
            </Toolbar>
            <DataTable
              testId="company-table"
              columns={supplierColumns(currency)}
              rows={lists.suppliers}
              rowKey={(r) => r.supplier_id}
              rowContext={(r) => ({ type: 'vendor', id: r.supplier_id, name: r.supplier_name })}
              emptyText={failedRead('suppliers')}
            />
            <PrintFooter />
          </>
        );
      case 'ssr':
      case 'dsp': {
        // The heading and the print name the tab and days the rows on screen were read for (the other
        // stock tab's, until this one's come); printing waits for this tab's own.
        const shown = stock ?? { tab, range: stockRange(tab, now), rows: [] };
        const periodOf = (range: ShownStock['range']) =>
          `${formatDateTime(range.dateFrom).date} to ${formatDateTime(range.dateTo).date}`;
        const period = periodOf(shown.range);
        const stockWait =
          stock?.tab === tab
            ? undefined
            : `Print waits until the position of ${periodOf(stockRange(tab, now))} has been read.`;
        const heading =
          shown.tab === 'ssr' ? 'Stock & Sales Report (SSR Summary)' : 'Daily Stock Position (DSP Live Tracking)';
        return (
          <>
            <PrintHeader
              title={
                shown.tab === 'ssr' ? 'STOCK & SALES REPORT (SSR SUMMARY)' : 'DAILY STOCK POSITION (DSP LIVE TRACKING)'
              }
              right="WAREHOUSE INVENTORY & DISPATCH REGISTER"
              summary={[
                ['Registered Items:', `${shown.rows.length} Products`],
                ['Period:', period],
              ]}
            />
            <div className={styles.heading}>
              <Package size={16} />
              <div>
                <strong>{heading}</strong>
                <div
                  className={styles.muted}
                >{`Opening, inward, dispatched and closing units from the documents of ${period}.`}</div>
              </div>
              <WaitNote text={stockWait} />
              <PrintButton label="Print Position" wait={stockWait} />
            </div>
            <DataTable
              testId="stock-table"
              columns={STOCK_COLUMNS}
              rows={shown.rows}
              rowKey={(r) => r.item_id}
              emptyText={
                failedRead('stock') ?? 'No stock inventory data recorded. Register products in Stock & Batches (F9).'
              }
              print={ONE_LINE_ROWS}
            />
            <PrintFooter />
          </>
        );
      }
      case 'expiry':
        return (
          <>
            <PrintHeader
              title="NEAR EXPIRY BATCHES AUDIT STATEMENT"
              right="EXPIRY & LOSS CONTROL AUDIT"
              summary={[
                ['Flagged Batches:', `${lists.expiry.length} Products`],
                ['Total At-Risk Value:', `${currency} ${money2(atRiskValue(lists.expiry))}`],
              ]}
            />
            <Toolbar title="NEAR EXPIRY BATCHES AUDIT" count={`${lists.expiry.length} BATCHES FLAGGED`}>
              <PrintButton label="Print Audit" wait={expiryWait} />
              <LoadingRestNote loading={expiryLoading} />
              <WaitNote text={expiryWait} />
            </Toolbar>
            <DataTable
              testId="expiry-table"
              columns={expiryColumns(currency)}
              rows={lists.expiry}
              rowKey={(r) => r.id}
              rowContext={(r) => ({ type: 'batch', id: r.batch_number, name: r.item_name })}
              emptyText={failedRead('expiry')}
              print={ONE_LINE_ROWS}
            />
            <PrintFooter />
          </>
        );
    }
  };

  return (
    <div className={styles.page} data-page="reports" data-tab={tab}>
      <div className={styles.header}>
        <h1>DISTRIBUTION AUDIT &amp; ACCOUNT LEDGERS</h1>
        <span className={styles.codeBadge}>[07] LEDGER-REP</span>
      </div>
      <div className={styles.tabs} role="tablist">
        {TABS.map(([id, key, fallback, Icon]) => (
          <button
            key={id}
            type="button"
            role="tab"
            aria-selected={tab === id}
            data-tab-id={id}
            className={tab === id ? styles.activeTab : styles.tab}
            onClick={() => setTab(id)}
          >
            <Icon size={14} /> {t(key, fallback)}
          </button>
        ))}
      </div>
      <div className={styles.card}>{body()}</div>
    </div>
  );
}
