import { useEffect, useRef, useState } from 'react';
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
import { invokeCommand } from '../../shared/invokeCommand';
import { downloadText } from '../../shared/download';
import { formatAmount, formatBalance, formatDateTime, formatTransactionType } from '../../shared/format';
import { useTranslation } from '../../shared/i18n/LanguageProvider';
import { useSearchParams } from '../../shell/router';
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

/** How long typing must pause before the reports are read again. */
export const RELOAD_PAUSE_MS = 300;

interface Lists {
  salesmen: SalesmanReport[];
  suppliers: CompanyReport[];
  expiry: ExpiryRow[];
  ledger: LedgerEntry[];
  cashBook: CashBookEntry[];
}

const EMPTY_LISTS: Lists = { salesmen: [], suppliers: [], expiry: [], ledger: [], cashBook: [] };
const list = <T,>(reply: T[] | null | undefined): T[] => (Array.isArray(reply) ? reply : []);

// The two long lists (every item, every batch in stock) go through the shared table, which puts
// only the rows in view into the document.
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

const TABS: [ReportTab, string, string, LucideIcon][] = [
  ['ledger', 'rep_party_ledger', 'Party Ledger Statement [F8]', BookOpen],
  ['cashbook', 'rep_cash_book', 'Daily Cash Book & Day Book', Wallet],
  ['salesman', 'rep_salesman', 'Salesman Recovery & Commission', UserCheck],
  ['company', 'rep_company', 'Principal / Supplier Ledger', Building2],
  ['ssr', 'rep_ssr', 'Stock & Sales Report (SSR)', FileSpreadsheet],
  ['dsp', 'rep_dsp', 'Daily Stock Position (DSP)', Warehouse],
  ['expiry', 'rep_expiry', 'Expiry & Loss Control Audit', CalendarClock],
];

const money2 = (n: unknown) => (Number(n) || 0).toFixed(2);
const print = () => window.print();

export default function ReportsPage() {
  const { t, language } = useTranslation();
  const params = useSearchParams();
  const [tab, setTab] = useState<ReportTab>('ledger');
  const [party, setParty] = useState(() => params.get('party') ?? '');
  const [lists, setLists] = useState<Lists>(EMPTY_LISTS);
  const [settings, setSettings] = useState<SettingsMap>({});
  const [currency, setCurrency] = useState('Rs.');
  const [customers, setCustomers] = useState<string[]>([]);
  const [stock, setStock] = useState<StockPositionRow[]>([]);
  const loadNo = useRef(0);

  // The address picks the tab and may preset the party, also when it changes later.
  const queryTab = params.get('tab');
  const queryParty = params.get('party');
  useEffect(() => {
    setTab((cur) => tabFromQuery(queryTab, cur));
  }, [queryTab]);
  useEffect(() => {
    if (queryParty) setParty(queryParty);
  }, [queryParty]);

  // Read the reports once typing pauses; only the newest reading is shown.
  useEffect(() => {
    const no = ++loadNo.current;
    const current = () => no === loadNo.current;
    const timer = window.setTimeout(
      async () => {
        try {
          // Each list is shown as it arrives: at a distributor's size the ledger of every party
          // and the cash book take seconds, and the other tabs need not wait for them.
          const show = (part: Partial<Lists>) => {
            if (current()) setLists((prev) => ({ ...prev, ...part }));
          };
          const salesmen = list(await invokeCommand('get_salesman_reports'));
          const suppliers = list(await invokeCommand('get_company_reports'));
          show({ salesmen, suppliers });
          const stored = await invokeCommand('get_system_settings');
          if (current() && stored) {
            setSettings(stored);
            if (stored.currency_symbol) setCurrency(stored.currency_symbol);
          }
          show({ expiry: list(await invokeCommand('get_expiry_report')) });
          const names = await invokeCommand('get_customers');
          if (current() && names) setCustomers(list(names).map((c) => c.name));
          const trimmed = party.trim();
          show({
            ledger: list(await invokeCommand('get_party_ledger', { partyName: trimmed === '' ? null : trimmed })),
          });
          show({ cashBook: list(await invokeCommand('get_cash_book')) });
        } catch {
          if (current()) setLists(EMPTY_LISTS);
        }
      },
      no === 1 ? 0 : RELOAD_PAUSE_MS,
    );
    return () => window.clearTimeout(timer);
  }, [party]);

  // The stock tabs read the movements of their own range when shown.
  useEffect(() => {
    if (tab !== 'ssr' && tab !== 'dsp') return;
    let live = true;
    invokeCommand('get_stock_position', stockRange(tab, new Date()))
      .then((rows) => live && setStock(list(rows)))
      .catch(() => live && setStock([]));
    return () => {
      live = false;
    };
  }, [tab]);

  const closing = closingBalance(lists.ledger);
  const now = new Date();

  const exportLedger = () => {
    if (lists.ledger.length === 0) return;
    downloadText(ledgerFileName(party, now), ledgerCsv(lists.ledger), 'text/csv;charset=utf-8;');
  };
  const exportDayBook = () => {
    if (lists.cashBook.length === 0) return;
    downloadText(dayBookFileName(now), dayBookCsv(lists.cashBook), 'text/csv;charset=utf-8;');
  };

  const licence = settings.drug_license || settings.drug_license_no;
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

  const body = () => {
    switch (tab) {
      case 'ledger':
        return (
          <>
            <PrintHeader
              title={t('rep_statement_title', 'CUSTOMER ACCOUNT / PARTY LEDGER STATEMENT')}
              right={language === 'ur' ? 'کھاتہ لیجر' : 'PARTY LEDGER STATEMENT'}
              summary={[
                ['Account / Party:', party || 'ALL CONSOLIDATED ACCOUNTS'],
                ['Total Records:', `${lists.ledger.length} Transactions`],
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
              <span>
                [Closing Balance:{' '}
                <strong className={closing < 0 ? styles.success : styles.danger} data-testid="closing-balance">
                  {formatBalance(closing, currency)}
                </strong>
                ]
              </span>
              <button type="button" onClick={exportLedger}>
                <Download size={13} /> Export CSV
              </button>
              <button type="button" onClick={print}>
                <Printer size={13} /> Print Statement
              </button>
            </div>
            <table className={styles.table} data-testid="ledger-table">
              <thead>
                <tr>
                  <th>{t('col_date', 'Date')}</th>
                  <th>{t('col_type', 'Type')}</th>
                  <th>{t('col_ref_memo', 'Ref Memo #')}</th>
                  <th>{t('col_narration', 'Transaction Narration')}</th>
                  <th className={styles.num}>{t('col_debit', 'Debit')}</th>
                  <th className={styles.num}>{t('col_credit', 'Credit')}</th>
                  <th className={styles.num}>{t('col_balance', 'Balance')}</th>
                </tr>
              </thead>
              <tbody>
                {lists.ledger.length === 0 && (
                  <tr>
                    <td colSpan={7} className={styles.empty}>
                      {`No ledger transactions found for ${party ? `"${party}"` : 'any party'}. Create a sale memo [F5] or record a voucher [F7] to view party khata statements.`}
                    </td>
                  </tr>
                )}
                {lists.ledger.map((r) => (
                  <tr
                    key={`${r.id}-${r.ref_no}`}
                    className={styles.row}
                    data-context-type={r.type === 'SALE_INVOICE' ? 'invoice' : 'voucher'}
                    data-context-id={r.ref_no}
                    data-context-name={party}
                  >
                    <td>
                      <DateCell value={r.date} />
                    </td>
                    <td>
                      <Badge type={r.type} />
                    </td>
                    <td className={styles.mono}>{r.ref_no}</td>
                    <td>
                      <strong>{r.description}</strong>
                    </td>
                    <td className={styles.num}>{r.debit > 0 ? formatAmount(r.debit) : '-'}</td>
                    <td className={`${styles.num} ${styles.success}`}>{r.credit > 0 ? formatAmount(r.credit) : '-'}</td>
                    <td className={styles.num}>
                      <strong>{formatBalance(r.balance, currency)}</strong>
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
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
            <div className={styles.toolbar}>
              <strong>{t('rep_cashbook_title', 'DAILY CASH BOOK & DAY BOOK REGISTER')}</strong>
              <span>
                [Total Cash Entries: <strong>{lists.cashBook.length}</strong>]
              </span>
              <button type="button" onClick={exportDayBook}>
                <Download size={13} /> Export Day Book CSV
              </button>
              <button type="button" onClick={print}>
                <Printer size={13} /> Print Day Book
              </button>
            </div>
            <table className={styles.table} data-testid="cashbook-table">
              <thead>
                <tr>
                  <th>{t('col_date', 'Date')}</th>
                  <th>{t('col_type', 'Type')}</th>
                  <th>{t('col_ref_memo', 'Ref Memo #')}</th>
                  <th>Account Head / Party Name</th>
                  <th>{t('col_narration', 'Transaction Narration')}</th>
                  <th className={styles.num}>{t('col_debit', 'Debit')}</th>
                  <th className={styles.num}>{t('col_credit', 'Credit')}</th>
                  <th className={styles.num}>{t('col_balance', 'Balance')}</th>
                </tr>
              </thead>
              <tbody>
                {lists.cashBook.length === 0 && (
                  <tr>
                    <td colSpan={8} className={styles.empty}>
                      No cash book entries recorded. Cash sales memos [F5] and cash vouchers (CRV/CPV) [F7] will appear
                      here automatically.
                    </td>
                  </tr>
                )}
                {lists.cashBook.map((r) => (
                  <tr key={`${r.id}-${r.ref_no}`} className={styles.plainRow}>
                    <td>
                      <DateCell value={r.date} />
                    </td>
                    <td>
                      {r.voucher_type === 'CASH_MEMO' ? (
                        <span className={`${styles.badge} ${styles.grey}`}>CASH MEMO</span>
                      ) : (
                        <Badge type={r.voucher_type} />
                      )}
                    </td>
                    <td className={styles.mono}>{r.ref_no}</td>
                    <td>
                      <strong>{r.party_name}</strong>
                    </td>
                    <td>{r.description}</td>
                    <td className={`${styles.num} ${styles.success}`}>{r.debit > 0 ? formatAmount(r.debit) : '-'}</td>
                    <td className={styles.num}>{r.credit > 0 ? formatAmount(r.credit) : '-'}</td>
                    <td className={styles.num}>
                      <strong>{formatBalance(r.balance, currency)}</strong>
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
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
            <div className={styles.toolbar}>
              <strong>FIELD SALES COMMISSION &amp; RECOVERY LEDGER</strong>
              <span>{`${lists.salesmen.length} OFFICERS`}</span>
              <button type="button" onClick={print}>
                <Printer size={13} /> Print Report
              </button>
            </div>
            <table className={styles.table} data-testid="salesman-table">
              <thead>
                <tr>
                  <th>ID</th>
                  <th>Salesman / Officer</th>
                  <th className={styles.num}>Gross Sales</th>
                  <th className={styles.num}>Sales Returns</th>
                  <th className={styles.num}>Net Sales</th>
                  <th className={styles.num}>Payable Commission</th>
                </tr>
              </thead>
              <tbody>
                {lists.salesmen.map((r) => (
                  <tr
                    key={r.salesman_id}
                    className={styles.row}
                    data-context-type="salesman"
                    data-context-id={r.salesman_id}
                    data-context-name={r.salesman_name}
                  >
                    <td className={styles.mono}>{`#${r.salesman_id}`}</td>
                    <td>
                      <strong>{r.salesman_name}</strong>
                    </td>
                    <td className={styles.num}>{`${currency} ${money2(r.total_sales)}`}</td>
                    <td className={`${styles.num} ${styles.warning}`}>{`${currency} ${money2(r.total_returns)}`}</td>
                    <td className={styles.num}>
                      <strong>{`${currency} ${money2(r.net_sales)}`}</strong>
                    </td>
                    <td className={`${styles.num} ${styles.success}`}>
                      <strong>{`${currency} ${money2(r.commission_earned)}`}</strong>
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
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
            <div className={styles.toolbar}>
              <strong>PRINCIPAL MANUFACTURER &amp; SUPPLIER PROCUREMENT LEDGER</strong>
              <span>{`${lists.suppliers.length} SUPPLIERS`}</span>
              <button type="button" onClick={print}>
                <Printer size={13} /> Print Report
              </button>
            </div>
            <table className={styles.table} data-testid="company-table">
              <thead>
                <tr>
                  <th>ID</th>
                  <th>Manufacturer / Supplier</th>
                  <th className={styles.center}>Active SKUs</th>
                  <th className={styles.num}>Inward Purchases</th>
                  <th className={styles.num}>Purchase Returns</th>
                </tr>
              </thead>
              <tbody>
                {lists.suppliers.map((r) => (
                  <tr
                    key={r.supplier_id}
                    className={styles.row}
                    data-context-type="vendor"
                    data-context-id={r.supplier_id}
                    data-context-name={r.supplier_name}
                  >
                    <td className={styles.mono}>{`#${r.supplier_id}`}</td>
                    <td>
                      <strong>{r.supplier_name}</strong>
                    </td>
                    <td className={styles.center}>{`${r.active_skus} SKUs`}</td>
                    <td className={styles.num}>{`${currency} ${money2(r.total_purchases)}`}</td>
                    <td
                      className={`${styles.num} ${styles.warning}`}
                    >{`${currency} ${money2(r.total_purchase_returns)}`}</td>
                  </tr>
                ))}
              </tbody>
            </table>
            <PrintFooter />
          </>
        );
      case 'ssr':
      case 'dsp': {
        const range = stockRange(tab, now);
        const period = `${formatDateTime(range.dateFrom).date} to ${formatDateTime(range.dateTo).date}`;
        const heading =
          tab === 'ssr' ? 'Stock & Sales Report (SSR Summary)' : 'Daily Stock Position (DSP Live Tracking)';
        return (
          <>
            <PrintHeader
              title={tab === 'ssr' ? 'STOCK & SALES REPORT (SSR SUMMARY)' : 'DAILY STOCK POSITION (DSP LIVE TRACKING)'}
              right="WAREHOUSE INVENTORY & DISPATCH REGISTER"
              summary={[
                ['Registered Items:', `${stock.length} Products`],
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
              <button type="button" onClick={print}>
                <Printer size={13} /> Print Position
              </button>
            </div>
            <DataTable
              testId="stock-table"
              columns={STOCK_COLUMNS}
              rows={stock}
              rowKey={(r) => r.item_id}
              emptyText="No stock inventory data recorded. Register products in Stock & Batches (F9)."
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
            <div className={styles.toolbar}>
              <strong>NEAR EXPIRY BATCHES AUDIT</strong>
              <span>{`${lists.expiry.length} BATCHES FLAGGED`}</span>
              <button type="button" onClick={print}>
                <Printer size={13} /> Print Audit
              </button>
            </div>
            <DataTable
              testId="expiry-table"
              columns={expiryColumns(currency)}
              rows={lists.expiry}
              rowKey={(r) => r.id}
              rowAttributes={(r) => ({
                'data-context-type': 'batch',
                'data-context-id': r.batch_number,
                'data-context-name': r.item_name,
              })}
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
