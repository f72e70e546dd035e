import type { ReactNode } from 'react';
import styles from './StatusChip.module.css';

export type ChipTone = 'danger' | 'warning' | 'success' | 'info' | 'muted' | 'purple';

const TONE_CLASS: Record<ChipTone, string> = {
  danger: styles.chipDanger,
  warning: styles.chipWarning,
  success: styles.chipSuccess,
  info: styles.chipInfo,
  muted: styles.chipMuted,
  purple: styles.chipPurple,
};

/** The colour of a tone alone, for text that is coloured like a chip without its frame. */
export function toneText(tone: ChipTone): string {
  return TONE_CLASS[tone];
}

/** A small framed status word (ACTIVE, EXPIRED, a role …) in the colour of its tone. */
export default function StatusChip({ tone, title, children }: { tone: ChipTone; title?: string; children: ReactNode }) {
  return (
    <span className={`${styles.chip} ${TONE_CLASS[tone]}`} title={title}>
      {children}
    </span>
  );
}

/** ACTIVE, or SUSPICIOUS with its reason as the tooltip. */
export function SuspicionChip({ suspicious, reason }: { suspicious: boolean; reason?: string | null }) {
  return suspicious ? (
    <StatusChip tone="danger" title={reason ?? undefined}>
      SUSPICIOUS
    </StatusChip>
  ) : (
    <StatusChip tone="success">ACTIVE</StatusChip>
  );
}
