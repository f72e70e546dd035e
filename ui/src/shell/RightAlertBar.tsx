import { useCallback, useEffect, useRef, useState } from 'react';
import {
  Bell,
  Building2,
  ChevronLeft,
  ChevronRight,
  FileCheck,
  Package,
  Printer,
  Receipt,
  RefreshCw,
  ShieldAlert,
  TriangleAlert,
  Wallet,
} from 'lucide-react';
import type { LucideIcon } from 'lucide-react';
import { invokeCommand } from '../shared/invokeCommand';
import { readEarly } from '../shared/earlyReads';
import { localeMoney, localeNumber } from '../shared/numberFormat';
import { useTranslation } from '../shared/i18n/LanguageProvider';
import { useNavigate } from '../shared/navigation';
import styles from './RightAlertBar.module.css';
import { BidiLabel, Ltr } from '../components/BidiText';

export const ALERT_KEYS = [
  'unprinted_invoices',
  'unposted_invoices',
  'unposted_vouchers',
  'near_expiry_batches',
  'low_stock_items',
  'suspicious_entities_count',
  'aml_alerts_count',
  'dummy_memos_count',
  'cash_balance',
  'bank_balance',
] as const;

export type AlertCounters = Record<(typeof ALERT_KEYS)[number], number>;

const ZERO: AlertCounters = Object.fromEntries(ALERT_KEYS.map((k) => [k, 0])) as AlertCounters;

export const REFRESH_INTERVAL_MS = 30000;

/** Counters after a reply: each key the reply carries as a number replaces the previous value. */
export function mergeCounters(previous: AlertCounters, reply: unknown): AlertCounters {
  if (!reply || typeof reply !== 'object') return previous;
  const next = { ...previous };
  for (const key of ALERT_KEYS) {
    const v = (reply as Record<string, unknown>)[key];
    if (typeof v === 'number' && Number.isFinite(v)) next[key] = v;
  }
  return next;
}

/** A count in the display locale's grouping (the locale is a parameter for tests). */
export function formatCount(n: number, locale?: string): string {
  return localeNumber(n, locale, { maximumFractionDigits: 0 });
}

/** "Rs. " and an amount with two decimals in the display locale's grouping. */
export function formatMoney(n: number, locale?: string): string {
  return `Rs. ${localeMoney(n, locale)}`;
}

interface CardProps {
  label: string;
  value: string;
  icon: LucideIcon;
  iconColor: string;
  className?: string;
  target: string;
}

function Card({ label, value, icon: Icon, iconColor, className, target }: CardProps) {
  const navigate = useNavigate();
  return (
    <div className={`${styles.alertCard} ${className ?? ''}`} role="link" tabIndex={0} onClick={() => navigate(target)}>
      <div className={styles.cardLabel}>
        <BidiLabel text={label} />
        <Icon size={13} style={{ color: iconColor }} />
      </div>
      <div className={styles.cardValue}>
        <Ltr>{value}</Ltr>
      </div>
    </div>
  );
}

export default function RightAlertBar() {
  const { t, dir } = useTranslation();
  const navigate = useNavigate();
  const [counters, setCounters] = useState<AlertCounters>(ZERO);
  const [collapsed, setCollapsed] = useState(false);
  const [reading, setReading] = useState(false);
  const live = useRef(true);

  // The first read takes the counters the document asked early, when it did (see earlyReads).
  const read = useCallback(async (first = false) => {
    setReading(true);
    try {
      const reply = await (first ? readEarly('get_alerts_summary') : invokeCommand('get_alerts_summary'));
      if (live.current) setCounters((prev) => mergeCounters(prev, reply));
    } catch {
      // Background read: keep the last counters, say nothing.
    } finally {
      if (live.current) setReading(false);
    }
  }, []);

  useEffect(() => {
    live.current = true;
    void read(true);
    const timer = window.setInterval(() => void read(), REFRESH_INTERVAL_MS);
    const onRefresh = () => void read();
    window.addEventListener('refresh-alerts', onRefresh);
    return () => {
      live.current = false;
      window.clearInterval(timer);
      window.removeEventListener('refresh-alerts', onRefresh);
    };
  }, [read]);

  const c = counters;

  const strip: { icon: LucideIcon; tip: string; count: number; color: string; badge?: string; target: string }[] = [
    {
      icon: Printer,
      tip: 'Un-Printed Invoices: ',
      count: c.unprinted_invoices,
      color: 'var(--accent-warning)',
      badge: styles.badgeWarning,
      target: '/invoices?tab=search',
    },
    {
      icon: FileCheck,
      tip: 'Un-Posted Invoices: ',
      count: c.unposted_invoices,
      color: 'var(--accent-primary)',
      badge: styles.badgePrimary,
      target: '/invoices?tab=search',
    },
    {
      icon: Receipt,
      tip: 'Un-Posted Vouchers: ',
      count: c.unposted_vouchers,
      color: 'var(--accent-secondary)',
      target: '/vouchers',
    },
    {
      icon: TriangleAlert,
      tip: 'Near Expiry: ',
      count: c.near_expiry_batches,
      color: 'var(--accent-danger)',
      target: '/reports?tab=expiry',
    },
    {
      icon: Package,
      tip: 'Low Stock SKUs: ',
      count: c.low_stock_items,
      color: 'var(--accent-primary)',
      target: '/inventory',
    },
  ];

  return (
    <aside
      className={`${styles.alertBar} ${collapsed ? styles.collapsed : ''}`}
      data-context-type="alert"
      data-context-title="Live Distribution Alerts"
      dir={dir}
    >
      <div className={styles.alertHeader}>
        {collapsed ? (
          <button
            type="button"
            className={styles.headerBtn}
            title="Expand Alert Bar"
            aria-label="Expand Alert Bar"
            onClick={() => setCollapsed(false)}
          >
            <ChevronLeft size={14} />
          </button>
        ) : (
          <>
            <div className={styles.alertTitle}>
              <Bell size={13} className={styles.bellIcon} />
              <span>{t('alerts_title', 'ALERTS')}</span>
            </div>
            <div className={styles.headerActions}>
              <button
                type="button"
                className={styles.headerBtn}
                title="Refresh Alerts"
                aria-label="Refresh Alerts"
                onClick={() => void read()}
              >
                <RefreshCw size={13} className={reading ? 'spin' : undefined} />
              </button>
              <button
                type="button"
                className={styles.headerBtn}
                title="Collapse Alert Bar"
                aria-label="Collapse Alert Bar"
                onClick={() => setCollapsed(true)}
              >
                <ChevronRight size={14} />
              </button>
            </div>
          </>
        )}
      </div>

      {collapsed ? (
        <div className={styles.iconStrip}>
          {strip.map((item) => (
            <button
              key={item.tip}
              type="button"
              className={styles.stripIcon}
              title={`${item.tip}${item.count}`}
              aria-label={`${item.tip}${item.count}`}
              style={{ color: item.count > 0 ? item.color : 'var(--text-muted)' }}
              onClick={() => navigate(item.target)}
            >
              <item.icon size={16} />
              {item.badge && item.count > 0 && (
                <span className={`${styles.countBadge} ${item.badge}`}>{formatCount(item.count)}</span>
              )}
            </button>
          ))}
        </div>
      ) : (
        <div className={styles.cardList}>
          <Card
            label={t('alert_unprinted_bills', 'Un-Printed Bills')}
            value={formatCount(c.unprinted_invoices)}
            icon={Printer}
            iconColor="var(--accent-warning)"
            className={c.unprinted_invoices > 0 ? styles.cardWarning : undefined}
            target="/invoices?tab=search"
          />
          <Card
            label={t('alert_unposted_invoices', 'Un-Posted Invoices')}
            value={formatCount(c.unposted_invoices)}
            icon={FileCheck}
            iconColor="var(--accent-primary)"
            className={c.unposted_invoices > 0 ? styles.cardDangerEdge : undefined}
            target="/invoices?tab=search"
          />
          <Card
            label={t('alert_unposted_vouchers', 'Un-Posted Vouchers')}
            value={formatCount(c.unposted_vouchers)}
            icon={Receipt}
            iconColor="var(--accent-secondary)"
            target="/vouchers"
          />
          <Card
            label={t('alert_near_expiry', 'Near Expiry (<90d)')}
            value={`${formatCount(c.near_expiry_batches)} Batches`}
            icon={TriangleAlert}
            iconColor="var(--accent-danger)"
            className={`${styles.cardExpiry} ${c.near_expiry_batches > 0 ? styles.cardExpiryActive : ''}`}
            target="/reports?tab=expiry"
          />
          <Card
            label={t('alert_low_stock', 'Low Stock SKUs')}
            value={`${formatCount(c.low_stock_items)} Items`}
            icon={Package}
            iconColor="var(--accent-primary)"
            target="/inventory"
          />
          {c.suspicious_entities_count > 0 && (
            <Card
              label="Suspicious Accounts"
              value={`${formatCount(c.suspicious_entities_count)} Flagged`}
              icon={ShieldAlert}
              iconColor="var(--accent-danger)"
              className={styles.cardSuspicious}
              target="/coding?tab=customers"
            />
          )}
          {c.aml_alerts_count > 0 && (
            <Card
              label={t('alert_aml_triggers', 'AML Risk Triggers')}
              value={`${formatCount(c.aml_alerts_count)} Alert(s)`}
              icon={ShieldAlert}
              iconColor="#ef4444"
              className={styles.cardAml}
              target="/audit?tab=records"
            />
          )}
          {c.dummy_memos_count > 0 && (
            <Card
              label={t('alert_dummy_isolated', 'Isolated Dummy Memos')}
              value={`${formatCount(c.dummy_memos_count)} Locked`}
              icon={Package}
              iconColor="#8b5cf6"
              className={styles.cardDummy}
              target="/audit?tab=dummy_vault"
            />
          )}
          <div className={styles.rule} />
          <Card
            label={t('alert_cash_in_hand', 'Cash In Hand')}
            value={formatMoney(c.cash_balance)}
            icon={Wallet}
            iconColor="var(--accent-secondary)"
            className={styles.cardCash}
            target="/reports?tab=cashbook"
          />
          <Card
            label={t('alert_bank_balance', 'Bank Current Balances')}
            value={formatMoney(c.bank_balance)}
            icon={Building2}
            iconColor="var(--accent-secondary)"
            className={styles.cardBank}
            target="/reports?tab=cashbook"
          />
        </div>
      )}
    </aside>
  );
}
