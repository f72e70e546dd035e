import type { ReactNode } from 'react';
import styles from './EmptyState.module.css';

/** A muted, centred message where a list or chart has nothing to show. */
export default function EmptyState({ children }: { children: ReactNode }) {
  return <div className={styles.empty}>{children}</div>;
}
