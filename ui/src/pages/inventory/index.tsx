import { useCallback, useEffect, useMemo, useRef, useState, type FormEvent } from 'react';
import { Boxes, Layers, PackagePlus } from 'lucide-react';
import Button from '../../components/Button';
import DataTable, { type Column } from '../../components/DataTable';
import Field, { Input, Select, TextOptions } from '../../components/Field';
import DateInput from '../../components/DateInput';
import fieldStyles from '../../components/Field.module.css';
import NumberInput from '../../components/NumberInput';
import FormDialog from '../../components/FormDialog';
import { Page, PageHeader, TabBar } from '../../components/Page';
import { Counter, LoadingRestNote, Panel, SearchBox, Spacer, TableWrap } from '../../components/Panel';
import StatusChip, { type ChipTone } from '../../components/StatusChip';
import { failureText, invokeCommand } from '../../shared/invokeCommand';
import { readSystemSettings } from '../../shared/useSystemSettings';
import { SUPERSEDED, useListWindows, whileCurrent } from '../../shared/listWindows';
import { APP_EVENTS } from '../../shared/events';
import { lowerNeedle, useSearchMatches } from '../../shared/useSearchFilter';
import { useTranslation } from '../../shared/i18n/LanguageProvider';
import { useToast } from '../../shared/toast/NotificationProvider';
import { useSearchParams } from '../../shared/navigation';
import SearchableSelect, { type SelectOption } from '../../components/SearchableSelect';
import {
  STOCK_WARNING_BELOW,
  batchArgs,
  batchSearchFields,
  expiryStatus,
  itemSearchFields,
  lowStock,
  money,
  productArgs,
  type BatchForm,
  type ExpiryStatus,
  type ProductForm,
} from './stock';
import type { Item, StockRow, Supplier } from '../../shared/records';

type View = 'products' | 'batches' | 'low_stock';

const UNITS = ['Box', 'Carton', 'Pack', 'Bottle', 'Piece', 'Kg'];

const EXPIRY_TONE: Record<ExpiryStatus, ChipTone> = { EXPIRED: 'danger', 'NEAR EXPIRY': 'warning', OK: 'success' };

const NO_BATCHES: StockRow[] = [];
const NO_ITEMS: Item[] = [];

const EMPTY_PRODUCT: ProductForm = { name: '', sku: '', unit: 'Box', supplierId: '', basePrice: '0' };
const EMPTY_BATCH: BatchForm = { itemId: '', batchNumber: '', expiryDate: '', quantity: '0', purchasePrice: '0' };

/**
 * The view an address asks for: tab (batches or low_stock) opens that view, sku puts the SKU in the
 * search box and opens the batches view, search puts its text there, action opens its dialog. A
 * parameter left out asks for its part's first state (the products view, an empty search, no dialog),
 * so going back to a bare address shows the bare view.
 */
function addressView(params: URLSearchParams): { view: View; search: string; dialog: 'product' | 'batch' | null } {
  const tab = params.get('tab');
  const sku = params.get('sku');
  const action = params.get('action');
  return {
    view: tab === 'batches' || tab === 'low_stock' ? tab : sku !== null ? 'batches' : 'products',
    search: sku ?? params.get('search') ?? '',
    dialog: action === 'add_item' ? 'product' : action === 'add_batch' ? 'batch' : null,
  };
}

export default function InventoryPage() {
  const { t } = useTranslation();
  const toast = useToast();
  const params = useSearchParams();

  const [items, setItems] = useState<Item[]>([]);
  // The batches are read when their view is first shown: 200,000 rows are not read for a page
  // that shows products. Each change to the stock starts a new epoch; a list read in an earlier
  // one counts as not read (null).
  const [epoch, setEpoch] = useState(0);
  const [batchRead, setBatchRead] = useState<{ epoch: number; list: StockRow[] } | null>(null);
  const batches = batchRead !== null && batchRead.epoch === epoch ? batchRead.list : null;
  const [suppliers, setSuppliers] = useState<Supplier[]>([]);
  const [currency, setCurrency] = useState('Rs.');
  // The view the address asks for is the first one rendered, so that its list is the first one asked for.
  const [view, setView] = useState<View>(() => addressView(params).view);
  const [search, setSearch] = useState('');
  const [productOpen, setProductOpen] = useState(false);
  const [batchOpen, setBatchOpen] = useState(false);
  const [product, setProduct] = useState<ProductForm>(EMPTY_PRODUCT);
  const [batch, setBatch] = useState<BatchForm>(EMPTY_BATCH);
  const [error, setError] = useState('');
  const [saving, setSaving] = useState(false);
  const loadSeq = useRef(0);

  // 20,000 products and 200,000 batches: the first rows show at once, the rest follow.
  const { loadingRest: itemsLoading, load: loadItems } = useListWindows();
  const { loadingRest: batchesLoading, load: loadBatches } = useListWindows();

  // `changed`: the stock may have changed since the batches were read (not so at the first load).
  const load = useCallback(
    async (changed = true) => {
      const seq = ++loadSeq.current;
      const current = () => seq === loadSeq.current;
      if (changed) setEpoch((e) => e + 1);
      let shownAny = false;
      try {
        await loadItems(
          'get_items',
          {},
          (list) => {
            shownAny = true;
            setItems(list);
          },
          { read: whileCurrent(current) },
        );
        const supplierList = await invokeCommand('get_suppliers');
        if (!current()) return;
        setSuppliers(Array.isArray(supplierList) ? supplierList : []);
      } catch (err) {
        // A later window that fails keeps the products shown so far.
        if (err === SUPERSEDED || !current()) return;
        if (!shownAny) setItems([]);
        return;
      }
      // The settings only give the currency symbol: when they cannot be read the lists stay and
      // the default symbol holds.
      const settings = await readSystemSettings();
      if (current() && settings && typeof settings.currency_symbol === 'string' && settings.currency_symbol !== '') {
        setCurrency(settings.currency_symbol);
      }
    },
    [loadItems],
  );

  // The batches of the current epoch, once the batch view is shown; a newer epoch's reading ends an
  // older one (the first window's arrival must not: the rest is still to come).
  const batchesAsked = useRef<number | null>(null);
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);
  useEffect(() => {
    if (view !== 'batches' || batchesAsked.current === epoch) return;
    batchesAsked.current = epoch;
    const live = () => mounted.current && batchesAsked.current === epoch;
    let shownAny = false;
    loadBatches(
      'get_batches',
      {},
      (list) => {
        shownAny = true;
        setBatchRead({ epoch, list });
      },
      { read: whileCurrent(live) },
    ).catch(() => live() && !shownAny && setBatchRead({ epoch, list: [] }));
  }, [view, epoch, loadBatches]);

  // Until the batch list is in, its tab counts the batches from the stores' totals: one grouped read
  // instead of every batch row.
  const [batchTotal, setBatchTotal] = useState<{ epoch: number; n: number } | null>(null);
  const batchesIn = batches !== null;
  useEffect(() => {
    if (batchesIn) return;
    let live = true;
    invokeCommand('get_store_reports').then(
      (rows) => {
        if (!live || !Array.isArray(rows)) return;
        const n = rows.reduce((sum, r) => sum + (Number.isFinite(r.total_batches) ? r.total_batches : 0), 0);
        setBatchTotal({ epoch, n });
      },
      () => {},
    );
    return () => {
      live = false;
    };
  }, [batchesIn, epoch]);
  const batchCount = batches !== null ? batches.length : batchTotal?.epoch === epoch ? batchTotal.n : null;

  useEffect(() => {
    void load(false);
    const onRefresh = () => void load();
    window.addEventListener(APP_EVENTS.refreshInventoryData, onRefresh);
    return () => window.removeEventListener(APP_EVENTS.refreshInventoryData, onRefresh);
  }, [load]);

  // The address decides the view whenever it changes (Back and Forward included); between changes the
  // tabs, the search box and the buttons change it.
  const paramKey = params.toString();
  useEffect(() => {
    const asked = addressView(params);
    setView(asked.view);
    setSearch(asked.search);
    setProductOpen(false);
    setBatchOpen(false);
    if (asked.dialog === 'product') openProduct();
    if (asked.dialog === 'batch') openBatch();
    // Keyed on the address text: the params object is new at every render.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [paramKey]);

  function openProduct() {
    setError('');
    setProductOpen(true);
  }

  function openBatch() {
    setError('');
    setBatchOpen(true);
  }

  const lowItems = useMemo(() => lowStock(items), [items]);
  const batchList = batches ?? NO_BATCHES;
  // Each list's row buttons and menu act only on a match of the text in the box.
  const productMatches = useSearchMatches(items, search, itemSearchFields, lowerNeedle, view === 'products');
  const lowMatches = useSearchMatches(lowItems, search, itemSearchFields, lowerNeedle, view === 'low_stock');
  const batchMatches = useSearchMatches(batchList, search, batchSearchFields, lowerNeedle, view === 'batches');
  const shownProducts = productMatches.shown;
  const shownLow = lowMatches.shown;
  const shownBatches = batchMatches.shown;

  const supplierOptions: SelectOption[] = useMemo(
    () => suppliers.map((s) => ({ value: String(s.id), label: s.name, phone: s.contact ?? undefined })),
    [suppliers],
  );
  // The batch dialog's product picker: 20,000 entries made only while the dialog is open.
  const itemOptions: SelectOption[] = useMemo(
    () =>
      (batchOpen ? items : NO_ITEMS).map((i) => ({
        value: String(i.id),
        label: i.name,
        code: i.sku,
        badge: `${i.total_stock} ${i.unit}`,
        address: i.generic_name ?? undefined,
      })),
    [items, batchOpen],
  );

  async function saveProduct(e: FormEvent) {
    e.preventDefault();
    if (product.name === '' || product.sku === '' || product.basePrice === '') return;
    const args = productArgs(product);
    if (!args) {
      setError(t('num_mend_first', 'A number field holds no number: mend the field marked before going on.'));
      return;
    }
    setSaving(true);
    try {
      const saved = await invokeCommand('add_item', args);
      setProductOpen(false);
      setError('');
      setProduct((p) => ({ ...p, name: '', sku: '', basePrice: '' }));
      toast.success(
        `${t('inv_product_saved', 'Product SKU registered:')} ${saved?.sku ?? product.sku}`,
        t('inv_product_saved_title', 'PRODUCT SAVED'),
      );
      void load();
    } catch (err) {
      setError(failureText(err));
    } finally {
      setSaving(false);
    }
  }

  async function saveBatch(e: FormEvent) {
    e.preventDefault();
    if (batch.itemId === '') {
      setError(t('inv_pick_product', 'Please choose the product of this batch.'));
      return;
    }
    const args = batchArgs(batch);
    if (!args) {
      setError(t('num_mend_first', 'A number field holds no number: mend the field marked before going on.'));
      return;
    }
    setSaving(true);
    try {
      const saved = await invokeCommand('add_batch', args);
      setBatchOpen(false);
      setError('');
      setBatch((b) => ({ ...b, batchNumber: '', quantity: '', purchasePrice: '' }));
      toast.success(
        `${t('inv_batch_saved', 'Batch registered:')} ${saved?.batch_number ?? batch.batchNumber} (${saved?.quantity ?? batch.quantity})`,
        t('inv_batch_saved_title', 'BATCH SAVED'),
      );
      void load();
    } catch (err) {
      setError(failureText(err));
    } finally {
      setSaving(false);
    }
  }

  const showingCount =
    view === 'products' ? shownProducts.length : view === 'low_stock' ? shownLow.length : shownBatches.length;
  const loadedCount = view === 'batches' ? batchList.length : items.length;
  const productRows = view === 'low_stock' ? shownLow : shownProducts;
  const productGuard = view === 'low_stock' ? lowMatches.guard : productMatches.guard;

  const batchColumns: Column<StockRow>[] = [
    { key: 'batch', header: t('inv_col_batch', 'Batch Number'), kind: 'mono', cell: (b) => b.batch_number },
    { key: 'product', header: t('inv_col_product', 'Product'), cell: (b) => b.item_name },
    { key: 'sku', header: t('inv_col_sku', 'SKU Code'), kind: 'mono', cell: (b) => b.item_sku },
    { key: 'expiry', header: t('inv_col_expiry', 'Expiry Date'), kind: 'mono', cell: (b) => b.expiry_date },
    { key: 'qty', header: t('inv_col_qty', 'Qty in Stock'), kind: 'num', cell: (b) => b.quantity },
    {
      key: 'cost',
      header: t('inv_col_purchase_cost', 'Purchase Cost'),
      kind: 'num',
      cell: (b) => (
        <>
          {currency} {money(b.purchase_price)}
        </>
      ),
    },
    {
      key: 'status',
      header: t('col_status', 'Status'),
      cell: (b) => {
        const status = expiryStatus(b.expiry_date);
        return <StatusChip tone={status ? EXPIRY_TONE[status] : 'muted'}>{status ?? '—'}</StatusChip>;
      },
    },
  ];
  const productColumns: Column<Item>[] = [
    { key: 'id', header: 'ID', kind: 'mono', cell: (i) => i.id },
    { key: 'sku', header: t('inv_col_sku', 'SKU Code'), kind: 'mono', cell: (i) => i.sku },
    { key: 'name', header: t('inv_col_desc', 'Product Description'), cell: (i) => i.name },
    { key: 'unit', header: t('inv_col_unit', 'Unit'), cell: (i) => i.unit },
    {
      key: 'price',
      header: t('inv_col_price', 'Base Selling Price'),
      kind: 'num',
      cell: (i) => (
        <>
          {currency} {money(i.base_price)}
        </>
      ),
    },
    {
      key: 'stock',
      header: t('inv_col_stock', 'Physical Stock'),
      kind: 'num',
      dataCol: 'stock',
      warn: (i) => i.total_stock < STOCK_WARNING_BELOW,
      cell: (i) => i.total_stock,
    },
    {
      key: 'actions',
      header: t('col_actions', 'Actions'),
      cell: (i) => (
        <Button
          variant="small"
          onClick={() => {
            setSearch(i.sku);
            setView('batches');
          }}
        >
          {t('btn_batches', 'Batches')}
        </Button>
      ),
    },
  ];

  return (
    <Page name="inventory">
      <PageHeader icon={Boxes} title={t('inv_title', 'PRODUCT CATALOG & STOCK INVENTORY')} badge="[03] STOCK">
        <Button onClick={openProduct}>
          <PackagePlus size={14} />
          {t('btn_add_product', 'Add New Product')}
        </Button>
        <Button variant="primary" onClick={openBatch}>
          <Layers size={14} />
          {t('btn_add_batch', 'Add Stock Batch')}
        </Button>
      </PageHeader>

      <Panel
        header={
          <>
            <TabBar
              tabs={(
                [
                  ['products', t('inv_all_products', 'All Products'), items.length],
                  ['batches', t('inv_batch_breakdown', 'Batch & Expiry Breakdown'), batchCount],
                  ['low_stock', t('inv_low_stock', 'Low Stock Items'), lowItems.length],
                ] as [View, string, number | null][]
              ).map(([key, text, n]) => ({
                key,
                label: n === null ? text : `${text} (${n})`,
              }))}
              active={view}
              onSelect={setView}
            />
            <Spacer />
            <SearchBox
              name="search"
              value={search}
              placeholder={t('inv_search_ph', 'Search by product name, SKU or batch...')}
              onChange={setSearch}
            />
            <LoadingRestNote loading={view === 'batches' ? batchesLoading : itemsLoading} />
            <Counter testId="inventory-counter">
              SHOWING {showingCount} OF {loadedCount} {view === 'batches' ? 'BATCHES' : 'PRODUCTS'}
            </Counter>
          </>
        }
      >
        <TableWrap>
          {view === 'batches' ? (
            <DataTable
              testId="batches-table"
              columns={batchColumns}
              rows={shownBatches}
              rowKey={(b) => b.id}
              rowAttributes={(b) => ({ 'data-batch': b.batch_number })}
              rowContext={(b) => ({ type: 'batch', id: b.batch_number, name: b.item_name })}
              guard={batchMatches.guard}
              emptyText={batches === null ? undefined : t('inv_no_batches', 'No batches to show.')}
            />
          ) : (
            <DataTable
              testId="products-table"
              columns={productColumns}
              rows={productRows}
              rowKey={(i) => i.id}
              rowAttributes={(i) => ({ 'data-sku': i.sku })}
              rowContext={(i) => ({ type: 'product', id: i.sku, name: i.name })}
              guard={productGuard}
              emptyText={t('inv_no_products', 'No products to show.')}
            />
          )}
        </TableWrap>
      </Panel>

      {productOpen && (
        <FormDialog
          icon={PackagePlus}
          title={t('inv_register_product', 'Register New Product SKU')}
          label="add-product"
          onSubmit={saveProduct}
          onClose={() => setProductOpen(false)}
          submitLabel={t('inv_save_sku', 'Save SKU Item')}
          error={error}
          busy={saving}
        >
          <Field label={t('inv_f_name', 'Product Name *')}>
            <Input
              name="name"
              required
              value={product.name}
              onChange={(e) => setProduct({ ...product, name: e.target.value })}
            />
          </Field>
          <Field label={t('inv_f_sku', 'SKU Code *')}>
            <Input
              name="sku"
              required
              value={product.sku}
              onChange={(e) => setProduct({ ...product, sku: e.target.value })}
            />
          </Field>
          <Field label={t('inv_f_unit', 'Unit')}>
            <Select name="unit" value={product.unit} onChange={(e) => setProduct({ ...product, unit: e.target.value })}>
              <TextOptions values={UNITS} />
            </Select>
          </Field>
          <Field as="div" label={t('inv_f_supplier', 'Supplier / Principal')}>
            <SearchableSelect
              options={supplierOptions}
              value={product.supplierId}
              onChange={(v) => setProduct({ ...product, supplierId: v })}
              placeholder={t('inv_f_supplier_none', 'No supplier')}
              ariaLabel="supplier"
            />
          </Field>
          <Field label={t('inv_f_base_price', 'Base Price *')}>
            <NumberInput
              className={fieldStyles.input}
              name="basePrice"
              required
              value={product.basePrice}
              onChange={(basePrice) => setProduct({ ...product, basePrice })}
            />
          </Field>
        </FormDialog>
      )}

      {batchOpen && (
        <FormDialog
          icon={Layers}
          title={t('inv_add_batch_title', 'Add Product Batch & Expiry')}
          label="add-batch"
          onSubmit={saveBatch}
          onClose={() => setBatchOpen(false)}
          submitLabel={t('inv_register_batch', 'Register Batch')}
          error={error}
          busy={saving}
        >
          <Field as="div" label={t('inv_f_product', 'Product *')}>
            <SearchableSelect
              options={itemOptions}
              value={batch.itemId}
              onChange={(v) => setBatch({ ...batch, itemId: v })}
              placeholder={t('inv_f_product_ph', 'Select product...')}
              ariaLabel="product"
            />
          </Field>
          <Field label={t('inv_f_batch', 'Batch Number *')}>
            <Input
              name="batchNumber"
              required
              value={batch.batchNumber}
              onChange={(e) => setBatch({ ...batch, batchNumber: e.target.value })}
            />
          </Field>
          <Field label={t('inv_f_expiry', 'Expiry Date *')}>
            <DateInput
              name="expiryDate"
              required
              value={batch.expiryDate}
              onChange={(iso) => setBatch({ ...batch, expiryDate: iso })}
            />
          </Field>
          <Field label={t('inv_f_qty', 'Quantity *')}>
            <NumberInput
              className={fieldStyles.input}
              name="quantity"
              whole
              required
              value={batch.quantity}
              onChange={(quantity) => setBatch({ ...batch, quantity })}
            />
          </Field>
          <Field label={t('inv_f_purchase_price', 'Purchase Price *')}>
            <NumberInput
              className={fieldStyles.input}
              name="purchasePrice"
              required
              value={batch.purchasePrice}
              onChange={(purchasePrice) => setBatch({ ...batch, purchasePrice })}
            />
          </Field>
        </FormDialog>
      )}
    </Page>
  );
}
