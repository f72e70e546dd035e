import { useEffect, useRef, useState } from 'react';
import { History } from 'lucide-react';
import { failureText, invokeCommand } from '../shared/invokeCommand';
import { APP_EVENTS, type AuditHistoryDetail } from '../shared/events';
import { useTranslation } from '../shared/i18n/LanguageProvider';
import type { AuditLog } from '../shared/records';
import DataTable, { type Column } from '../components/DataTable';
import Dialog, { DialogBody, DialogHeader } from '../components/Dialog';
import styles from './AuditHistoryModal.module.css';

interface Target {
  type: string;
  id: string;
}

/** The record an "open-audit-history" event names; null for an event without a detail. */
export function auditTarget(detail: unknown): Target | null {
  if (detail === null || detail === undefined || typeof detail !== 'object') return null;
  const d = detail as Partial<AuditHistoryDetail>;
  return {
    type: d.type != null && d.type !== '' ? String(d.type) : 'INVOICE',
    id: d.id != null ? String(d.id) : '',
  };
}

/** Frame-level dialog: the audit-log rows of one record, newest first. */
export default function AuditHistoryModal() {
  const { t } = useTranslation();
  const [target, setTarget] = useState<Target | null>(null);
  const [rows, setRows] = useState<AuditLog[]>([]);
  const [loading, setLoading] = useState(false);
  const [error, setError] = useState('');
  const request = useRef(0);

  useEffect(() => {
    const onOpen = (e: Event) => {
      const next = auditTarget((e as CustomEvent).detail);
      if (!next) return;
      const seq = ++request.current;
      setTarget(next);
      setRows([]);
      setError('');
      setLoading(true);
      invokeCommand('get_audit_history', { entityType: next.type, entityId: next.id })
        .then((list) => {
          if (seq === request.current) setRows(Array.isArray(list) ? list : []);
        })
        .catch((err) => {
          if (seq === request.current) setError(failureText(err));
        })
        .finally(() => {
          if (seq === request.current) setLoading(false);
        });
    };
    window.addEventListener(APP_EVENTS.openAuditHistory, onOpen);
    return () => window.removeEventListener(APP_EVENTS.openAuditHistory, onOpen);
  }, []);

  if (!target) return null;

  const columns: Column<AuditLog>[] = [
    { key: 'when', header: t('audit_col_when', 'Modified At (UTC)'), kind: 'mono', cell: (r) => r.modified_at },
    {
      key: 'action',
      header: t('audit_col_action', 'Action'),
      cell: (r) => <span className={styles.action}>{r.action}</span>,
    },
    { key: 'by', header: t('audit_col_by', 'Modified By'), cell: (r) => r.modified_by },
    {
      key: 'old',
      header: t('audit_col_old', 'Old Values'),
      cell: (r) => <div className={styles.values}>{r.old_values ?? '—'}</div>,
    },
    {
      key: 'new',
      header: t('audit_col_new', 'New Values'),
      cell: (r) => <div className={styles.values}>{r.new_values ?? '—'}</div>,
    },
    { key: 'notes', header: t('audit_col_notes', 'Notes'), cell: (r) => r.notes ?? '' },
  ];

  const close = () => {
    request.current++;
    setTarget(null);
  };

  return (
    <Dialog onClose={close} className={styles.card} backdropClassName={styles.frameLevel} testId="audit-history">
      <DialogHeader
        icon={<History size={16} />}
        title={
          <>
            {t('audit_history_title', 'Complete Edit History & Audit Log')}{' '}
            <span className={styles.badge}>
              {target.type}: {target.id}
            </span>
          </>
        }
        closeLabel={t('btn_close', 'Close')}
        onClose={close}
      />
      <DialogBody className={styles.body}>
        {error && <div className={styles.error}>{error}</div>}
        <DataTable
          columns={columns}
          rows={rows}
          rowKey={(r) => r.id}
          emptyText={
            error
              ? undefined
              : loading
                ? t('audit_loading', 'Loading audit history...')
                : t('audit_empty', 'No audit entries recorded for this record.')
          }
        />
      </DialogBody>
    </Dialog>
  );
}
