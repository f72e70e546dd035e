import { useEffect, useState, type FormEvent } from 'react';
import { ShieldAlert, X } from 'lucide-react';
import Dialog from '../components/Dialog';
import { failureText, invokeCommand, type CommandArgs } from '../shared/invokeCommand';
import { useToast } from '../shared/toast/NotificationProvider';
import styles from './SuspiciousTagModal.module.css';

export const REASON_CATEGORIES = [
  'Payment Default / Cheque Bounce',
  'Suspected Fake or Expired Licence',
  'Unusual Cash Volume',
  'Structuring / Smurfing Pattern',
  'Other',
] as const;

interface Target {
  type: string;
  id: string;
  name: string;
}

/** The reason sent when flagging: "[category] notes", trimmed. */
export function flagReason(category: string, notes: string): string {
  return `[${category}] ${notes}`.trim();
}

/** Frame-level dialog that flags or clears a customer, salesman or invoice as suspicious. */
export default function SuspiciousTagModal() {
  const notify = useToast();
  const [target, setTarget] = useState<Target | null>(null);
  const [flag, setFlag] = useState(true);
  const [category, setCategory] = useState<string>(REASON_CATEGORIES[0]);
  const [notes, setNotes] = useState('');
  const [saving, setSaving] = useState(false);

  useEffect(() => {
    const open = (event: Event) => {
      const detail = (event as CustomEvent).detail as Partial<Target> | null | undefined;
      if (!detail) return;
      setTarget({ type: detail.type || 'CUSTOMER', id: String(detail.id ?? ''), name: String(detail.name ?? '') });
      setFlag(true);
      setCategory(REASON_CATEGORIES[0]);
      setNotes('');
      setSaving(false);
    };
    window.addEventListener('open-suspicious-modal', open);
    return () => window.removeEventListener('open-suspicious-modal', open);
  }, []);

  if (!target) return null;
  const close = () => setTarget(null);

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    setSaving(true);
    const args: CommandArgs<'toggle_suspicious_status'> = {
      entityType: target.type,
      entityId: target.id,
      isSuspicious: flag,
    };
    if (flag) args.reason = flagReason(category, notes);
    try {
      await invokeCommand('toggle_suspicious_status', args);
      notify.success(
        flag
          ? `${target.name || target.id} flagged as suspicious.`
          : `Suspicious flag cleared for ${target.name || target.id}.`,
      );
      for (const name of ['refresh-alerts', 'refresh-invoices-list', 'refresh-coding-data'])
        window.dispatchEvent(new CustomEvent(name));
      close();
    } catch (err) {
      notify.error(failureText(err));
      setSaving(false);
    }
  };

  return (
    <Dialog
      labelledBy="suspicious-modal-title"
      onClose={close}
      onSubmit={submit}
      className={styles.dialog}
      backdropClassName={styles.overlay}
      testId="suspicious-modal"
    >
      <div className={styles.head}>
        <h3 id="suspicious-modal-title">
          <ShieldAlert size={16} /> Suspicious Entity Flag
        </h3>
        <button type="button" className={styles.iconButton} aria-label="Close" onClick={close}>
          <X size={16} />
        </button>
      </div>
      <p className={styles.entity}>
        {target.type}: <strong>{target.name || target.id}</strong>
        {target.name && target.id ? ` (${target.id})` : ''}
      </p>
      <label className={styles.check}>
        <input type="checkbox" checked={flag} onChange={(e) => setFlag(e.target.checked)} /> Mark as suspicious
      </label>
      {flag && (
        <>
          <label className={styles.field}>
            Reason category
            <select value={category} onChange={(e) => setCategory(e.target.value)}>
              {REASON_CATEGORIES.map((c) => (
                <option key={c} value={c}>
                  {c}
                </option>
              ))}
            </select>
          </label>
          <label className={styles.field}>
            Notes
            <textarea rows={3} value={notes} onChange={(e) => setNotes(e.target.value)} />
          </label>
        </>
      )}
      <div className={styles.foot}>
        <button type="button" className={styles.button} onClick={close}>
          Cancel
        </button>
        <button type="submit" className={styles.primary} disabled={saving}>
          {flag ? 'Flag Suspicious' : 'Clear Flag'}
        </button>
      </div>
    </Dialog>
  );
}
