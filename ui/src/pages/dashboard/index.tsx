import { useEffect, useRef, useState, type FormEvent } from 'react';
import {
  AlertTriangle,
  FileText,
  LayoutDashboard,
  Package,
  Receipt,
  RotateCcw,
  Search,
  ShoppingCart,
  TrendingUp,
  type LucideIcon,
} from 'lucide-react';
import { contextAttributes } from '../../shared/contextMarkers';
import { askEarly, readEarly } from '../../shared/earlyReads';
import { APP_EVENTS } from '../../shared/events';
import { localeMoney } from '../../shared/numberFormat';
import { formatAmount, formatDateTime } from '../../shared/format';
import { useTranslation } from '../../shared/i18n/LanguageProvider';
import { Link, useNavigate } from '../../shared/navigation';
import { EMPTY_DASHBOARD_STATS, type DashboardStats, type InvoiceHead } from '../../shared/records';
import styles from './Dashboard.module.css';
import { Ltr } from '../../components/BidiText';

/** The money figures of the cards, in the user's own number format, with two decimals. */
const money = (n: number) => localeMoney(Number(n || 0));

/** Where the party-ledger lookup leads. */
export function ledgerTarget(text: string): string {
  const party = text.trim();
  return party ? `/reports?tab=ledger&party=${encodeURIComponent(party)}` : '/reports?tab=ledger';
}

/** The dashboard shows the newest invoices only. */
const LATEST = { limit: 8 };

/** The page's reads, asked by the document's script before the first render, in the page's order. */
export function askOpeningReads(): void {
  askEarly('get_dashboard_stats');
  askEarly('get_latest_invoices', LATEST);
  askEarly('get_system_settings');
}

/** One line of the warehouse health panel: an icon, then its label and figure as one left-to-right run. */
function HealthLine({
  icon: Icon,
  label,
  value,
  tone,
  testId,
}: {
  icon: LucideIcon;
  label: string;
  value: string;
  tone?: string;
  testId: string;
}) {
  return (
    <div>
      <Icon size={14} />{' '}
      <Ltr>
        {label}{' '}
        <strong className={tone} data-testid={testId}>
          {value}
        </strong>
      </Ltr>
    </div>
  );
}

const invoiceSearch = (n: string) => `/invoices?tab=search&search=${encodeURIComponent(n)}`;

export default function DashboardPage() {
  const { t, language } = useTranslation();
  const navigate = useNavigate();
  const [stats, setStats] = useState<DashboardStats | null>(null);
  const [invoices, setInvoices] = useState<InvoiceHead[]>([]);
  const [currency, setCurrency] = useState('Rs.');
  const [company, setCompany] = useState('');
  const [companyUrdu, setCompanyUrdu] = useState('');
  const [lookup, setLookup] = useState('');

  // Only the newest reading is shown; leaving the page ends them all.
  const readings = useRef(0);
  useEffect(() => {
    let shown = true;
    const read = () => {
      const mine = ++readings.current;
      const live = () => shown && mine === readings.current;
      // Asked together, so no reply waits for the page to hand in the next call; taken in order, so
      // the first failure still ends the reading and zeroes the figures.
      const asked = [
        readEarly('get_dashboard_stats'),
        readEarly('get_latest_invoices', LATEST),
        readEarly('get_system_settings'),
      ] as const;
      for (const reply of asked) reply.catch(() => {}); // one not reached after a failure is dropped
      (async () => {
        try {
          const figures = await asked[0];
          if (live()) setStats(figures);
          const latest = await asked[1];
          if (live()) setInvoices(Array.isArray(latest) ? latest : []);
          const settings = await asked[2];
          if (!live() || !settings) return;
          if (settings.currency_symbol) setCurrency(settings.currency_symbol);
          if (settings.company_name) setCompany(settings.company_name);
          if (settings.company_urdu_name) setCompanyUrdu(settings.company_urdu_name);
        } catch {
          if (live()) setStats(EMPTY_DASHBOARD_STATS);
        }
      })();
    };
    read();
    // An invoice row posted, unposted or locked as a dummy from its context menu: the rows and the
    // figures are read again.
    window.addEventListener(APP_EVENTS.refreshInvoicesList, read);
    return () => {
      window.removeEventListener(APP_EVENTS.refreshInvoicesList, read);
      shown = false;
    };
  }, []);

  useEffect(() => {
    const targets: Record<string, () => string> = {
      F5: () => '/invoices',
      F6: () => '/purchases',
      F7: () => '/vouchers',
      F8: () => ledgerTarget(lookup),
    };
    const onKey = (e: KeyboardEvent) => {
      const target = targets[e.key];
      if (!target) return;
      e.preventDefault();
      navigate(target());
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [lookup, navigate]);

  const s = stats ?? EMPTY_DASHBOARD_STATS;
  const submit = (e: FormEvent) => {
    e.preventDefault();
    navigate(ledgerTarget(lookup));
  };

  const cards = [
    {
      key: 'revenue',
      label: t('kpi_revenue', 'Total Sales Revenue'),
      icon: TrendingUp,
      value: `${currency} ${money(s.total_revenue)}`,
      caption: t('monthly_revenue', 'Monthly Revenue'),
    },
    {
      key: 'invoices',
      label: t('kpi_invoices', 'Invoices Issued'),
      icon: FileText,
      value: `${s.total_invoices} Memos`,
      caption: t('posted_tx', 'Posted Transactions'),
    },
    {
      key: 'purchases',
      label: t('kpi_purchases', 'Purchases Inward'),
      icon: ShoppingCart,
      value: `${currency} ${money(s.total_purchases)}`,
      caption: t('procured_stock', 'Procured Stock Value'),
    },
    {
      key: 'returns',
      label: t('kpi_returns', 'Claims & Returns'),
      icon: RotateCcw,
      value: `${currency} ${money(s.total_sales_returns)}`,
      caption: t('claim_ratio', 'Claims & Returns Value'),
      warn: true,
    },
  ];

  return (
    <div className={styles.page} data-page="dashboard">
      <div className={styles.header}>
        <div>
          <h1 className={styles.title}>
            <LayoutDashboard size={18} />
            <span data-testid="company-title">{company ? company.toUpperCase() : 'ORVANTA'}</span>
            <span className={styles.badge}>[00] DASHBOARD</span>
          </h1>
          {language === 'ur' && companyUrdu && <div className={styles.urduName}>{companyUrdu}</div>}
        </div>
        <div className={styles.links}>
          <Link href="/invoices" className={`${styles.link} ${styles.primary}`}>
            {t('btn_sale_invoicing', 'Sale Invoicing [F5]')}
          </Link>
          <Link href="/purchases" className={styles.link}>
            {t('btn_purchase_inward', 'Purchase Inward [F6]')}
          </Link>
          <Link href="/vouchers" className={styles.link}>
            {t('btn_vouchers', 'Vouchers [F7]')}
          </Link>
          <Link href="/reports?tab=ledger" className={styles.link}>
            {t('btn_khata_book', 'Party Ledger [F8]')}
          </Link>
        </div>
      </div>

      <form className={styles.lookup} onSubmit={submit}>
        <Search size={15} />
        <input
          value={lookup}
          onChange={(e) => setLookup(e.target.value)}
          placeholder={t('quick_khata_lookup', 'Quick Party Ledger Lookup (e.g. Customer Name or Code)...')}
        />
        <button type="submit">{t('open_khata', 'Open Ledger [F8]')}</button>
      </form>

      <div className={styles.cards}>
        {cards.map((c) => (
          <div key={c.key} className={styles.card} data-card={c.key}>
            <div className={styles.cardHead}>
              <span>{c.label}</span>
              <c.icon size={16} />
            </div>
            <div
              className={c.warn ? `${styles.cardValue} ${styles.warnText}` : styles.cardValue}
              data-testid={`kpi-${c.key}`}
            >
              {c.value}
            </div>
            <div className={styles.caption}>{c.caption}</div>
          </div>
        ))}
      </div>

      <div className={styles.columns}>
        <section className={styles.panel}>
          <div className={styles.panelHeader}>
            <span>Recent Invoices &amp; Cash Memos (Right-click row for Actions)</span>
            <Link href="/invoices" className={styles.headerLink}>
              Open Billing Console (F5) →
            </Link>
          </div>
          <table className={styles.table}>
            <thead>
              <tr>
                <th>Invoice No</th>
                <th>Customer / Pharmacy</th>
                <th>Date</th>
                <th>Status</th>
                <th className={styles.num}>Net Amount</th>
                <th className={styles.center}>Actions</th>
              </tr>
            </thead>
            <tbody>
              {invoices.length === 0 && (
                <tr>
                  <td colSpan={6} className={styles.empty}>
                    No transactions recorded. Press [F5] to issue the first cash memo.
                  </td>
                </tr>
              )}
              {invoices.map((inv) => {
                const when = formatDateTime(inv.created_at ?? undefined);
                return (
                  <tr
                    key={inv.id}
                    {...contextAttributes({
                      type: 'invoice',
                      id: inv.invoice_number,
                      name: inv.customer_name,
                      raw: { id: inv.id },
                    })}
                    className={styles.row}
                  >
                    <td className={styles.mono}>
                      <Link href={invoiceSearch(inv.invoice_number)} className={styles.number}>
                        {inv.invoice_number}
                      </Link>
                    </td>
                    <td>{inv.customer_name}</td>
                    <td>
                      <Ltr>
                        <strong>{when.date}</strong> {when.time && <small>{when.time}</small>}
                      </Ltr>
                    </td>
                    <td>
                      {inv.is_posted === 0 ? (
                        <span className={styles.unposted}>UN-POSTED</span>
                      ) : (
                        <span className={styles.posted}>POSTED</span>
                      )}
                    </td>
                    <td className={styles.num} data-col="net">{`${currency} ${formatAmount(inv.net_amount)}`}</td>
                    <td className={styles.center}>
                      <Link href={invoiceSearch(inv.invoice_number)}>View Memo</Link>
                    </td>
                  </tr>
                );
              })}
            </tbody>
          </table>
        </section>

        <section className={styles.panel}>
          <div className={styles.panelHeader}>
            <AlertTriangle size={15} className={styles.warnText} />
            <span>Warehouse &amp; Expiry Health</span>
          </div>
          <div className={styles.health}>
            <HealthLine
              icon={Package}
              label="Low Stock Items:"
              value={`${s.low_stock_count} SKUs`}
              tone={s.low_stock_count > 0 ? styles.warnText : styles.okText}
              testId="low-stock"
            />
            <HealthLine
              icon={AlertTriangle}
              label="Near Expiry Batches:"
              value={`${s.near_expiry_count} Batches`}
              tone={s.near_expiry_count > 0 ? styles.dangerText : styles.okText}
              testId="near-expiry"
            />
            <HealthLine
              icon={Receipt}
              label="Active Godowns / Stores:"
              value={`${stats ? s.total_stores : 3} Stores`}
              testId="stores"
            />
          </div>
        </section>
      </div>
    </div>
  );
}
