import { useCallback, useState, type ReactNode } from 'react';
import { FilePlus2, Printer, Trash2 } from 'lucide-react';
import { formatDateTime } from '../shared/format';
import { failureText } from '../shared/invokeCommand';
import { anyRefused } from '../shared/typedNumber';
import { useToast } from '../shared/toast/NotificationProvider';
import Button from './Button';
import DataTable, { type Column } from './DataTable';
import { usePrintPage } from './listPrint';
import Field, { PickerField } from './Field';
import fieldStyles from './Field.module.css';
import NumberInput from './NumberInput';
import { LoadingRestNote, Panel, PanelBody, SearchBox, Spacer, TableWrap } from './Panel';
import type { SelectOption } from './SearchableSelect';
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

/** The document's own fields (its parties, store, reason) in a panel above its lines. */
export function DocumentHeader({ title, children }: { title: string; children: ReactNode }) {
  return (
    <Panel header={title}>
      <PanelBody>
        <div className={styles.grid}>{children}</div>
      </PanelBody>
    </Panel>
  );
}

/** What a post tells: the toast and status line of success, the toast title and status prefix of a failure. */
export interface PostTexts {
  posted: string;
  postedTitle: string;
  /** The status line after success, when it says more than the toast. */
  postedStatus?: string;
  failedTitle: string;
  failedPrefix: string;
}

/**
 * Whether the host refused a document for a supplier, store, product or batch it names that is no
 * longer on file (another window deleted it): the page's lists are then older than the file.
 */
export function refusedForGoneRecord(failure: string): boolean {
  return /\bINVALID_(SUPPLIER|STORE|ITEM|BATCH):/.test(failure);
}

/**
 * Posting a document: `posting` while the command runs, the status line it leaves, and `post`, which
 * sends the document and calls `onPosted` after success; on failure the lines stay for another try,
 * and `onRefused` hears the failure text.
 */
export function useDocumentPost() {
  const toast = useToast();
  const [posting, setPosting] = useState(false);
  const [status, setStatus] = useState<StatusMessage | null>(null);
  const post = useCallback(
    async (
      send: () => Promise<unknown>,
      texts: PostTexts,
      onPosted: () => void,
      onRefused?: (failure: string) => void,
    ) => {
      setPosting(true);
      try {
        await send();
        toast.success(texts.posted, texts.postedTitle);
        setStatus({ text: texts.postedStatus ?? texts.posted, kind: 'success' });
        onPosted();
      } catch (err) {
        const text = failureText(err);
        toast.error(text, texts.failedTitle);
        setStatus({ text: `${texts.failedPrefix}${text}`, kind: 'error' });
        onRefused?.(text);
      } finally {
        setPosting(false);
      }
    },
    [toast],
  );
  return { posting, status, setStatus, post };
}

/** A document register: the note while its rest loads, its search box and print button above its table. */
export function RegisterPanel({
  loading,
  search,
  onSearch,
  placeholder,
  printLabel,
  children,
}: {
  loading: boolean;
  search: string;
  onSearch: (value: string) => void;
  placeholder: string;
  printLabel: string;
  children: ReactNode;
}) {
  const print = usePrintPage();
  return (
    <Panel
      header={
        <>
          <LoadingRestNote loading={loading} />
          <SearchBox name="registerSearch" value={search} placeholder={placeholder} onChange={onSearch} />
          <Spacer />
          <Button onClick={print}>
            <Printer size={14} /> {printLabel}
          </Button>
        </>
      }
    >
      <TableWrap>{children}</TableWrap>
    </Panel>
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

/**
 * A choice as a reload leaves it: kept while the list read again still holds it, else the list's first
 * entry ('' for an empty list). A draft's pick is never undone by a read, only by its going.
 */
export function keptChoice(chosen: string, list: readonly { id: number }[]): string {
  if (chosen !== '' && list.some((e) => String(e.id) === chosen)) return chosen;
  return list.length > 0 ? String(list[0].id) : '';
}

/** The chosen entry while `list` still holds it, else none: a vanished party is never replaced. */
export function listedOrNone(chosen: string, list: readonly { id: number }[]): string {
  return list.some((e) => String(e.id) === chosen) ? chosen : '';
}

/** The next line's product and its unit figure as the field holds it; `typed` once the clerk typed over it. */
export interface PricedProduct {
  itemId: string;
  price: string;
  typed: boolean;
}

/**
 * The product after the items are read again (`keptChoice`). A product the read chose itself brings
 * its proposed figure, unless the clerk has typed one: that stays whatever product it ends up beside.
 */
export function reloadedProduct<I extends { id: number }>(
  pick: PricedProduct,
  items: readonly I[],
  propose: (item: I) => string,
): PricedProduct {
  const itemId = keptChoice(pick.itemId, items);
  if (itemId === pick.itemId) return pick;
  const item = items.find((i) => String(i.id) === itemId);
  return { itemId, price: item && !pick.typed ? propose(item) : pick.price, typed: pick.typed };
}

/** The product chosen in the picker, with its proposed figure; clearing the picker leaves the figure. */
export function chosenProduct<I extends { id: number }>(
  pick: PricedProduct,
  value: string,
  items: readonly I[],
  propose: (item: I) => string,
): PricedProduct {
  const item = items.find((i) => String(i.id) === value);
  return item ? { itemId: value, price: propose(item), typed: false } : { ...pick, itemId: value };
}

export interface LineEntryProps<L> {
  /** The panel's caption, also the add button's text ("Add Line"). */
  addLabel: string;
  product: {
    label: string;
    options: SelectOption[];
    value: string;
    onChange: (value: string) => void;
    placeholder: string;
  };
  /** The document's own fields of a line, between the product and its quantity (batch, expiry …). */
  children?: ReactNode;
  /** The quantity as typed (a whole number). */
  quantity: string;
  onQuantity: (value: string) => void;
  /** The unit figure of a line, as typed: its caption and its input's name ("cost", "rate"). */
  price: { label: string; name: string; value: string; onChange: (value: string) => void };
  onAdd: () => void;
  /** The lines' own columns; the line number stands before them and the remove button after. */
  columns: Column<L>[];
  lines: readonly L[];
  /** The remove button's name ("Remove Line"). */
  removeLabel: string;
  onRemove: (index: number) => void;
  emptyText: string;
  testId: string;
}

/** The fields of a document's next line, its add button, and the lines added so far. */
export function LineEntry<L>({
  addLabel,
  product,
  children,
  quantity,
  onQuantity,
  price,
  onAdd,
  columns,
  lines,
  removeLabel,
  onRemove,
  emptyText,
  testId,
}: LineEntryProps<L>) {
  // A quantity or price that is no number is said so beside its field; the line waits until it is mended.
  const refused = anyRefused([
    [quantity, true],
    [price.value, false],
  ]);
  const allColumns: Column<L>[] = [
    { key: 'n', header: '#', cell: (_l, i) => i + 1, kind: 'mono' },
    ...columns,
    {
      key: 'action',
      header: 'Action',
      cell: (_l, i) => (
        <Button variant="icon" title={removeLabel} aria-label={removeLabel} onClick={() => onRemove(i)}>
          <Trash2 size={14} />
        </Button>
      ),
    },
  ];
  return (
    <Panel header={addLabel}>
      <PanelBody>
        <div className={styles.grid}>
          <div className={styles.wide}>
            <PickerField
              label={product.label}
              options={product.options}
              value={product.value}
              onChange={(v) => product.onChange(v)}
              placeholder={product.placeholder}
              ariaLabel="product"
            />
          </div>
          {children}
          <Field label="Quantity">
            <NumberInput className={fieldStyles.input} name="quantity" whole value={quantity} onChange={onQuantity} />
          </Field>
          <Field label={price.label}>
            <NumberInput
              className={fieldStyles.input}
              name={price.name}
              value={price.value}
              onChange={price.onChange}
            />
          </Field>
          <Button variant="primary" disabled={refused} onClick={onAdd}>
            <FilePlus2 size={14} /> {addLabel}
          </Button>
        </div>
      </PanelBody>
      <TableWrap>
        <DataTable columns={allColumns} rows={lines} rowKey={(_l, i) => i} emptyText={emptyText} testId={testId} />
      </TableWrap>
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
