import type { FormEvent, ReactNode } from 'react';
import { X, type LucideIcon } from 'lucide-react';
import { useTranslation } from '../shared/i18n/LanguageProvider';
import Button from './Button';
import { ErrorLine } from './Field';
import styles from './FormDialog.module.css';

export interface FormDialogProps {
  icon: LucideIcon;
  title: ReactNode;
  /** The dialog's accessible name. */
  label: string;
  onSubmit: (e: FormEvent) => void;
  onClose: () => void;
  submitLabel: string;
  /** The last failure, shown above the fields. */
  error?: string;
  /** Disables the submit button (a save in flight). */
  busy?: boolean;
  children: ReactNode;
}

/** A modal form over the page: title with a close button, the fields, then Cancel and submit. */
export default function FormDialog({
  icon: Icon,
  title,
  label,
  onSubmit,
  onClose,
  submitLabel,
  error,
  busy,
  children,
}: FormDialogProps) {
  const { t } = useTranslation();
  return (
    <div className={styles.backdrop}>
      <form className={styles.dialog} onSubmit={onSubmit} role="dialog" aria-modal="true" aria-label={label}>
        <div className={styles.dialogHeader}>
          <Icon size={16} />
          <span className={styles.dialogTitle}>{title}</span>
          <Button variant="icon" aria-label="Close" onClick={onClose}>
            <X size={15} />
          </Button>
        </div>
        <div className={styles.dialogBody}>
          {error !== undefined && <ErrorLine text={error} />}
          {children}
        </div>
        <div className={styles.dialogFooter}>
          <Button onClick={onClose}>{t('btn_cancel', 'Cancel')}</Button>
          <Button type="submit" variant="primary" disabled={busy}>
            {submitLabel}
          </Button>
        </div>
      </form>
    </div>
  );
}
