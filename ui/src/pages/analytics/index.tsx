import { useEffect, useState } from 'react';
import { AlertTriangle, CheckCircle2, Package, ShieldAlert, TrendingUp } from 'lucide-react';
import { askEarly, readEarly } from '../../shared/earlyReads';
import { localeMoney } from '../../shared/numberFormat';
import { useTranslation } from '../../shared/i18n/LanguageProvider';
import type { AnalyticsSummary, CustomerRiskProfile, TopSellingItem } from '../../shared/records';
import styles from './Analytics.module.css';

/** Revenue and pending amounts: the browser's own format, two decimals. */
const figure = (n: unknown) => localeMoney(Number(n || 0));

/** The parts of a reply the page shows; a reply without the summary's fields shows zeros. */
export function summaryFigures(summary: Partial<AnalyticsSummary> | null) {
  const products: TopSellingItem[] = Array.isArray(summary?.top_selling_items) ? summary.top_selling_items : [];
  const customers: CustomerRiskProfile[] = Array.isArray(summary?.customer_returns_analysis)
    ? summary.customer_returns_analysis
    : [];
  return {
    fast: Number(summary?.fast_moving_items_count) || 0,
    slow: Number(summary?.slow_moving_items_count) || 0,
    highRisk: customers.filter((c) => c.is_high_return_risk === true).length,
    products,
    customers,
  };
}

/** The page's reads, asked by the document's script before the first render, in the page's order. */
export function askOpeningReads(): void {
  askEarly('get_analytics_summary');
  askEarly('get_system_settings');
}

export default function AnalyticsPage() {
  const { dir } = useTranslation();
  const [summary, setSummary] = useState<Partial<AnalyticsSummary> | null>(null);
  const [currency, setCurrency] = useState('Rs.');

  useEffect(() => {
    let live = true;
    // Both asked at once: the settings' reply need not wait for the summary's to come back first.
    const summaryReply = readEarly('get_analytics_summary');
    const settingsReply = readEarly('get_system_settings');
    settingsReply.catch(() => {}); // dropped when the summary fails
    (async () => {
      try {
        const reply = await summaryReply;
        const settings = await settingsReply;
        if (!live) return;
        setSummary(reply);
        if (settings?.currency_symbol) setCurrency(settings.currency_symbol);
      } catch {
        if (live) setSummary(null);
      }
    })();
    return () => {
      live = false;
    };
  }, []);

  const f = summaryFigures(summary);
  const cards = [
    {
      title: 'FAST MOVING PRODUCTS',
      icon: Package,
      tone: styles.success,
      value: `${f.fast} SKUs`,
      sub: 'High stock turnover rate',
      subTone: styles.success,
    },
    {
      title: 'SLOW MOVING ITEMS',
      icon: AlertTriangle,
      tone: styles.warning,
      value: `${f.slow} SKUs`,
      sub: 'Action: Promo / Discount Bundling',
      subTone: styles.warning,
    },
    {
      title: 'HIGH RETURN RISK STORES',
      icon: ShieldAlert,
      tone: styles.danger,
      value: `${f.highRisk} Parties`,
      sub: 'Flagged for excessive claim returns',
      subTone: styles.danger,
    },
    {
      title: 'AUDIT VERIFIED',
      icon: TrendingUp,
      tone: styles.secondary,
      value: `${currency} 0.00`,
      sub: 'Spam-free audited metrics',
      subTone: styles.muted,
    },
  ];

  return (
    <div className={styles.page} dir={dir} data-page="analytics">
      <div className={styles.header}>
        <h1>EXECUTIVE &amp; AI DISTRIBUTION ANALYTICS</h1>
        <span className={styles.badge}>[AI-ANALYTICS]</span>
      </div>
      <div className={styles.cards}>
        {cards.map((c) => (
          <div key={c.title} className={styles.card}>
            <div className={styles.cardTitle}>
              <span>{c.title}</span>
              <c.icon size={16} className={c.tone} />
            </div>
            <div className={styles.cardValue} data-testid={c.title}>
              {c.value}
            </div>
            <div className={c.subTone}>{c.sub}</div>
          </div>
        ))}
      </div>
      <div className={styles.tables}>
        <section className={styles.panel}>
          <div className={styles.panelHeader}>
            <TrendingUp size={15} className={styles.primary} /> Top Selling Products (By Quantity &amp; Revenue)
          </div>
          <table className={styles.table} data-testid="top-products">
            <thead>
              <tr>
                <th>Product Description</th>
                <th>SKU</th>
                <th className={styles.center}>Units Sold</th>
                <th className={styles.num}>{`Total Revenue (${currency})`}</th>
              </tr>
            </thead>
            <tbody>
              {f.products.length === 0 ? (
                <tr>
                  <td colSpan={4} className={styles.empty}>
                    No sales transaction history recorded yet. Issue sales memos in Invoicing [F5].
                  </td>
                </tr>
              ) : (
                f.products.map((p, i) => (
                  <tr key={`${p.sku}-${i}`}>
                    <td>
                      <strong>{p.item_name}</strong>
                    </td>
                    <td className={styles.mono}>{p.sku}</td>
                    <td className={styles.center}>
                      <strong>{p.total_quantity_sold}</strong>
                    </td>
                    <td className={styles.num}>{figure(p.total_revenue_generated)}</td>
                  </tr>
                ))
              )}
            </tbody>
          </table>
        </section>
        <section className={styles.panel}>
          <div className={styles.panelHeader}>
            <ShieldAlert size={15} className={styles.danger} /> Customer Return Risk &amp; Pending Balances Audit
          </div>
          <table className={styles.table} data-testid="customer-risk">
            <thead>
              <tr>
                <th>Customer Outlet</th>
                <th className={styles.center}>Returns</th>
                <th className={styles.num}>Pending Due</th>
                <th>Risk Evaluation</th>
              </tr>
            </thead>
            <tbody>
              {f.customers.length === 0 ? (
                <tr>
                  <td colSpan={4} className={styles.empty}>
                    No customer return claims recorded. All accounts in good standing.
                  </td>
                </tr>
              ) : (
                f.customers.map((c, i) => (
                  <tr key={`${c.customer_name}-${i}`}>
                    <td>
                      <strong>{c.customer_name}</strong>
                    </td>
                    <td className={c.total_returns_count > 0 ? `${styles.center} ${styles.warning}` : styles.center}>
                      <strong>{`${c.total_returns_count} Claims`}</strong>
                    </td>
                    <td className={styles.num}>{`${currency} ${figure(c.pending_outstanding_balance)}`}</td>
                    <td>
                      {c.is_high_return_risk ? (
                        <span className={styles.highRisk}>
                          <AlertTriangle size={12} /> HIGH RETURN RISK
                        </span>
                      ) : (
                        <span className={styles.lowRisk}>
                          <CheckCircle2 size={12} /> LOW RISK
                        </span>
                      )}
                    </td>
                  </tr>
                ))
              )}
            </tbody>
          </table>
        </section>
      </div>
    </div>
  );
}
