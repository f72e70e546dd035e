import { useCallback, useEffect, useMemo, useRef, useState, type FormEvent } from 'react';
import { CheckCircle2, Clock, FileText, Plus, Printer, Receipt, RefreshCw } from 'lucide-react';
import { failureText, invokeCommand } from '../../shared/invokeCommand';
import { APP_EVENTS, emit } from '../../shared/events';
import { formatAmount, formatTransactionType } from '../../shared/format';
import { useTranslation } from '../../shared/i18n/LanguageProvider';
import { useToast } from '../../shared/toast/NotificationProvider';
import { useSystemSettings } from '../../shared/useSystemSettings';
import { useSearchParams } from '../../shared/navigation';
import { useSearchMatches } from '../../shared/useSearchFilter';
import { SUPERSEDED, useListWindows, whileCurrent } from '../../shared/listWindows';
import type { Voucher } from '../../shared/records';
import { Page, PageHeader } from '../../components/Page';
import { LoadingRestNote, Panel, SearchBox, TableWrap } from '../../components/Panel';
import Button from '../../components/Button';
import Field, { Input, Select } from '../../components/Field';
import fieldStyles from '../../components/Field.module.css';
import NumberInput from '../../components/NumberInput';
import FormDialog from '../../components/FormDialog';
import DataTable, { CellNote, type Column } from '../../components/DataTable';
import SearchableSelect, { type SelectOption } from '../../components/SearchableSelect';
import { formatDateTime } from '../../shared/format';
import VoucherSlip from './VoucherSlip';
import styles from './Vouchers.module.css';
import {
  VOUCHER_TYPES,
  canSave,
  ofType,
  voucherSearchFields,
  partyOptions,
  shownParty,
  typeFromParam,
  voucherArgs,
  withVoucher,
  type TypeFilter,
  type VoucherDraft,
  type VoucherType,
} from './model';

const FILTERS: [TypeFilter, string][] = [
  ['CRV', 'Cash Receipt (CRV)'],
  ['CPV', 'Cash Payment (CPV)'],
  ['BPV', 'Bank Payment (BPV)'],
  ['BRV', 'Bank Receipt (BRV)'],
  ['JV', 'Journal (JV)'],
];

const TYPE_TITLES: Record<VoucherType, [string, string]> = {
  CRV: ['v_crv_title', 'Cash Receipt Voucher (CRV)'],
  CPV: ['v_cpv_title', 'Cash Payment Voucher (CPV)'],
  BPV: ['v_bpv_title', 'Bank Payment Voucher (BPV)'],
  BRV: ['v_brv_title', 'Bank Receipt Voucher (BRV)'],
  JV: ['v_jv_title', 'Journal Voucher (JV)'],
};

export default function VouchersPage() {
  const { t, language } = useTranslation();
  const toast = useToast();
  const params = useSearchParams();
  const [currency, setCurrency] = useState('Rs.');
  const { settings } = useSystemSettings((stored) => {
    if (stored.currency_symbol) setCurrency(stored.currency_symbol);
  });

  const [vouchers, setVouchers] = useState<Voucher[]>([]);
  const [filter, setFilter] = useState<TypeFilter>('ALL');
  const [search, setSearch] = useState('');
  const [loading, setLoading] = useState(false);
  const [parties, setParties] = useState<SelectOption[]>([]);
  const [customParty, setCustomParty] = useState(false);
  // The key of the picker entry last picked: the draft keeps the party's name alone.
  const [pickedParty, setPickedParty] = useState('');
  const [printing, setPrinting] = useState<Voucher | null>(null);
  const [dialogOpen, setDialogOpen] = useState(false);
  const [draft, setDraft] = useState<VoucherDraft>({ type: 'CRV', party: '', amount: '', narration: '' });
  const [saving, setSaving] = useState(false);
  const loadSeq = useRef(0);

  // 200,000 vouchers: the newest show first, the rest follow window by window.
  const { loadingRest, load: loadWindows, changed: keepChanged } = useListWindows();
  const loadList = useCallback(async () => {
    const seq = ++loadSeq.current;
    const current = () => seq === loadSeq.current;
    let shownAny = false;
    setLoading(true);
    try {
      await loadWindows(
        'get_vouchers',
        {},
        (list) => {
          shownAny = true;
          setVouchers(list);
        },
        { read: whileCurrent(current) },
      );
    } catch (err) {
      if (err !== SUPERSEDED) console.warn('Failed to load vouchers:', err);
      // A later window that fails keeps the rows shown so far.
      if (current() && !shownAny) setVouchers([]);
    } finally {
      if (current()) setLoading(false);
    }
  }, [loadWindows]);

  useEffect(() => {
    void loadList();
    const onRefresh = () => void loadList();
    window.addEventListener(APP_EVENTS.refreshVouchersList, onRefresh);
    return () => window.removeEventListener(APP_EVENTS.refreshVouchersList, onRefresh);
  }, [loadList]);

  // The party picker: customers and suppliers, each list read on its own so that one failing
  // list leaves the other's entries.
  useEffect(() => {
    let live = true;
    void (async () => {
      const customers = await invokeCommand('get_customers').catch(() => []);
      const suppliers = await invokeCommand('get_suppliers').catch(() => []);
      if (live) setParties(partyOptions(customers ?? [], suppliers ?? []));
    })();
    return () => {
      live = false;
    };
  }, []);

  const typeParam = params.get('type');
  useEffect(() => {
    const type = typeFromParam(typeParam);
    if (type) setFilter(type);
  }, [typeParam]);

  // 200,000 vouchers: the search follows the typed text at a lower priority, over texts made once; a
  // row's buttons and menu act only on a match of the text in the box.
  const typed = useMemo(() => ofType(vouchers, filter), [vouchers, filter]);
  const { shown, guard } = useSearchMatches(typed, search, voucherSearchFields);

  async function save(e: FormEvent) {
    e.preventDefault();
    const args = voucherArgs(draft);
    if (!args || !canSave(draft, saving)) return;
    setSaving(true);
    try {
      const v = await invokeCommand('add_voucher', args);
      // A list still being read keeps the new voucher on top as its later windows come in.
      keepChanged(v, 'prepend');
      setVouchers((rows) => withVoucher(rows, v, 'prepend'));
      toast.success(`Voucher #${v.voucher_number} recorded successfully.`, 'VOUCHER CREATED');
      setDialogOpen(false);
      setDraft((d) => ({ ...d, party: '', amount: '', narration: '' }));
      emit(APP_EVENTS.refreshAlerts);
    } catch (err) {
      toast.error(`Error creating voucher: ${failureText(err)}`, 'VOUCHER FAILED');
    } finally {
      setSaving(false);
    }
  }

  async function toggle(v: Voucher) {
    try {
      const changed = await invokeCommand('toggle_voucher_posting', { voucherId: v.id });
      // A list still being read shows the answered voucher, not the copy it read before the toggle.
      keepChanged(changed, 'replace');
      setVouchers((rows) => withVoucher(rows, changed, 'replace'));
      toast.success(`Voucher #${changed.voucher_number} status: ${changed.status}`, 'VOUCHER STATUS');
      emit(APP_EVENTS.refreshAlerts);
    } catch (err) {
      toast.error(`Failed to toggle voucher posting: ${failureText(err)}`, 'POSTING ERROR');
    }
  }

  const columns: Column<Voucher>[] = [
    {
      key: 'number',
      header: 'Voucher #',
      cell: (v) => <span className={styles.number}>{v.voucher_number}</span>,
      dataCol: 'number',
    },
    {
      key: 'type',
      header: 'Type',
      cell: (v) => {
        const s = formatTransactionType(v.voucher_type, language);
        return (
          <span
            className={styles.badge}
            style={{ background: s.badgeBg, color: s.badgeColor, borderColor: s.badgeBorder }}
          >
            {s.label}
          </span>
        );
      },
    },
    {
      key: 'date',
      header: 'Date',
      cell: (v) => {
        const d = formatDateTime(v.created_at);
        return (
          <>
            <b>{d.date}</b>
            {d.time && <CellNote>{d.time}</CellNote>}
          </>
        );
      },
    },
    { key: 'party', header: 'Customer / Vendor Party', cell: (v) => <b>{v.party_name}</b> },
    { key: 'narration', header: 'Narration / Details', cell: (v) => v.description || '-' },
    {
      key: 'amount',
      header: `Amount (${currency})`,
      cell: (v) => <span className={styles.amount}>{formatAmount(v.amount)}</span>,
      kind: 'num',
      dataCol: 'amount',
    },
    {
      key: 'status',
      header: <span className={styles.center}>Posting Status</span>,
      cell: (v) => (
        <div className={styles.center}>
          <button
            type="button"
            className={`${styles.posting} ${v.status === 'POSTED' ? styles.posted : styles.unposted}`}
            onClick={() => void toggle(v)}
            data-testid="posting-toggle"
          >
            {v.status === 'POSTED' ? <CheckCircle2 size={12} /> : <Clock size={12} />}
            {v.status === 'POSTED' ? 'POSTED' : 'UNPOSTED'}
          </button>
        </div>
      ),
    },
    {
      key: 'print',
      header: <span className={styles.center}>Print Slip</span>,
      cell: (v) => (
        <div className={styles.center}>
          <Button
            variant="icon"
            title="Print Official Voucher Slip"
            aria-label="Print Official Voucher Slip"
            onClick={() => setPrinting(v)}
          >
            <Printer size={14} />
          </Button>
        </div>
      ),
    },
  ];

  return (
    <Page name="vouchers">
      <PageHeader
        icon={Receipt}
        title="Vouchers & Cash Ledger Transactions"
        subtitle="Cash Receipt (CRV), Cash Payment (CPV), Bank Transactions (BPV/BRV) & Journal Vouchers. (Right-click rows for actions)"
        badge="[02] VOUCHER"
      >
        <Button title="Refresh list" disabled={loading} onClick={() => void loadList()}>
          <RefreshCw size={14} className={loading ? styles.spin : undefined} /> Refresh
        </Button>
        <Button variant="primary" onClick={() => setDialogOpen(true)}>
          <Plus size={14} /> Create Voucher Entry
        </Button>
      </PageHeader>

      <Panel
        header={
          <>
            <div className={styles.filters} role="tablist">
              <Button
                variant="small"
                className={filter === 'ALL' ? styles.filterActive : undefined}
                aria-pressed={filter === 'ALL'}
                data-filter="ALL"
                onClick={() => setFilter('ALL')}
              >
                All ({vouchers.length})
              </Button>
              {FILTERS.map(([key, label]) => (
                <Button
                  key={key}
                  variant="small"
                  className={filter === key ? styles.filterActive : undefined}
                  aria-pressed={filter === key}
                  data-filter={key}
                  onClick={() => setFilter(key)}
                >
                  {label}
                </Button>
              ))}
            </div>
            <LoadingRestNote loading={loadingRest} />
            <SearchBox
              name="voucherSearch"
              value={search}
              placeholder="Search voucher number or party name..."
              onChange={setSearch}
            />
          </>
        }
      >
        <TableWrap>
          <DataTable
            columns={columns}
            rows={shown}
            rowKey={(v) => v.id}
            emptyText={
              <>
                <FileText size={28} className={styles.emptyIcon} />
                No vouchers found. Click &quot;Create Voucher Entry&quot; to record cash transactions.
              </>
            }
            rowContext={(v) => ({ type: 'voucher', id: v.voucher_number, name: v.party_name, raw: { id: v.id } })}
            guard={guard}
            testId="voucher-table"
          />
        </TableWrap>
      </Panel>

      {dialogOpen && (
        <FormDialog
          icon={Plus}
          title="Create Voucher Entry"
          label="create-voucher"
          onSubmit={(e) => void save(e)}
          onClose={() => setDialogOpen(false)}
          submitLabel={saving ? 'Posting...' : 'Post & Save Voucher'}
          busy={!canSave(draft, saving)}
          // The host answers for the amount's range; the page only refuses a text that is no number.
          noValidate
          closeOnBackdrop
        >
          <Field label="Voucher Category">
            <Select
              name="voucherType"
              value={draft.type}
              onChange={(e) => setDraft({ ...draft, type: e.target.value as VoucherType })}
            >
              {VOUCHER_TYPES.map((type) => (
                <option key={type} value={type}>
                  {t(TYPE_TITLES[type][0], TYPE_TITLES[type][1])}
                </option>
              ))}
            </Select>
          </Field>
          <div>
            <div className={styles.partyLabel}>
              <span>Customer / Vendor / GL Account *</span>
              <button type="button" className={styles.linkButton} onClick={() => setCustomParty((c) => !c)}>
                {customParty ? 'Select from List' : 'Custom Party Title'}
              </button>
            </div>
            {customParty ? (
              <Input
                name="partyName"
                value={draft.party}
                placeholder="Enter manual customer, supplier or party title..."
                onChange={(e) => setDraft({ ...draft, party: e.target.value })}
              />
            ) : (
              <SearchableSelect
                options={parties}
                value={shownParty(parties, pickedParty, draft.party)}
                onChange={(v, option) => {
                  setPickedParty(v);
                  setDraft({ ...draft, party: option?.label ?? '' });
                }}
                placeholder="Search and select customer, vendor or GL account..."
                ariaLabel="party"
              />
            )}
          </div>
          <Field label={`Amount (${currency}) *`}>
            <NumberInput
              className={fieldStyles.input}
              name="amount"
              placeholder="0.00"
              value={draft.amount}
              onChange={(amount) => setDraft({ ...draft, amount })}
            />
          </Field>
          <Field label="Narration / Khata Details">
            <textarea
              name="narration"
              rows={3}
              placeholder="Bill reference, recovery receipt #, or cash details..."
              value={draft.narration}
              onChange={(e) => setDraft({ ...draft, narration: e.target.value })}
            />
          </Field>
        </FormDialog>
      )}

      {printing && (
        <VoucherSlip voucher={printing} settings={settings} currency={currency} onClose={() => setPrinting(null)} />
      )}
    </Page>
  );
}
