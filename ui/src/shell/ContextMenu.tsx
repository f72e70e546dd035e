import {
  createContext,
  useCallback,
  useContext,
  useEffect,
  useMemo,
  useRef,
  useState,
  type MouseEvent as ReactMouseEvent,
  type ReactNode,
} from 'react';
import {
  ArrowLeft,
  ArrowRight,
  BookOpen,
  Building2,
  Calendar,
  CircleCheck,
  CircleHelp,
  Clock,
  Copy,
  DollarSign,
  ExternalLink,
  FileText,
  History,
  LayoutDashboard,
  Lock,
  Package,
  Pencil,
  Printer,
  RefreshCw,
  Settings,
  ShieldAlert,
  Tag,
  Trash2,
} from 'lucide-react';
import type { LucideIcon } from 'lucide-react';
import { invokeCommand, failureText } from '../shared/invokeCommand';
import { useTranslation } from '../shared/i18n/LanguageProvider';
import { useToast } from '../shared/toast/NotificationProvider';
import { usePrintPage } from '../components/listPrint';
import { emit, setPendingPrintPreview, type PrintInvoicePreviewDetail } from '../shared/events';
import { rowActsTest } from '../shared/contextMarkers';
import { routeKey, useNavigate, usePathname } from '../shared/navigation';
import {
  headerTitle,
  isDashboardPath,
  localDateText,
  localTimeText,
  numericRowId,
  placeMenu,
  stockAuditEntity,
  targetFromElement,
  type ContextMenuTarget,
} from './contextMenuModel';
import styles from './ContextMenu.module.css';

export type { ContextMenuTarget } from './contextMenuModel';

interface ContextMenuApi {
  showCustomMenu: (event: ReactMouseEvent | MouseEvent, target: ContextMenuTarget) => void;
  hideMenu: () => void;
}

const NOOP_API: ContextMenuApi = { showCustomMenu: () => {}, hideMenu: () => {} };
const ContextMenuContext = createContext<ContextMenuApi>(NOOP_API);

export function useSpecializedContextMenu(): ContextMenuApi {
  return useContext(ContextMenuContext);
}

interface MenuEntry {
  label: string;
  icon: LucideIcon;
  hotkey?: string;
  run: () => void | Promise<void>;
  /** Shown but not clickable: the record it would act on is not known. */
  disabled?: boolean;
}

type MenuRow = MenuEntry | 'divider';

const enc = encodeURIComponent;

/**
 * The record id of the invoice or voucher numbered `number`, or null when there is none. Rows that list
 * documents by number alone (the party ledger, the audit vault) carry no id: their position in a list is
 * not one.
 */
async function recordIdByNumber(type: string, number: string): Promise<number | null> {
  try {
    if (type === 'invoice') {
      const d = await invokeCommand('get_invoice_details', { invoiceQuery: number });
      // The query also matches an id or a part of a number: only the exact number counts.
      return d?.invoice?.invoice_number === number ? d.invoice.id : null;
    }
    if (type === 'voucher') {
      const list = await invokeCommand('get_vouchers');
      return (Array.isArray(list) ? list : []).find((v) => v.voucher_number === number)?.id ?? null;
    }
  } catch {
    // Not found or not readable: the entries that need the record stay disabled.
  }
  return null;
}

/** The record a target's id-bound entries act on: the row's own id, else the one found by its number. */
interface RecordLookup {
  target: ContextMenuTarget;
  id: number | null;
}

/** Writes a value into a page's input field so that the page sees it as typed input. */
function fillField(field: unknown, value: string): void {
  if (!(field instanceof HTMLInputElement) && !(field instanceof HTMLTextAreaElement)) return;
  const proto = field instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
  const setter = Object.getOwnPropertyDescriptor(proto, 'value')?.set;
  if (setter) setter.call(field, value);
  else field.value = value;
  field.dispatchEvent(new Event('input', { bubbles: true }));
}

export function SpecializedContextMenuProvider({ children }: { children: ReactNode }) {
  const { t, dir } = useTranslation();
  const toast = useToast();
  const print = usePrintPage();
  const navigate = useNavigate();
  const pathname = usePathname();
  const [open, setOpen] = useState(false);
  const [position, setPosition] = useState({ x: 0, y: 0 });
  const [target, setTarget] = useState<ContextMenuTarget>({ type: 'generic' });
  const [lookup, setLookup] = useState<RecordLookup | null>(null);
  const currentTarget = useRef<ContextMenuTarget | null>(null);
  // Whether the row the menu was opened on may still act: a row of a searched list acts only while it
  // matches the text in the box, and the text may change while the menu is open.
  const rowActs = useRef<() => boolean>(() => true);

  const hideMenu = useCallback(() => setOpen(false), []);

  const openAt = useCallback((clientX: number, clientY: number, next: ContextMenuTarget, marked?: Element | null) => {
    setPosition(placeMenu(clientX, clientY, window.innerWidth, window.innerHeight));
    setTarget(next);
    setOpen(true);
    currentTarget.current = next;
    rowActs.current = marked ? rowActsTest(marked) : () => true;
    setLookup(null);
    if ((next.type === 'invoice' || next.type === 'voucher') && next.id && numericRowId(next) === null) {
      void recordIdByNumber(next.type, next.id).then((id) => {
        // A later right click has its own lookup.
        if (currentTarget.current === next) setLookup({ target: next, id });
      });
    }
  }, []);

  const showCustomMenu = useCallback(
    (event: ReactMouseEvent | MouseEvent, next: ContextMenuTarget) => {
      event.preventDefault();
      event.stopPropagation();
      openAt(event.clientX, event.clientY, next);
    },
    [openAt],
  );

  useEffect(() => {
    const onContextMenu = (e: MouseEvent) => {
      e.preventDefault();
      const element = e.target instanceof Element ? e.target : null;
      openAt(e.clientX, e.clientY, targetFromElement(element), element?.closest('[data-context-type]'));
    };
    document.addEventListener('contextmenu', onContextMenu);
    return () => document.removeEventListener('contextmenu', onContextMenu);
  }, [openAt]);

  useEffect(() => {
    if (!open) return;
    const onClick = () => setOpen(false);
    document.addEventListener('click', onClick);
    return () => document.removeEventListener('click', onClick);
  }, [open]);

  const api = useMemo(() => ({ showCustomMenu, hideMenu }), [showCustomMenu, hideMenu]);

  const rows = useMemo<MenuRow[]>(() => {
    const id = target.id ?? '';
    const name = target.name ?? '';
    const go = (to: string) => () => {
      navigate(to);
      hideMenu();
    };
    const auditHistory = (type: string) => () => {
      emit('open-audit-history', { type, id });
      hideMenu();
    };
    const suspiciousFlag = (type: string) => () => {
      emit('open-suspicious-modal', { type, id, name });
      hideMenu();
    };
    const copy = (text: string) => async () => {
      hideMenu();
      try {
        if (!navigator.clipboard) throw new Error('Clipboard is not available');
        await navigator.clipboard.writeText(text);
        toast.success(`Copied to clipboard: ${text}`, 'COPIED');
      } catch (err) {
        toast.error(`Could not copy to clipboard: ${failureText(err)}`, 'COPY FAILED');
      }
    };
    const send = (name: 'refresh-alerts' | 'open-help' | 'open-settings') => () => {
      emit(name);
      hideMenu();
    };

    const recordId = numericRowId(target) ?? (lookup?.target === target ? lookup.id : null);
    const noRecord = recordId === null;

    const toggleInvoicePosting = async () => {
      const rowId = recordId;
      try {
        if (rowId === null) throw `Invoice #${id} carries no record id on this row.`;
        await invokeCommand('toggle_invoice_posting', { invoiceId: rowId });
        toast.success(`Invoice #${id} posting state toggled.`, 'STATUS UPDATED');
        emit('refresh-invoices-list');
        emit('refresh-alerts');
      } catch (err) {
        toast.error(`Error toggling posting: ${failureText(err)}`, 'POSTING ERROR');
      } finally {
        hideMenu();
      }
    };

    const toggleVoucherPosting = async () => {
      const rowId = recordId;
      try {
        if (rowId === null) throw `Voucher #${id} carries no record id on this row.`;
        await invokeCommand('toggle_voucher_posting', { voucherId: rowId });
        toast.success(`Voucher #${id} posting state toggled.`, 'STATUS UPDATED');
        emit('refresh-vouchers-list');
        emit('refresh-alerts');
      } catch (err) {
        toast.error(`Error toggling voucher posting: ${failureText(err)}`, 'VOUCHER ERROR');
      } finally {
        hideMenu();
      }
    };

    const lockDummy = async () => {
      hideMenu();
      const yes = await toast.confirm({
        title: 'Lock & Isolate Dummy Invoice',
        message: `Are you sure you want to permanently lock and isolate invoice #${id} into the immutable dummy vault? This action cannot be undone.`,
        confirmLabel: 'Lock & Isolate Record',
        cancelLabel: 'Cancel',
        type: 'danger',
      });
      if (!yes) return;
      const rowId = recordId;
      try {
        if (rowId === null) throw `Invoice #${id} carries no record id on this row.`;
        await invokeCommand('flag_dummy_invoice', { invoiceId: rowId, reason: 'Operator locked via Context Menu' });
        toast.success(`Invoice #${id} isolated into Immutable Dummy Vault.`, 'RECORD LOCKED');
        emit('refresh-invoices-list');
        emit('refresh-alerts');
      } catch (err) {
        toast.error(`Failed to lock invoice: ${failureText(err)}`, 'VAULT ERROR');
      }
    };

    const inspectInvoice = () => {
      navigate(`/invoices?tab=search&search=${enc(id)}`);
      // The invoices page may already stand at that very address, and going there again changes
      // nothing it reads: it is asked to open the memo as well.
      if (routeKey(pathname) === '/invoices/') emit('inspect-invoice', { invoiceNumber: id });
      hideMenu();
    };

    const printPreview = () => {
      const detail: PrintInvoicePreviewDetail = { invoiceNumber: id };
      if (recordId !== null) detail.invoiceId = recordId;
      hideMenu();
      if (routeKey(pathname) === '/invoices/') {
        emit('print-invoice-preview', detail);
      } else {
        // The invoices page opens the preview when it mounts.
        setPendingPrintPreview(detail);
        navigate(`/invoices?tab=search&search=${enc(id)}`);
      }
    };

    const field = (value: () => string) => () => {
      if (target.raw) fillField(target.raw, value());
      hideMenu();
    };

    switch (target.type) {
      case 'invoice':
        return [
          {
            label: t('ctx_view_edit_bill', 'View / Inspect Invoice Details'),
            icon: Pencil,
            hotkey: 'F3',
            run: inspectInvoice,
          },
          {
            label: t('ctx_print_duplicate', 'Print Duplicate Cash Memo'),
            icon: Printer,
            hotkey: 'Ctrl+P',
            run: printPreview,
          },
          { label: t('ctx_view_audit', 'View Financial Audit Trail'), icon: History, run: auditHistory('INVOICE') },
          {
            label: t('ctx_toggle_post', 'Toggle Post / Un-Post State'),
            icon: CircleCheck,
            run: toggleInvoicePosting,
            disabled: noRecord,
          },
          {
            label: t('ctx_flag_suspicious', 'Flag Suspicious / AML Violation'),
            icon: ShieldAlert,
            run: suspiciousFlag('INVOICE'),
          },
          {
            label: 'AML Forensic Inspection & Hash',
            icon: ShieldAlert,
            run: go(`/audit?tab=records&search=${enc(id)}`),
          },
          {
            label: t('ctx_isolate_dummy', 'Lock & Isolate as Dummy Memo'),
            icon: Lock,
            run: lockDummy,
            disabled: noRecord,
          },
          'divider',
          { label: t('ctx_copy_invoice', 'Copy Invoice Number'), icon: Copy, run: copy(id) },
        ];
      case 'customer':
        return [
          {
            label: t('ctx_open_khata', 'Open Customer Account Ledger'),
            icon: FileText,
            hotkey: 'F8',
            run: go(`/reports?tab=ledger&party=${enc(name)}`),
          },
          {
            label: t('ctx_quick_crv', 'Quick Cash Receipt Voucher (CRV)'),
            icon: DollarSign,
            hotkey: 'F7',
            run: go(`/vouchers?type=CRV&party=${enc(name)}`),
          },
          { label: 'View Party Edit History', icon: History, run: auditHistory('CUSTOMER') },
          { label: 'Mark / Unmark Suspicious Store', icon: ShieldAlert, run: suspiciousFlag('CUSTOMER') },
          'divider',
          { label: 'Copy Store Title & Code', icon: Copy, run: copy(`${name} [Code: ${id}]`) },
        ];
      case 'salesman':
        return [
          { label: 'Daily Recovery Sheet', icon: FileText, run: go(`/reports?tab=salesman&id=${id}`) },
          { label: 'Salesman Audit Log', icon: History, run: auditHistory('SALESMAN') },
          { label: 'Flag Audit Discrepancy', icon: ShieldAlert, run: suspiciousFlag('SALESMAN') },
          'divider',
          { label: 'Copy Salesman Details', icon: Copy, run: copy(name) },
        ];
      case 'product':
      case 'batch':
        return [
          {
            label: t('ctx_view_stock_batches', 'View Live Stock Batches (FEFO)'),
            icon: Tag,
            hotkey: 'F9',
            run: go(`/inventory?tab=batches&sku=${enc(target.id || name)}`),
          },
          {
            label: t('ctx_stock_inward', 'Record Stock Inward (F6)'),
            icon: DollarSign,
            hotkey: 'F6',
            run: go(`/purchases?sku=${enc(id)}`),
          },
          {
            label: 'Product Price & Batch History',
            icon: History,
            run: () => {
              emit('open-audit-history', stockAuditEntity(target));
              hideMenu();
            },
          },
          'divider',
          { label: t('ctx_copy_sku', 'Copy Product SKU & Details'), icon: Copy, run: copy(`${name} [SKU: ${id}]`) },
        ];
      case 'voucher':
        return [
          { label: 'Toggle Post / Un-Post', icon: CircleCheck, run: toggleVoucherPosting, disabled: noRecord },
          { label: 'Voucher Audit Trail', icon: History, run: auditHistory('VOUCHER') },
          'divider',
          { label: 'Copy Voucher Number', icon: Copy, run: copy(id) },
        ];
      case 'purchase':
        return [
          { label: 'View Purchase Audit Trail', icon: History, run: auditHistory('PURCHASE') },
          { label: 'Supplier Procurement Ledger', icon: Building2, run: go('/reports?tab=company') },
          'divider',
          { label: 'Copy Purchase PO Number', icon: Copy, run: copy(id) },
        ];
      case 'input':
        return [
          { label: "Insert Today's Date", icon: Calendar, run: field(() => localDateText(new Date())) },
          { label: 'Insert Current Time', icon: Clock, run: field(() => localTimeText(new Date())) },
          { label: 'Clear Field', icon: Trash2, run: field(() => '') },
        ];
      case 'alert':
        return [
          { label: 'Refresh Alert Counters', icon: RefreshCw, run: send('refresh-alerts') },
          { label: 'View Un-Printed Bills', icon: ExternalLink, run: go('/invoices?tab=search') },
        ];
      case 'generic': {
        const onDashboard = isDashboardPath(pathname);
        const middle: MenuRow[] = onDashboard
          ? [
              { label: 'New Sale Memo [F2]', icon: FileText, hotkey: 'F2', run: go('/invoices?action=new') },
              { label: 'Stock & Batch Finder [F9]', icon: Package, hotkey: 'F9', run: go('/inventory') },
              { label: t('btn_khata_book', 'Party Ledger [F8]'), icon: BookOpen, hotkey: 'F8', run: go('/reports') },
            ]
          : [
              { label: 'Dashboard Overview', icon: LayoutDashboard, hotkey: 'Esc', run: go('/') },
              { label: 'New Sale Memo [F2]', icon: FileText, hotkey: 'F2', run: go('/invoices?action=new') },
            ];
        return [
          {
            label: 'Go Back',
            icon: ArrowLeft,
            hotkey: 'Esc',
            run: () => {
              window.history.back();
              hideMenu();
            },
          },
          {
            label: 'Go Forward',
            icon: ArrowRight,
            run: () => {
              window.history.forward();
              hideMenu();
            },
          },
          'divider',
          {
            label: 'Reload ERP Data',
            icon: RefreshCw,
            hotkey: 'F5',
            run: () => {
              hideMenu();
              window.location.reload();
            },
          },
          ...middle,
          { label: 'Operator Help Guide', icon: CircleHelp, hotkey: 'F1', run: send('open-help') },
          'divider',
          { label: 'System Settings & Network', icon: Settings, hotkey: 'F10', run: send('open-settings') },
          {
            label: 'Print Screen',
            icon: Printer,
            hotkey: 'Ctrl+P',
            run: () => {
              hideMenu();
              // Print after the menu has gone from the screen.
              window.setTimeout(print, 0);
            },
          },
        ];
      }
      default:
        return [];
    }
  }, [target, lookup, t, toast, navigate, pathname, hideMenu, print]);

  return (
    <ContextMenuContext.Provider value={api}>
      {children}
      {open && (
        <div
          className={`${styles.contextMenuOverlay} no-print`}
          style={{ top: position.y, left: position.x }}
          dir={dir}
          role="menu"
          onClick={(e) => e.stopPropagation()}
          onContextMenu={(e) => e.preventDefault()}
        >
          <div className={styles.contextMenuHeader}>
            <span className={styles.headerTitle}>{headerTitle(target)}</span>
            {target.id && <span className={styles.headerId}>#{target.id}</span>}
          </div>
          {rows.map((row, i) =>
            row === 'divider' ? (
              <div key={`d${i}`} className={styles.contextMenuDivider} />
            ) : (
              <div
                key={`${i}-${row.label}`}
                role="menuitem"
                aria-disabled={row.disabled || undefined}
                className={row.disabled ? `${styles.contextMenuItem} ${styles.disabled}` : styles.contextMenuItem}
                onClick={() => {
                  if (row.disabled) return;
                  // A row no longer among the matches of its list's search does nothing.
                  if (!rowActs.current()) hideMenu();
                  else void row.run();
                }}
              >
                <span className={styles.itemLeft}>
                  <row.icon size={13} className={styles.itemIcon} />
                  <span className={styles.itemLabel}>{row.label}</span>
                </span>
                {row.hotkey && <span className={styles.itemHotkey}>{row.hotkey}</span>}
              </div>
            ),
          )}
        </div>
      )}
    </ContextMenuContext.Provider>
  );
}
