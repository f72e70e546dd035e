import { Fragment, useEffect, useRef, useState } from 'react';
import {
  BookOpen,
  Building2,
  Check,
  ChevronDown,
  CircleHelp,
  CreditCard,
  Download,
  FileText,
  Globe,
  Key,
  LogOut,
  MapPin,
  Package,
  Printer,
  Receipt,
  RotateCcw,
  Search,
  Settings,
  ShieldCheck,
  ShoppingCart,
  TrendingUp,
  TriangleAlert,
  UserCheck,
  Users,
} from 'lucide-react';
import type { LucideIcon } from 'lucide-react';
import { invokeCommand, failureText } from '../shared/invokeCommand';
import { useSystemSettings } from '../shared/useSystemSettings';
import { useTranslation } from '../shared/i18n/LanguageProvider';
import { useToast } from '../shared/toast/NotificationProvider';
import { emit } from '../shared/events';
import { useNavigate } from '../shared/navigation';
import styles from './HeaderMenu.module.css';
import { downloadText } from '../shared/download';

type MenuId = 'vouchers' | 'invoices' | 'coding' | 'utilities' | 'reports' | 'help' | 'language';

type Action =
  { go: string } | { event: 'open-settings' | 'open-help' | 'open-first-run-wizard' } | { exportType: 'IMS' | 'SAS' };

interface Entry {
  label: string;
  icon: LucideIcon;
  action: Action;
  labelKey?: { key: string; fallback: string };
}

type Row = Entry | 'divider';

const MENUS: { id: Exclude<MenuId, 'language'>; key: string; fallback: string; rows: Row[] }[] = [
  {
    id: 'vouchers',
    key: 'menu_vouchers',
    fallback: 'Vouchers',
    rows: [
      { label: 'Cash Payment Voucher (CPV)', icon: Receipt, action: { go: '/vouchers?type=CPV' } },
      { label: 'Cash Receipt Voucher (CRV)', icon: Receipt, action: { go: '/vouchers?type=CRV' } },
      { label: 'Bank Payment Voucher (BPV)', icon: CreditCard, action: { go: '/vouchers?type=BPV' } },
      { label: 'Bank Receipt Voucher (BRV)', icon: CreditCard, action: { go: '/vouchers?type=BRV' } },
      { label: 'Journal Voucher (JV)', icon: FileText, action: { go: '/vouchers?type=JV' } },
      'divider',
      { label: 'Un-Posted Vouchers Audit', icon: TriangleAlert, action: { go: '/vouchers?status=UNPOSTED' } },
    ],
  },
  {
    id: 'invoices',
    key: 'menu_invoices',
    fallback: 'Invoices',
    rows: [
      { label: 'Universal Sale Invoicing [F2]', icon: FileText, action: { go: '/invoices?action=new' } },
      { label: 'Search / Edit Saved Invoices [F3]', icon: Search, action: { go: '/invoices?tab=search' } },
      {
        label: 'Re-Print Duplicate Cash Memo [Ctrl+P]',
        icon: Printer,
        action: { go: '/invoices?tab=search&filter=unprinted' },
      },
      'divider',
      { label: 'Customer Sales Returns [Claim]', icon: RotateCcw, action: { go: '/returns?type=sales' } },
      { label: 'Stock Inward / Purchases [F6]', icon: ShoppingCart, action: { go: '/purchases?action=new' } },
      { label: 'Purchase Return / Supplier Debit Note', icon: RotateCcw, action: { go: '/returns?type=purchase' } },
    ],
  },
  {
    id: 'coding',
    key: 'menu_coding',
    fallback: 'Coding',
    rows: [
      { label: 'Account Coding', icon: BookOpen, action: { go: '/coding?tab=accounts' } },
      { label: 'Account Opening Balances', icon: CreditCard, action: { go: '/coding?tab=accounts' } },
      'divider',
      { label: 'UOM Coding', icon: Package, action: { go: '/coding?tab=uom' } },
      { label: 'Product Group', icon: Package, action: { go: '/coding?tab=groups' } },
      { label: 'Product Coding', icon: Package, action: { go: '/coding?tab=products' } },
      { label: 'Batch Coding', icon: Package, action: { go: '/coding?tab=batches' } },
      { label: 'Product Opening Balances', icon: FileText, action: { go: '/coding?tab=batches' } },
      'divider',
      { label: 'Rout Coding', icon: MapPin, action: { go: '/coding?tab=routes' } },
      { label: 'Town Coding', icon: MapPin, action: { go: '/coding?tab=towns' } },
      { label: 'Town Groups Coding', icon: MapPin, action: { go: '/coding?tab=towns' } },
      'divider',
      { label: 'Vendor Coding', icon: Building2, action: { go: '/coding?tab=suppliers' } },
      { label: 'Customer Coding', icon: Users, action: { go: '/coding?tab=customers' } },
      { label: 'Salesman Coding', icon: UserCheck, action: { go: '/coding?tab=salesmen' } },
      { label: 'Sales Reps Coding', icon: UserCheck, action: { go: '/coding?tab=salesmen' } },
      { label: 'Sales Rep. Sms Config', icon: UserCheck, action: { go: '/coding?tab=salesmen' } },
    ],
  },
  {
    id: 'utilities',
    key: 'menu_utilities',
    fallback: 'Utilities',
    rows: [
      { label: 'IMS Health Sales Export', icon: Download, action: { exportType: 'IMS' } },
      { label: 'SAS Data Export', icon: Download, action: { exportType: 'SAS' } },
      { label: 'Search Stocks & Batches [F9]', icon: Search, action: { go: '/inventory' } },
      { label: 'Network Multi-Terminal Vault', icon: ShieldCheck, action: { event: 'open-settings' } },
      'divider',
      { label: 'User Security & Login Groups', icon: Key, action: { go: '/users' } },
    ],
  },
  {
    id: 'reports',
    key: 'menu_reports',
    fallback: 'Reports',
    rows: [
      { label: 'Account Ledger Book [F8]', icon: BookOpen, action: { go: '/reports?tab=ledger' } },
      { label: 'Cash Book & Day Book (روکڑ)', icon: Receipt, action: { go: '/reports?tab=cashbook' } },
      { label: 'Salesman Commission Statements', icon: Users, action: { go: '/reports?tab=salesman' } },
      { label: 'Stock & Sales Report (SSR)', icon: TrendingUp, action: { go: '/reports?tab=ssr' } },
      { label: 'Expiry & Near-Expiry Batches', icon: TriangleAlert, action: { go: '/reports?tab=expiry' } },
      'divider',
      {
        label: 'AML & Audit Vault',
        labelKey: { key: 'menu_aml_audit', fallback: 'AML & Forensics Audit Vault' },
        icon: ShieldCheck,
        action: { go: '/audit' },
      },
    ],
  },
  {
    id: 'help',
    key: 'menu_help',
    fallback: 'Help / Exit',
    rows: [
      { label: 'Operator Help & Hotkeys Guide [F1]', icon: CircleHelp, action: { event: 'open-help' } },
      { label: 'First-Run Company Setup', icon: Building2, action: { event: 'open-first-run-wizard' } },
      { label: 'System Settings & Themes [F10]', icon: Settings, action: { event: 'open-settings' } },
      'divider',
      { label: 'Exit to Dashboard', icon: LogOut, action: { go: '/' } },
    ],
  },
];

const LANGUAGES = [
  { code: 'en', badge: 'EN', title: 'English', subtitle: 'Standard Global Orvanta Terminology' },
  { code: 'ur', badge: 'اردو', title: 'اردو', subtitle: 'مکمل اردو انٹرفیس مع لیجر، روکڑ و کیش میمو' },
  {
    code: 'roman_ur',
    badge: 'ROMAN',
    title: 'Roman Urdu',
    subtitle: 'Aasan Roman script for Pakistani distribution operators',
  },
] as const;

const LANGUAGE_NAMES: Record<string, string> = { en: 'English (EN)', ur: 'اردو', roman_ur: 'Roman Urdu' };

const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

/** Today's local date as the header shows it, e.g. "5-Mar-2026". */
export function formatHeaderDate(d: Date): string {
  return `${d.getDate()}-${MONTHS[d.getMonth()]}-${d.getFullYear()}`;
}

/** The fiscal-year label of the header for a local date: "[2026-2027]" in 2026. */
export function fiscalYearLabel(d: Date): string {
  return `[${d.getFullYear()}-${d.getFullYear() + 1}]`;
}

export default function HeaderMenu() {
  const { t, dir, language, setLanguage } = useTranslation();
  const toast = useToast();
  const navigate = useNavigate();
  const headerRef = useRef<HTMLElement>(null);
  const [openMenu, setOpenMenu] = useState<MenuId | null>(null);
  const { settings, settled } = useSystemSettings();
  const companyName = settings.company_name;
  const [dateLabel, setDateLabel] = useState('17-Aug-2026');

  // The fixed date shows until the settings read settles, even when it fails.
  useEffect(() => {
    if (settled) setDateLabel(formatHeaderDate(new Date()));
  }, [settled]);

  useEffect(() => {
    const onDown = (e: MouseEvent) => {
      if (headerRef.current && !headerRef.current.contains(e.target as Node)) setOpenMenu(null);
    };
    document.addEventListener('mousedown', onDown);
    return () => {
      document.removeEventListener('mousedown', onDown);
    };
  }, []);

  const toggle = (id: MenuId) => setOpenMenu((cur) => (cur === id ? null : id));

  const runExport = async (type: 'IMS' | 'SAS') => {
    // The export covers the current calendar year.
    const year = new Date().getFullYear();
    try {
      const reply = await invokeCommand('export_ims_sas_data', {
        exportType: type,
        dateFrom: `${year}-01-01`,
        dateTo: `${year}-12-31`,
      });
      const text = typeof reply === 'string' ? reply : JSON.stringify(reply);
      // In the window the host names the file it wrote; a browser keeps that to itself.
      const path = await downloadText(`${type}_Export_${Date.now()}.csv`, text);
      toast.success(
        path === null
          ? `${type} compliance CSV export generated and downloaded.`
          : `${type} compliance CSV export saved to ${path}`,
        'EXPORT SUCCESS',
      );
    } catch (err) {
      toast.error(`${type} Export Error: ${failureText(err)}`, 'EXPORT FAILED');
    } finally {
      setOpenMenu(null);
    }
  };

  const act = (entry: Entry) => {
    const { action } = entry;
    if ('go' in action) {
      navigate(action.go);
      setOpenMenu(null);
    } else if ('event' in action) {
      emit(action.event);
      setOpenMenu(null);
    } else {
      void runExport(action.exportType);
    }
  };

  const chooseLanguage = (code: string, title: string) => {
    setLanguage(code);
    setOpenMenu(null);
    toast.info(`Language switched to: ${title}`);
  };

  return (
    <header ref={headerRef} className={styles.headerBar} dir={dir}>
      <div className={styles.brandGroup}>
        <div className={styles.brandLogo}>
          <span className={styles.brandInitials}>ERP</span>
        </div>
        <div className={styles.brandDetails}>
          <span className={styles.systemName}>{companyName || t('app_title', 'Orvanta')}</span>
          <span className={styles.systemTag}>{t('app_subtitle', 'Enterprise Edition')}</span>
        </div>
      </div>

      <nav className={styles.menuNav}>
        {MENUS.map((menu) => (
          <div key={menu.id} className={styles.menuItem}>
            <button
              type="button"
              className={`${styles.menuBtn} ${openMenu === menu.id ? styles.active : ''}`}
              onClick={() => toggle(menu.id)}
              aria-expanded={openMenu === menu.id}
            >
              {t(menu.key, menu.fallback)}
              <ChevronDown size={11} />
            </button>
            {openMenu === menu.id && (
              <div className={styles.dropdownMenu} role="menu">
                {menu.rows.map((row, i) =>
                  row === 'divider' ? (
                    <div key={`d${i}`} className={styles.divider} />
                  ) : (
                    <Fragment key={row.label}>
                      <button type="button" role="menuitem" className={styles.dropdownItem} onClick={() => act(row)}>
                        <row.icon size={13} />
                        <span>{row.labelKey ? t(row.labelKey.key, row.labelKey.fallback) : row.label}</span>
                      </button>
                    </Fragment>
                  ),
                )}
              </div>
            )}
          </div>
        ))}
      </nav>

      <div className={styles.rightGroup}>
        <div className={styles.langSelectorContainer}>
          <button
            type="button"
            className={styles.langTriggerBtn}
            title="Switch Language / زبان تبدیل کریں"
            onClick={() => toggle('language')}
            aria-expanded={openMenu === 'language'}
          >
            <Globe size={13} className={styles.langGlobe} />
            <span>{LANGUAGE_NAMES[language] ?? language}</span>
            <ChevronDown size={11} />
          </button>
          {openMenu === 'language' && (
            <div className={styles.langDropdownMenu} role="menu">
              {LANGUAGES.map((lang) => (
                <button
                  key={lang.code}
                  type="button"
                  role="menuitemradio"
                  aria-checked={language === lang.code}
                  className={`${styles.langOption} ${language === lang.code ? styles.selected : ''}`}
                  onClick={() => chooseLanguage(lang.code, lang.title)}
                >
                  <span className={styles.langBadge}>{lang.badge}</span>
                  <span className={styles.langText}>
                    <span className={styles.langTitle}>{lang.title}</span>
                    <span className={styles.langSubtitle}>{lang.subtitle}</span>
                  </span>
                  {language === lang.code && <Check size={14} className={styles.langCheck} />}
                </button>
              ))}
            </div>
          )}
        </div>
        <span className={styles.fiscalLabel} dir="ltr">
          {fiscalYearLabel(new Date())} <span className={styles.fiscalSep}>|</span> {dateLabel}
        </span>
        <button
          type="button"
          className={styles.quickSettingsBtn}
          title="Settings & Network Vault (F10)"
          aria-label="Settings & Network Vault (F10)"
          onClick={() => {
            setOpenMenu(null);
            emit('open-settings');
          }}
        >
          <Settings size={14} />
        </button>
      </div>
    </header>
  );
}
