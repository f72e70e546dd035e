import { memo, useMemo } from 'react';
import { RefreshCw } from 'lucide-react';
import DataTable, { type Column } from '../../components/DataTable';
import { formatDateTime, moneyText } from '../../shared/format';
import styles from './Invoices.module.css';
import type { RowGuard } from '../../shared/useSearchFilter';
import type { Invoice, PostingFilter } from './model';
import { invoiceContext } from './pageParts';
import type { MemoList as MemoListState } from './useMemoList';

const MEMO_VIEWPORT_PX = 520;
const MEMO_ROW = { 'data-testid': 'memo-row' } as const;

/**
 * The memo list in the shared virtual table: only the rows in view are rendered, and only when the
 * rows shown change (a key in the search box alone does not render the table again).
 */
const MemoTable = memo(function MemoTable({
  memos,
  guard,
  symbol,
  onInspect,
}: {
  memos: readonly Invoice[];
  guard: RowGuard<Invoice>;
  symbol: string;
  onInspect: (inv: Invoice) => void;
}) {
  const columns: readonly Column<Invoice>[] = useMemo(
    () => [
      { key: 'number', header: 'Invoice No', kind: 'mono', cell: (inv) => inv.invoice_number },
      {
        key: 'customer',
        header: 'Customer / Pharmacy',
        cell: (inv) => (
          <>
            {inv.customer_name}
            {inv.is_dummy === 1 && <span className={styles.badgeDanger}> IMMUTABLE DUMMY</span>}
            {inv.is_flagged_aml === 1 && <span className={styles.badgeWarn}> AML ALERT</span>}
            {inv.is_suspicious === 1 && inv.is_dummy !== 1 && inv.is_flagged_aml !== 1 && (
              <span className={styles.badgeWarn}> [SUSPICIOUS]</span>
            )}
          </>
        ),
      },
      {
        key: 'date',
        header: 'Date',
        cell: (inv) => {
          // The stored time is UTC; formatDateTime shows it in the local zone.
          const when = formatDateTime(inv.created_at);
          return `${when.date} ${when.time} • Q${inv.created_quarter ?? 3}`;
        },
      },
      { key: 'method', header: 'Payment Mode', cell: (inv) => inv.payment_method || 'CASH' },
      { key: 'posting', header: 'Posting Status', cell: (inv) => (inv.is_posted === 0 ? 'UN-POSTED' : 'POSTED') },
      {
        key: 'net',
        header: 'Net Amount',
        kind: 'num',
        cell: (inv) => (inv.net_amount ? `${symbol} ${moneyText(inv.net_amount)}` : '-'),
      },
      {
        key: 'actions',
        header: 'Actions',
        cell: (inv) => (
          <button type="button" className={styles.btnSmall} onClick={() => onInspect(inv)}>
            Inspect Details
          </button>
        ),
      },
    ],
    [symbol, onInspect],
  );
  if (memos.length === 0) return <div className={styles.empty}>No matching invoices found.</div>;
  return (
    <div
      className={styles.memoScroll}
      style={{ height: MEMO_VIEWPORT_PX }}
      data-testid="memo-list"
      data-rows={memos.length}
    >
      <DataTable
        columns={columns}
        rows={memos}
        rowKey={(inv) => inv.id}
        rowContext={invoiceContext}
        rowAttributes={memoRowAttributes}
        guard={guard}
      />
    </div>
  );
});

const memoRowAttributes = () => MEMO_ROW;

/** The search tab: the memo search, the posting filter, a reload, and the list. */
export default function MemoList({
  list,
  symbol,
  onInspect,
}: {
  list: MemoListState;
  symbol: string;
  onInspect: (inv: Invoice) => void;
}) {
  const { search, setSearch, posting, setPosting, loadMemos, shownMemos, guard } = list;
  return (
    <section className={styles.card}>
      <div className={styles.row}>
        <input
          className={styles.search}
          aria-label="Search memos"
          placeholder="Search by Memo No or Customer Title (Right-click rows for actions)..."
          value={search}
          onChange={(e) => setSearch(e.target.value)}
        />
        <select
          aria-label="Posting status"
          value={posting}
          onChange={(e) => setPosting(e.target.value as PostingFilter)}
        >
          <option value="ALL">All Memos</option>
          <option value="POSTED">Posted Invoices</option>
          <option value="UNPOSTED">Un-Posted Drafts</option>
        </select>
        <button type="button" className={styles.btnSmall} onClick={() => void loadMemos()}>
          <RefreshCw size={12} /> Reload
        </button>
      </div>
      <MemoTable memos={shownMemos} guard={guard} symbol={symbol} onInspect={onInspect} />
    </section>
  );
}
