import type { FormEvent, KeyboardEvent, ReactNode } from 'react';
import { X } from 'lucide-react';
import styles from './Dialog.module.css';

/** The frame's class names, for a dialog's tab strip and buttons in the frame look. */
export { styles as dialogStyles };

const join = (...names: (string | false | undefined)[]) => names.filter(Boolean).join(' ');

export interface DialogProps {
  /** The dialog's accessible name; or `labelledBy`, the id of its title. */
  label?: string;
  labelledBy?: string;
  onClose: () => void;
  /** A click beside the card closes the dialog; false for a form or a step that must not be lost that way. */
  closeOnBackdrop?: boolean;
  /** The card's own size and parts, on top of the frame's look. */
  className?: string;
  /** The backdrop's level (and tint) where the dialog stands over the header and the menus. */
  backdropClassName?: string;
  /** Makes the card a form. */
  onSubmit?: (e: FormEvent<HTMLFormElement>) => void;
  /** The form submits without the engine's own checks: its fields' limits are hints, the host answers. */
  noValidate?: boolean;
  onKeyDown?: (e: KeyboardEvent<HTMLElement>) => void;
  dir?: 'ltr' | 'rtl';
  /** data-testid of the backdrop. */
  testId?: string;
  children: ReactNode;
}

/** A modal card over the page: the one backdrop and card every dialog stands in. */
export default function Dialog({
  label,
  labelledBy,
  onClose,
  closeOnBackdrop = true,
  className,
  backdropClassName,
  onSubmit,
  noValidate,
  onKeyDown,
  dir,
  testId,
  children,
}: DialogProps) {
  const card = {
    className: join(styles.modalCard, className),
    role: 'dialog',
    'aria-modal': true,
    'aria-label': label,
    'aria-labelledby': labelledBy,
    dir,
    onKeyDown,
    onClick: (e: { stopPropagation: () => void }) => e.stopPropagation(),
  } as const;
  return (
    <div
      className={join(styles.modalBackdrop, backdropClassName)}
      onClick={closeOnBackdrop ? onClose : undefined}
      data-testid={testId}
    >
      {onSubmit ? (
        <form {...card} onSubmit={onSubmit} noValidate={noValidate}>
          {children}
        </form>
      ) : (
        <div {...card}>{children}</div>
      )}
    </div>
  );
}

/** The title strip: an icon, the title (and what stands beside it), and the close button. */
export function DialogHeader({
  icon,
  title,
  titleId,
  onClose,
  closeLabel = 'Close',
  children,
}: {
  /** The icon before the title, sized by the dialog. */
  icon?: ReactNode;
  title: ReactNode;
  titleId?: string;
  onClose: () => void;
  closeLabel?: string;
  /** Shown between the title and the close button (a badge, a hint). */
  children?: ReactNode;
}) {
  return (
    <div className={styles.modalHeader}>
      {icon}
      <span id={titleId} className={styles.modalHeaderTitle}>
        {title}
      </span>
      {children}
      <button type="button" className={styles.closeBtn} aria-label={closeLabel} onClick={onClose}>
        <X size={16} />
      </button>
    </div>
  );
}

/** The dialog's content, scrolling inside the card. */
export function DialogBody({ className, children }: { className?: string; children: ReactNode }) {
  return <div className={join(styles.modalBody, className)}>{children}</div>;
}

/** The dialog's buttons, at the end of the card. */
export function DialogFooter({ children }: { children: ReactNode }) {
  return <div className={styles.modalFooter}>{children}</div>;
}
