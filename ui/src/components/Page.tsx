import type { ReactNode } from 'react';
import type { LucideIcon } from 'lucide-react';
import styles from './Page.module.css';

/** The column that holds a work page; `name` marks it (data-page). */
export function Page({ name, children }: { name: string; children: ReactNode }) {
  return (
    <div className={styles.page} data-page={name}>
      {children}
    </div>
  );
}

/**
 * The title bar of a page: icon and title (with an optional line under it), the page's code badge,
 * then its actions at the far end.
 */
export function PageHeader({
  icon: Icon,
  title,
  subtitle,
  badge,
  children,
}: {
  icon: LucideIcon;
  title: string;
  subtitle?: string;
  badge: string;
  children?: ReactNode;
}) {
  const heading = (
    <h1 className={styles.title}>
      <Icon size={18} />
      {title}
    </h1>
  );
  return (
    <div className={styles.topBar}>
      {subtitle === undefined ? (
        heading
      ) : (
        <div>
          {heading}
          <p className={styles.subtitle}>{subtitle}</p>
        </div>
      )}
      <span className={styles.badge} dir="ltr">
        {badge}
      </span>
      <span className={styles.spacer} />
      {children}
    </div>
  );
}

export interface TabEntry<K extends string> {
  key: K;
  label: ReactNode;
}

/** A row of tab buttons (role tab, data-tab = key); the selected one is highlighted. */
export function TabBar<K extends string>({
  tabs,
  active,
  onSelect,
}: {
  tabs: readonly TabEntry<K>[];
  active: K;
  onSelect: (key: K) => void;
}) {
  return (
    <div className={styles.tabs} role="tablist">
      {tabs.map(({ key, label }) => (
        <button
          key={key}
          type="button"
          role="tab"
          data-tab={key}
          aria-selected={active === key}
          className={`${styles.tab} ${active === key ? styles.tabActive : ''}`}
          onClick={() => onSelect(key)}
        >
          {label}
        </button>
      ))}
    </div>
  );
}

/** Controls side by side that wrap when the row is full. */
export function Toolbar({ children }: { children: ReactNode }) {
  return <div className={styles.toolbar}>{children}</div>;
}

/** A small bordered card with a bold title line. */
export function InfoCard({ title, children }: { title: ReactNode; children: ReactNode }) {
  return (
    <div className={styles.card}>
      <div className={styles.cardTitle}>{title}</div>
      {children}
    </div>
  );
}

/** The grid that lays out info cards. */
export const cardGridClass = styles.cards;
