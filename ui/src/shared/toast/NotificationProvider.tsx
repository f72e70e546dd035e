import {
  createContext,
  useCallback,
  useContext,
  useEffect,
  useMemo,
  useRef,
  useState,
  type KeyboardEvent,
  type ReactNode,
} from 'react';
import { CircleAlert, CircleCheck, CircleHelp, Info, TriangleAlert, X } from 'lucide-react';
import { PageMessage } from '../rtl/isolate';
import styles from './Toast.module.css';

export type ToastKind = 'success' | 'error' | 'warning' | 'info';
export type ConfirmKind = 'danger' | 'warning' | 'info';

export interface Toast {
  id: string;
  type: string;
  title?: string;
  message: string;
  duration: number;
}

export interface ConfirmOptions {
  title?: string;
  message?: string;
  confirmLabel?: string;
  cancelLabel?: string;
  type?: ConfirmKind | string;
  /** The header's icon in place of the type's own (a page's delete shows a trash can). */
  icon?: typeof Info;
  /** A close cross at the header's end, answering as Cancel does. */
  closeButton?: boolean;
}

export interface ToastApi {
  showToast: (message: string, type?: string, title?: string, duration?: number) => void;
  success: (message: string, title?: string) => void;
  error: (message: string, title?: string) => void;
  warning: (message: string, title?: string) => void;
  info: (message: string, title?: string) => void;
  confirm: (options?: ConfirmOptions) => Promise<boolean>;
}

export type ModuleToast = Omit<ToastApi, 'showToast' | 'confirm'> & {
  confirm: (options?: ConfirmOptions | string) => Promise<boolean>;
};

export const MAX_TOASTS = 5;

export const TOAST_DEFAULTS: Record<ToastKind, { title: string; duration: number }> = {
  success: { title: 'SUCCESS', duration: 4500 },
  error: { title: 'ERROR', duration: 6000 },
  warning: { title: 'WARNING', duration: 5000 },
  info: { title: 'NOTICE', duration: 4500 },
};

const PLAIN_DURATION = 4500;

function makeToastId(): string {
  return `${Date.now()}-${Math.random().toString(36).slice(2, 7)}`;
}

/** The list after adding `toast`: the four newest already shown, then the new one. */
export function withNewToast(list: Toast[], toast: Toast): Toast[] {
  return [...list.slice(-(MAX_TOASTS - 1)), toast];
}

interface ConfirmRequest {
  title: string;
  message: string;
  confirmLabel: string;
  cancelLabel: string;
  type: string;
  icon?: typeof Info;
  closeButton: boolean;
  resolve: (answer: boolean) => void;
}

function pick(value: unknown, fallback: string): string {
  return typeof value === 'string' && value !== '' ? value : fallback;
}

// The mounted provider's operations, so code outside the components can raise toasts too.
interface Registry {
  add: (message: string, type: string, title: string | undefined, duration: number) => void;
  confirm: (options?: ConfirmOptions) => Promise<boolean>;
}
let registry: Registry | null = null;

function moduleAdd(kind: ToastKind) {
  return (message: string, title?: string) => {
    registry?.add(message, kind, title ?? TOAST_DEFAULTS[kind].title, PLAIN_DURATION);
  };
}

/** Toasts through whichever provider is mounted (each lasts 4500 ms); nothing when none is. */
export const toast: ModuleToast = {
  success: moduleAdd('success'),
  error: moduleAdd('error'),
  warning: moduleAdd('warning'),
  info: moduleAdd('info'),
  confirm: (options) => {
    if (!registry) return Promise.resolve(false);
    return registry.confirm(typeof options === 'string' ? { message: options } : options);
  },
};

const ToastContext = createContext<ToastApi | null>(null);

const KIND_ICON: Record<string, typeof Info> = {
  success: CircleCheck,
  error: CircleAlert,
  warning: TriangleAlert,
  info: Info,
};

const CONFIRM_ICON: Record<string, typeof Info> = {
  danger: CircleAlert,
  warning: TriangleAlert,
  info: CircleHelp,
};

export function NotificationProvider({ children }: { children: ReactNode }) {
  const [toasts, setToasts] = useState<Toast[]>([]);
  const [request, setRequest] = useState<ConfirmRequest | null>(null);
  const requestRef = useRef<ConfirmRequest | null>(null);

  const remove = useCallback((id: string) => {
    setToasts((list) => list.filter((t) => t.id !== id));
  }, []);

  // Pending dismissals, cleared when the provider goes so none fires into a page that is gone.
  const timers = useRef(new Set<number>());
  useEffect(() => {
    const pending = timers.current;
    return () => {
      pending.forEach((t) => window.clearTimeout(t));
      pending.clear();
    };
  }, []);

  const add = useCallback(
    (message: string, type: string, title: string | undefined, duration: number) => {
      const item: Toast = { id: makeToastId(), type, title, message, duration };
      setToasts((list) => withNewToast(list, item));
      if (duration <= 0) return;
      const timer = window.setTimeout(() => {
        timers.current.delete(timer);
        remove(item.id);
      }, duration);
      timers.current.add(timer);
    },
    [remove],
  );

  const settle = useCallback((answer: boolean) => {
    const current = requestRef.current;
    requestRef.current = null;
    setRequest(null);
    current?.resolve(answer);
  }, []);

  const confirm = useCallback((options: ConfirmOptions = {}) => {
    return new Promise<boolean>((resolve) => {
      // A new question replaces an open one; the earlier asker hears "no".
      const previous = requestRef.current;
      const next: ConfirmRequest = {
        title: pick(options.title, 'Please Confirm'),
        message: pick(options.message, ''),
        confirmLabel: pick(options.confirmLabel, 'Confirm'),
        cancelLabel: pick(options.cancelLabel, 'Cancel'),
        type: pick(options.type, 'warning'),
        icon: options.icon,
        closeButton: options.closeButton === true,
        resolve,
      };
      requestRef.current = next;
      setRequest(next);
      previous?.resolve(false);
    });
  }, []);

  const api = useMemo<ToastApi>(
    () => ({
      showToast: (message, type, title, duration) => add(message, type || 'info', title, duration ?? PLAIN_DURATION),
      success: (message, title) =>
        add(message, 'success', title || TOAST_DEFAULTS.success.title, TOAST_DEFAULTS.success.duration),
      error: (message, title) =>
        add(message, 'error', title || TOAST_DEFAULTS.error.title, TOAST_DEFAULTS.error.duration),
      warning: (message, title) =>
        add(message, 'warning', title || TOAST_DEFAULTS.warning.title, TOAST_DEFAULTS.warning.duration),
      info: (message, title) => add(message, 'info', title || TOAST_DEFAULTS.info.title, TOAST_DEFAULTS.info.duration),
      confirm,
    }),
    [add, confirm],
  );

  useEffect(() => {
    registry = { add, confirm };
    const onEvent = (e: Event) => {
      const detail = (e as CustomEvent).detail as { message?: unknown; type?: unknown; title?: unknown } | null;
      if (!detail) return;
      add(
        String(detail.message ?? ''),
        typeof detail.type === 'string' && detail.type ? detail.type : 'info',
        typeof detail.title === 'string' && detail.title ? detail.title : undefined,
        PLAIN_DURATION,
      );
    };
    window.addEventListener('in-app-toast', onEvent);
    const originalAlert = window.alert;
    window.alert = (value?: unknown) => add(String(value), 'info', 'SYSTEM NOTICE', PLAIN_DURATION);
    return () => {
      registry = null;
      window.removeEventListener('in-app-toast', onEvent);
      window.alert = originalAlert;
    };
  }, [add, confirm]);

  return (
    <ToastContext.Provider value={api}>
      {children}
      {toasts.length > 0 && (
        <div className={styles.toastStack} role="region" aria-label="Notifications">
          {toasts.map((t) => {
            const Icon = KIND_ICON[t.type];
            const kindClass = styles[t.type as ToastKind] ?? '';
            return (
              <div key={t.id} className={`${styles.toastCard} ${kindClass}`} role="alert" data-toast-type={t.type}>
                {Icon && <Icon size={18} className={styles.toastIcon} />}
                <div className={styles.toastText}>
                  {t.title && (
                    <div className={styles.toastTitle}>
                      <PageMessage>{t.title}</PageMessage>
                    </div>
                  )}
                  <div className={styles.toastMessage}>
                    <PageMessage>{t.message}</PageMessage>
                  </div>
                </div>
                <button
                  type="button"
                  className={styles.toastClose}
                  aria-label="Close notification"
                  onClick={() => remove(t.id)}
                >
                  <X size={14} />
                </button>
              </div>
            );
          })}
        </div>
      )}
      {request && <ConfirmDialog request={request} onAnswer={settle} />}
    </ToastContext.Provider>
  );
}

function ConfirmDialog({ request, onAnswer }: { request: ConfirmRequest; onAnswer: (answer: boolean) => void }) {
  const confirmRef = useRef<HTMLButtonElement>(null);
  const cancelRef = useRef<HTMLButtonElement>(null);
  const danger = request.type === 'danger';

  useEffect(() => {
    // A dangerous action starts on Cancel, so a stray Enter does not confirm it.
    (danger ? cancelRef : confirmRef).current?.focus();
  }, [request, danger]);

  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    if (e.key === 'Escape') {
      e.preventDefault();
      onAnswer(false);
    } else if (e.key === 'Enter') {
      e.preventDefault();
      const focused = document.activeElement;
      if (focused === cancelRef.current) onAnswer(false);
      else if (focused === confirmRef.current) onAnswer(true);
      else onAnswer(!danger);
    }
  };

  const Icon = request.icon ?? CONFIRM_ICON[request.type] ?? CircleHelp;
  const typeClass = styles[`confirm_${request.type}`] ?? '';

  return (
    <div
      className={styles.confirmBackdrop}
      tabIndex={-1}
      onKeyDown={onKeyDown}
      onClick={(e) => {
        if (e.target === e.currentTarget) onAnswer(false);
      }}
    >
      <div
        className={`${styles.confirmCard} ${typeClass}`}
        role="dialog"
        aria-modal="true"
        aria-labelledby="orvanta-confirm-title"
      >
        <div className={styles.confirmHeader}>
          <div className={styles.confirmIconBox}>
            <Icon size={20} />
          </div>
          <h3 id="orvanta-confirm-title" className={styles.confirmTitle}>
            <PageMessage>{request.title}</PageMessage>
          </h3>
          {request.closeButton && (
            <button type="button" className={styles.confirmClose} aria-label="Close" onClick={() => onAnswer(false)}>
              <X size={16} />
            </button>
          )}
        </div>
        <div className={styles.confirmMessage}>
          <PageMessage>{request.message}</PageMessage>
        </div>
        <div className={styles.confirmActions}>
          <button ref={cancelRef} type="button" className={styles.confirmCancel} onClick={() => onAnswer(false)}>
            {request.cancelLabel}
          </button>
          <button ref={confirmRef} type="button" className={styles.confirmOk} onClick={() => onAnswer(true)}>
            {request.confirmLabel}
          </button>
        </div>
      </div>
    </div>
  );
}

/** The provider's toasts and confirm dialog; outside any provider, the module-level `toast`. */
export function useToast(): ToastApi | ModuleToast {
  return useContext(ToastContext) ?? toast;
}

export const useNotification = useToast;
