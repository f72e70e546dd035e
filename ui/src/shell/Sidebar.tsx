import { Suspense, lazy, useCallback, useEffect, useRef, useState, type MouseEvent as ReactMouseEvent } from 'react';
import {
  BarChart3,
  BookOpen,
  ChevronLeft,
  ChevronRight,
  CreditCard,
  FileText,
  LayoutDashboard,
  Lock,
  Package,
  Palette,
  RotateCcw,
  Settings,
  ShieldAlert,
  ShoppingCart,
  TrendingUp,
  Users,
} from 'lucide-react';
import type { LucideIcon } from 'lucide-react';
import { failureText, invokeCommand } from '../shared/invokeCommand';
import { readSystemSettings, useSystemSettings, type SettingsMap } from '../shared/useSystemSettings';
import { useTranslation } from '../shared/i18n/LanguageProvider';
import { useToast } from '../shared/toast/NotificationProvider';
import CompanyLogo from '../shared/CompanyLogo';
import { Link, usePathname } from '../shared/navigation';
import styles from './Sidebar.module.css';
import BidiText from '../components/BidiText';

// The two dialogs are fetched the first time they open: no page's first paint shows them, and the
// script every document starts with is that much shorter. Once opened they stay mounted, so a
// dialog opened again keeps its tab.
const SettingsModal = lazy(() => import('../dialogs/SettingsModal'));
const HelpGuideModal = lazy(() => import('./HelpGuideModal'));

export const THEME_CYCLE = ['classic', 'emerald', 'dark', 'contrast'] as const;

export const THEME_LABELS: Record<string, string> = {
  classic: 'CLASSIC AMBER',
  emerald: 'EMERALD EXEC',
  dark: 'OBSIDIAN DARK',
  contrast: 'MIDNIGHT CARBON',
};

/** The theme after `current` in the cycle; a theme outside the cycle is followed by "classic". */
export function nextTheme(current: string): string {
  const i = (THEME_CYCLE as readonly string[]).indexOf(current);
  return THEME_CYCLE[(i + 1) % THEME_CYCLE.length];
}

export const MIN_WIDTH = 180;
export const MAX_WIDTH = 380;

export function clampWidth(x: number): number {
  return Math.min(MAX_WIDTH, Math.max(MIN_WIDTH, x));
}

interface NavEntry {
  key: string;
  label: string;
  code: string;
  href: string;
  icon: LucideIcon;
}

const LINKS: NavEntry[] = [
  { key: 'nav_dashboard', label: 'Dashboard', code: '[00] DASH', href: '/', icon: LayoutDashboard },
  { key: 'nav_invoicing', label: 'Sale Invoicing', code: '[01] BILLING', href: '/invoices', icon: FileText },
  { key: 'nav_vouchers', label: 'Vouchers (CRV/CPV)', code: '[02] VOUCHER', href: '/vouchers', icon: CreditCard },
  { key: 'nav_inventory', label: 'Stock & Batches', code: '[03] STK-IN', href: '/inventory', icon: Package },
  { key: 'nav_purchases', label: 'Purchase Inward', code: '[04] PUR-REC', href: '/purchases', icon: ShoppingCart },
  { key: 'nav_returns', label: 'Sale Returns', code: '[05] RET-DOC', href: '/returns', icon: RotateCcw },
  { key: 'nav_coding', label: 'Master Coding', code: '[06] CODING', href: '/coding', icon: BookOpen },
  { key: 'nav_reports', label: 'Reports & Ledgers', code: '[07] LEDGER', href: '/reports', icon: BarChart3 },
  { key: 'nav_analytics', label: 'Sales Analytics', code: '[08] ANALYTICS', href: '/analytics', icon: TrendingUp },
  { key: 'nav_aml_vault', label: 'AML Audit Vault', code: '[AML] SEC', href: '/audit', icon: ShieldAlert },
  { key: 'nav_dummy_vault', label: 'Dummy Memos Vault', code: '[DUM] AUD', href: '/audit?tab=dummy_vault', icon: Lock },
  { key: 'nav_users', label: 'Users & Security', code: '[09] USR-ADM', href: '/users', icon: Users },
  { key: 'nav_settings', label: 'Company Setup', code: '[10] ONB-CFG', href: '/onboarding', icon: Settings },
];

/** The link address that the current path makes active (a path of the form "/", "/invoices" …). */
export function activePath(pathname: string): string {
  let p = pathname;
  if (p === '' || p === '/index.html') return '/';
  if (p.endsWith('/index.html')) p = p.slice(0, -'index.html'.length);
  if (p.length > 1 && p.endsWith('/')) p = p.slice(0, -1);
  return p;
}

function applyRootAttribute(name: 'data-theme' | 'data-font-size', value: string): void {
  document.documentElement.setAttribute(name, value);
}

/** A left-to-right run inside a right-to-left plain text (a tooltip): "[03] STK-IN" keeps its order. */
const isolateLtr = (text: string) => `\u2066${text}\u2069`;

export default function Sidebar() {
  const { t, dir } = useTranslation();
  const toast = useToast();
  const pathname = usePathname();
  const [width, setWidth] = useState(260);
  const [collapsed, setCollapsed] = useState(false);
  const [dragging, setDragging] = useState(false);
  const [theme, setTheme] = useState('classic');
  const { settings, setSettings } = useSystemSettings((stored) => {
    if (stored.theme) {
      setTheme(stored.theme);
      applyRootAttribute('data-theme', stored.theme);
    }
    if (stored.font_size) applyRootAttribute('data-font-size', stored.font_size);
  });
  const [settingsOpen, setSettingsOpen] = useState(false);
  const [helpOpen, setHelpOpen] = useState(false);
  const [settingsUsed, setSettingsUsed] = useState(false);
  const [helpUsed, setHelpUsed] = useState(false);
  if (settingsOpen && !settingsUsed) setSettingsUsed(true);
  if (helpOpen && !helpUsed) setHelpUsed(true);
  const dragCleanup = useRef<(() => void) | null>(null);

  useEffect(() => {
    const openSettings = () => setSettingsOpen(true);
    const openHelp = () => setHelpOpen(true);
    window.addEventListener('open-settings', openSettings);
    window.addEventListener('open-help', openHelp);
    return () => {
      window.removeEventListener('open-settings', openSettings);
      window.removeEventListener('open-help', openHelp);
      dragCleanup.current?.();
    };
  }, []);

  const startDrag = (e: ReactMouseEvent) => {
    e.preventDefault();
    setDragging(true);
    const onMove = (ev: MouseEvent) => setWidth(clampWidth(ev.clientX));
    const onUp = () => {
      setDragging(false);
      document.removeEventListener('mousemove', onMove);
      document.removeEventListener('mouseup', onUp);
      dragCleanup.current = null;
    };
    document.addEventListener('mousemove', onMove);
    document.addEventListener('mouseup', onUp);
    dragCleanup.current = onUp;
  };

  const cycleTheme = useCallback(async () => {
    const next = nextTheme(theme);
    setTheme(next);
    setSettings((cur) => ({ ...cur, theme: next }));
    applyRootAttribute('data-theme', next);
    // Save into the stored settings as they are now, never into a copy read earlier, so nothing
    // saved meanwhile (or unread because a read failed) is overwritten.
    const fresh = await readSystemSettings({ bypassCache: true });
    const toSave: SettingsMap = { ...fresh, theme: next };
    try {
      await invokeCommand('save_system_settings', { settings: toSave });
    } catch (err) {
      toast.error(`The colour theme could not be saved: ${failureText(err)}`, 'SAVE FAILED');
    }
  }, [theme, setSettings, toast]);

  const onSettingsSaved = (saved: SettingsMap) => {
    setSettings(saved);
    if (saved.theme) setTheme(saved.theme);
  };

  const current = activePath(pathname);
  const title = settings.company_name || t('app_title', 'Orvanta');

  return (
    <>
      <aside
        className={`${styles.sidebar} ${collapsed ? styles.collapsed : ''} ${dragging ? styles.dragging : ''}`}
        style={{ width }}
        dir={dir}
      >
        <div
          className={styles.resizer}
          title="Drag to adjust sidebar width"
          onMouseDown={startDrag}
          data-dragging={dragging || undefined}
        />
        <div className={styles.brand}>
          <div className={styles.logoContainer}>
            <CompanyLogo logoId={settings.logo_id} customImage={settings.custom_logo_base64} />
          </div>
          <div className={styles.brandDetails}>
            <span className={styles.companyTitle}>{title}</span>
            <span className={styles.systemBadge}>PAKISTAN ORVANTA</span>
          </div>
          <button
            type="button"
            className={styles.collapseBtn}
            title={collapsed ? 'Expand Sidebar' : 'Collapse Sidebar'}
            aria-label={collapsed ? 'Expand Sidebar' : 'Collapse Sidebar'}
            onClick={() => setCollapsed((c) => !c)}
          >
            {collapsed ? <ChevronRight size={14} /> : <ChevronLeft size={14} />}
          </button>
        </div>
        <nav className={styles.navMenu}>
          {LINKS.map((link) => {
            const label = t(link.key, link.label);
            const active = link.href === current;
            return (
              <Link
                key={link.key}
                href={link.href}
                className={`${styles.navLink} ${active ? styles.active : ''}`}
                title={`${label} ${dir === 'rtl' ? isolateLtr(link.code) : link.code}`}
                aria-current={active ? 'page' : undefined}
              >
                <link.icon size={15} className={styles.navIcon} />
                <span className={styles.navLabel}>
                  <BidiText>{label}</BidiText>
                </span>
                <span className={styles.codeBadge} dir="ltr">
                  {link.code}
                </span>
              </Link>
            );
          })}
        </nav>
        <div className={styles.sidebarFooter}>
          <div className={styles.controlRow}>
            <button type="button" className={styles.themeToggleBtn} title="Switch ERP Color Theme" onClick={cycleTheme}>
              <Palette size={13} />
              <span>{THEME_LABELS[theme] ?? theme.toUpperCase()}</span>
            </button>
            <button
              type="button"
              className={styles.settingsBtn}
              title="Operator Manual, Tutorials & Hotkeys (F1)"
              onClick={() => setHelpOpen(true)}
            >
              <BookOpen size={13} />
              <span>Help (F1)</span>
            </button>
            <button
              type="button"
              className={styles.settingsBtn}
              title="System Settings & Network (F10)"
              onClick={() => setSettingsOpen(true)}
            >
              <Settings size={13} />
              <span>Settings</span>
            </button>
          </div>
        </div>
      </aside>
      <Suspense fallback={null}>
        {settingsUsed && (
          <SettingsModal
            isOpen={settingsOpen}
            onClose={() => setSettingsOpen(false)}
            onSettingsSaved={onSettingsSaved}
          />
        )}
        {helpUsed && <HelpGuideModal isOpen={helpOpen} onClose={() => setHelpOpen(false)} />}
      </Suspense>
    </>
  );
}
