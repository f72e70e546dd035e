import { useEffect } from 'react';
import { usePrintPage } from '../components/listPrint';
import { emit } from '../shared/events';
import { useNavigate } from '../shared/navigation';
import styles from './HotkeyBar.module.css';

type HotkeyAction = { go: string } | { event: 'open-help' | 'open-settings' };

export const HOTKEYS: { key: string; code: string; label: string; action: HotkeyAction }[] = [
  { key: 'F1', code: '[00]', label: 'Help Guide', action: { event: 'open-help' } },
  { key: 'F2', code: '[01]', label: 'New Bill', action: { go: '/invoices?action=new' } },
  { key: 'F3', code: '[02]', label: 'Edit Bill', action: { go: '/invoices?tab=search' } },
  { key: 'F5', code: '[03]', label: 'Sale Invoicing', action: { go: '/invoices' } },
  { key: 'F6', code: '[04]', label: 'Purchase Inward', action: { go: '/purchases' } },
  { key: 'F7', code: '[05]', label: 'Vouchers', action: { go: '/vouchers' } },
  { key: 'F8', code: '[06]', label: 'Party Ledger', action: { go: '/reports?tab=ledger' } },
  { key: 'F9', code: '[07]', label: 'Stock Search', action: { go: '/inventory' } },
  { key: 'F10', code: '[08]', label: 'Settings', action: { event: 'open-settings' } },
];

const BY_KEY = new Map(HOTKEYS.map((h) => [h.key, h]));

/** The hot-key entry for a key name, or nothing when the key keeps its default behaviour. */
export function hotkeyFor(key: string): (typeof HOTKEYS)[number] | undefined {
  if (!key.startsWith('F') || key.length > 3) return undefined;
  return BY_KEY.get(key);
}

export default function HotkeyBar() {
  const navigate = useNavigate();
  const print = usePrintPage();

  useEffect(() => {
    const run = (action: HotkeyAction) => {
      if ('go' in action) navigate(action.go);
      else emit(action.event);
    };
    const onKeyDown = (e: KeyboardEvent) => {
      // Ctrl+P prints the page, its long lists whole or declined as the print buttons do. A page with
      // its own print handling listens on the document and stops the event there. Synthetic key
      // events are ignored.
      if (e.isTrusted && (e.ctrlKey || e.metaKey) && !e.altKey && (e.key === 'p' || e.key === 'P')) {
        e.preventDefault();
        print();
        return;
      }
      const entry = hotkeyFor(e.key);
      if (!entry) return;
      // No reload on F5, no menu-bar activation on F10; the event still reaches the pages' own handlers.
      e.preventDefault();
      run(entry.action);
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, [navigate, print]);

  const click = (action: HotkeyAction) => {
    if ('go' in action) navigate(action.go);
    else emit(action.event);
  };

  return (
    <div className={styles.hotkeyBar}>
      <span className={styles.label}>PAK ERP SHORTCUTS:</span>
      <div className={styles.keyGroup}>
        {HOTKEYS.map((h) => (
          <div
            key={h.key}
            role="button"
            tabIndex={0}
            aria-label={`${h.key} — ${h.label}`}
            className={styles.keyBadge}
            onClick={() => click(h.action)}
          >
            <kbd className={styles.keyName}>{h.key}</kbd>
            <span className={styles.code} dir="ltr">
              {h.code}
            </span>
            <span className={styles.actionLabel}>{h.label}</span>
          </div>
        ))}
      </div>
    </div>
  );
}
