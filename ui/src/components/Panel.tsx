import type { FormEvent, ReactNode } from 'react';
import { Save, Search } from 'lucide-react';
import { useTranslation } from '../shared/i18n/LanguageProvider';
import Button from './Button';
import { usePrintWait } from './listPrint';
import styles from './Panel.module.css';

/** A framed section: a header line, then its body as given (a table wrapper, a form …). */
export function Panel({ header, children }: { header: ReactNode; children: ReactNode }) {
  return (
    <section className={styles.panel}>
      <div className={styles.panelHeader}>{header}</div>
      {children}
    </section>
  );
}

/** The padded body of a panel. */
export function PanelBody({ children, className }: { children: ReactNode; className?: string }) {
  return <div className={className ? `${styles.panelBody} ${className}` : styles.panelBody}>{children}</div>;
}

/** Pushes what follows in a header line to its end. */
export function Spacer() {
  return <span className={styles.spacer} />;
}

/** A muted count or figure in a header line. */
export function Counter({ children, testId }: { children: ReactNode; testId?: string }) {
  return (
    <span className={styles.counter} data-testid={testId}>
      {children}
    </span>
  );
}

/** A muted remark beside a panel title. */
export function PanelNote({ children }: { children: ReactNode }) {
  return <span className={styles.note}>{children}</span>;
}

/**
 * Shown while a list drawn from its first window is still reading the rest: search and totals cover
 * only the rows read so far until then, and every print of the page waits for the rest.
 */
export function LoadingRestNote({ loading }: { loading: boolean }) {
  const { t } = useTranslation();
  const shows = usePrintWait(loading);
  if (!loading) return null;
  return (
    <span className={styles.note} role="status" data-testid="loading-rest" ref={shows}>
      {t('list_loading_rest', 'Loading the rest… search and totals cover the rows shown so far.')}
    </span>
  );
}

/** The horizontally scrolling box around a wide table. */
export function TableWrap({ children }: { children: ReactNode }) {
  return <div className={styles.tableWrap}>{children}</div>;
}

/** A search input with its magnifier. */
export function SearchBox({
  name,
  value,
  placeholder,
  onChange,
}: {
  name: string;
  value: string | undefined;
  placeholder: string;
  onChange: (text: string) => void;
}) {
  return (
    <label className={styles.searchBox}>
      <Search size={13} />
      <input name={name} value={value} placeholder={placeholder} onChange={(e) => onChange(e.target.value)} />
    </label>
  );
}

/** A form in a panel: the fields on a grid, then one save button. `name` marks the form (data-form). */
export function FormPanel({
  title,
  onSubmit,
  submitLabel,
  children,
  name,
}: {
  title: string;
  onSubmit: () => void;
  submitLabel: string;
  children: ReactNode;
  name: string;
}) {
  const submit = (e: FormEvent) => {
    e.preventDefault();
    onSubmit();
  };
  return (
    <Panel header={title}>
      <form className={styles.panelBody} onSubmit={submit} data-form={name}>
        <div className={styles.formGrid}>{children}</div>
        <div className={styles.formActions}>
          <Button type="submit" variant="primary">
            <Save size={14} />
            {submitLabel}
          </Button>
        </div>
      </form>
    </Panel>
  );
}

/** A list in a panel: title, count of the rows shown, an optional search, then the table. */
export function ListPanel({
  title,
  count,
  search,
  setSearch,
  loadingRest = false,
  children,
}: {
  title: string;
  count: number;
  search?: string;
  setSearch?: (s: string) => void;
  /** The list shows its first rows and is still reading the rest. */
  loadingRest?: boolean;
  children: ReactNode;
}) {
  const { t } = useTranslation();
  return (
    <Panel
      header={
        <>
          <span>{title}</span>
          <span className={styles.counter}>({count})</span>
          <Spacer />
          <LoadingRestNote loading={loadingRest} />
          {setSearch && (
            <SearchBox
              name="listSearch"
              value={search}
              placeholder={t('cod_search_ph', 'Search...')}
              onChange={setSearch}
            />
          )}
        </>
      }
    >
      <TableWrap>{children}</TableWrap>
    </Panel>
  );
}
