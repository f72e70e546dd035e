import type { FormEvent, ReactNode } from 'react';
import type { LucideIcon } from 'lucide-react';
import { useTranslation } from '../shared/i18n/LanguageProvider';
import Button from './Button';
import Dialog, { DialogBody, DialogFooter, DialogHeader } from './Dialog';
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
  /** A click beside the form closes it; only for a form that keeps its fields when closed. */
  closeOnBackdrop?: boolean;
  /** Submits without the engine's checks of the fields' limits (they are hints; the host answers). */
  noValidate?: boolean;
  children: ReactNode;
}

/** A modal form over the page: title with a close button, the fields, then Cancel and submit. A click
 * beside it does not close it unless asked, so typed fields are not lost that way. */
export default function FormDialog({
  icon: Icon,
  title,
  label,
  onSubmit,
  onClose,
  submitLabel,
  error,
  busy,
  closeOnBackdrop = false,
  noValidate,
  children,
}: FormDialogProps) {
  const { t } = useTranslation();
  return (
    <Dialog
      label={label}
      onClose={onClose}
      closeOnBackdrop={closeOnBackdrop}
      onSubmit={onSubmit}
      noValidate={noValidate}
      className={styles.form}
    >
      <DialogHeader icon={<Icon size={16} />} title={title} onClose={onClose} />
      <DialogBody className={styles.body}>
        {error !== undefined && <ErrorLine text={error} />}
        {children}
      </DialogBody>
      <DialogFooter>
        <Button onClick={onClose}>{t('btn_cancel', 'Cancel')}</Button>
        <Button type="submit" variant="primary" disabled={busy}>
          {submitLabel}
        </Button>
      </DialogFooter>
    </Dialog>
  );
}
