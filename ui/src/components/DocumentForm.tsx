import type { ReactNode } from 'react';
import { formatDateTime } from '../shared/format';
import Button from './Button';
import { Panel, PanelBody } from './Panel';
import styles from './DocumentForm.module.css';

export { styles as documentStyles };

/** The lines panel (about two thirds) beside the summary panel, wrapping on narrow windows. */
export function DocumentSplit({ main, summary }: { main: ReactNode; summary: ReactNode }) {
  return (
    <div className={styles.split}>
      <div className={styles.main}>{main}</div>
      <div className={styles.summary}>{summary}</div>
    </div>
  );
}

export interface StatusMessage {
  text: string;
  kind: 'success' | 'error';
}

/** The page's last result, green or red, until the next one replaces it. */
export function StatusLine({ status }: { status: StatusMessage | null }) {
  if (!status) return null;
  return (
    <div
      className={`${styles.status} ${status.kind === 'success' ? styles.statusSuccess : styles.statusError}`}
      role={status.kind === 'error' ? 'alert' : 'status'}
      data-testid="status-message"
    >
      {status.text}
    </div>
  );
}

/** A label and its figure on one line of a summary panel. */
export function TotalRow({ label, children, testId }: { label: string; children: ReactNode; testId?: string }) {
  return (
    <div className={styles.totalRow}>
      <span>{label}</span>
      <span className={styles.totalFigure} data-testid={testId}>
        {children}
      </span>
    </div>
  );
}

export interface SummaryFigure {
  label: string;
  testId: string;
  value: ReactNode;
}

/** The summary panel of a document being composed: its totals and the one button that posts it. */
export function DocumentSummary({
  header,
  figures,
  actionLabel,
  disabled,
  onAction,
}: {
  header: string;
  figures: SummaryFigure[];
  actionLabel: string;
  disabled: boolean;
  onAction: () => void;
}) {
  return (
    <Panel header={header}>
      <PanelBody>
        <div className={styles.totals}>
          {figures.map((f) => (
            <TotalRow key={f.testId} label={f.label} testId={f.testId}>
              {f.value}
            </TotalRow>
          ))}
          <Button variant="primary" disabled={disabled} onClick={onAction}>
            {actionLabel}
          </Button>
        </div>
      </PanelBody>
    </Panel>
  );
}

/** A stored timestamp as its date with the time beneath when there is one. */
export function DateCell({ value }: { value: string | null | undefined }) {
  const { date, time } = formatDateTime(value);
  return (
    <div className={styles.stack}>
      <span>{date}</span>
      {time && <span className={styles.muted}>{time}</span>}
    </div>
  );
}
