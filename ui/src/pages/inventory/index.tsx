import { useCallback, useEffect, useMemo, useRef, useState, type FormEvent } from 'react';
import { Boxes, Layers, PackagePlus, Search, X } from 'lucide-react';
import { failureText, invokeCommand } from '../../shared/invokeCommand';
import { readSystemSettings } from '../../shared/useSystemSettings';
import { APP_EVENTS } from '../../shared/events';
import { useTranslation } from '../../shared/i18n/LanguageProvider';
import { useToast } from '../../shared/toast/NotificationProvider';
import { useSearchParams } from '../../shell/router';
import SearchableSelect, { type SelectOption } from '../../components/SearchableSelect';
import styles from '../coding/masterPage.module.css';
import {
  STOCK_WARNING_BELOW,
  batchArgs,
  expiryStatus,
  filterBatches,
  filterItems,
  lowStock,
  money,
  productArgs,
  type BatchForm,
  type ProductForm,
} from './stock';
import type { Item, StockRow, Supplier } from '../../shared/records';

type View = 'products' | 'batches' | 'low_stock';

const UNITS = ['Box', 'Carton', 'Pack', 'Bottle', 'Piece', 'Kg'];

const EMPTY_PRODUCT: ProductForm = { name: '', sku: '', unit: 'Box', supplierId: '', basePrice: '0' };
const EMPTY_BATCH: BatchForm = { itemId: '', batchNumber: '', expiryDate: '', quantity: '0', purchasePrice: '0' };

export default function InventoryPage() {
  const { t } = useTranslation();
  const toast = useToast();
  const params = useSearchParams();

  const [items, setItems] = useState<Item[]>([]);
  const [batches, setBatches] = useState<StockRow[]>([]);
  const [suppliers, setSuppliers] = useState<Supplier[]>([]);
  const [currency, setCurrency] = useState('Rs.');
  const [view, setView] = useState<View>('products');
  const [search, setSearch] = useState('');
  const [productOpen, setProductOpen] = useState(false);
  const [batchOpen, setBatchOpen] = useState(false);
  const [product, setProduct] = useState<ProductForm>(EMPTY_PRODUCT);
  const [batch, setBatch] = useState<BatchForm>(EMPTY_BATCH);
  const [error, setError] = useState('');
  const [saving, setSaving] = useState(false);
  const loadSeq = useRef(0);

  const load = useCallback(async () => {
    const seq = ++loadSeq.current;
    const current = () => seq === loadSeq.current;
    try {
      const itemList = await invokeCommand('get_items');
      if (!current()) return;
      setItems(Array.isArray(itemList) ? itemList : []);
      const batchList = await invokeCommand('get_batches');
      if (!current()) return;
      setBatches(Array.isArray(batchList) ? batchList : []);
      const supplierList = await invokeCommand('get_suppliers');
      if (!current()) return;
      setSuppliers(Array.isArray(supplierList) ? supplierList : []);
    } catch {
      if (!current()) return;
      setItems([]);
      setBatches([]);
      return;
    }
    // The settings only give the currency symbol: when they cannot be read the lists stay and
    // the default symbol holds.
    const settings = await readSystemSettings();
    if (current() && settings && typeof settings.currency_symbol === 'string' && settings.currency_symbol !== '') {
      setCurrency(settings.currency_symbol);
    }
  }, []);

  useEffect(() => {
    void load();
    const onRefresh = () => void load();
    window.addEventListener(APP_EVENTS.refreshInventoryData, onRefresh);
    return () => window.removeEventListener(APP_EVENTS.refreshInventoryData, onRefresh);
  }, [load]);

  // Address parameters: sku, search, tab, action.
  const paramKey = params.toString();
  useEffect(() => {
    const sku = params.get('sku');
    const text = params.get('search');
    const tab = params.get('tab');
    const action = params.get('action');
    if (sku !== null) {
      setSearch(sku);
      setView('batches');
    } else if (text !== null) {
      setSearch(text);
    }
    if (tab === 'batches' || tab === 'low_stock') setView(tab);
    if (action === 'add_item') openProduct();
    if (action === 'add_batch') openBatch();
  }, [paramKey]);

  function openProduct() {
    setError('');
    setProductOpen(true);
  }

  function openBatch() {
    setError('');
    setBatchOpen(true);
  }

  const shownProducts = useMemo(() => filterItems(items, search), [items, search]);
  const shownLow = useMemo(() => filterItems(lowStock(items), search), [items, search]);
  const shownBatches = useMemo(() => filterBatches(batches, search), [batches, search]);

  const supplierOptions: SelectOption[] = useMemo(
    () => suppliers.map((s) => ({ value: String(s.id), label: s.name, phone: s.contact ?? undefined })),
    [suppliers],
  );
  const itemOptions: SelectOption[] = useMemo(
    () =>
      items.map((i) => ({
        value: String(i.id),
        label: i.name,
        code: i.sku,
        badge: `${i.total_stock} ${i.unit}`,
        address: i.generic_name ?? undefined,
      })),
    [items],
  );

  async function saveProduct(e: FormEvent) {
    e.preventDefault();
    if (product.name === '' || product.sku === '' || product.basePrice === '') return;
    setSaving(true);
    try {
      const saved = await invokeCommand('add_item', productArgs(product));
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
    setSaving(true);
    try {
      const saved = await invokeCommand('add_batch', batchArgs(batch));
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

  const showingCount = view === 'products' ? shownProducts.length : view === 'low_stock' ? shownLow.length : shownBatches.length;
  const loadedCount = view === 'batches' ? batches.length : items.length;
  const productRows = view === 'low_stock' ? shownLow : shownProducts;

  const statusChip = (s: string | null) =>
    s === 'EXPIRED' ? styles.chipDanger : s === 'NEAR EXPIRY' ? styles.chipWarning : s === 'OK' ? styles.chipSuccess : styles.chipMuted;

  return (
    <div className={styles.page} data-page="inventory">
      <div className={styles.topBar}>
        <h1 className={styles.title}>
          <Boxes size={18} />
          {t('inv_title', 'PRODUCT CATALOG & STOCK INVENTORY')}
        </h1>
        <span className={styles.badge}>[03] STOCK</span>
        <span className={styles.spacer} />
        <button type="button" className={styles.btn} onClick={openProduct}>
          <PackagePlus size={14} />
          {t('btn_add_product', 'Add New Product')}
        </button>
        <button type="button" className={styles.btnPrimary} onClick={openBatch}>
          <Layers size={14} />
          {t('btn_add_batch', 'Add Stock Batch')}
        </button>
      </div>

      <section className={styles.panel}>
        <div className={styles.panelHeader}>
          <div className={styles.tabs} role="tablist">
            {(
              [
                ['products', t('inv_all_products', 'All Products'), items.length],
                ['batches', t('inv_batch_breakdown', 'Batch & Expiry Breakdown'), batches.length],
                ['low_stock', t('inv_low_stock', 'Low Stock Items'), lowStock(items).length],
              ] as [View, string, number][]
            ).map(([key, text, n]) => (
              <button
                key={key}
                type="button"
                role="tab"
                data-tab={key}
                aria-selected={view === key}
                className={`${styles.tab} ${view === key ? styles.tabActive : ''}`}
                onClick={() => setView(key)}
              >
                {text} ({n})
              </button>
            ))}
          </div>
          <span className={styles.spacer} />
          <label className={styles.searchBox}>
            <Search size={13} />
            <input
              name="search"
              value={search}
              placeholder={t('inv_search_ph', 'Search by product name, SKU or batch...')}
              onChange={(e) => setSearch(e.target.value)}
            />
          </label>
          <span className={styles.counter} data-testid="inventory-counter">
            SHOWING {showingCount} OF {loadedCount} {view === 'batches' ? 'BATCHES' : 'PRODUCTS'}
          </span>
        </div>

        <div className={styles.tableWrap}>
          {view === 'batches' ? (
            <table className={styles.table} data-testid="batches-table">
              <thead>
                <tr>
                  <th>{t('inv_col_batch', 'Batch Number')}</th>
                  <th>{t('inv_col_product', 'Product')}</th>
                  <th>{t('inv_col_sku', 'SKU Code')}</th>
                  <th>{t('inv_col_expiry', 'Expiry Date')}</th>
                  <th className={styles.num}>{t('inv_col_qty', 'Qty in Stock')}</th>
                  <th className={styles.num}>{t('inv_col_purchase_cost', 'Purchase Cost')}</th>
                  <th>{t('col_status', 'Status')}</th>
                </tr>
              </thead>
              <tbody>
                {shownBatches.length === 0 && (
                  <tr>
                    <td colSpan={7} className={styles.emptyRow}>
                      {t('inv_no_batches', 'No batches to show.')}
                    </td>
                  </tr>
                )}
                {shownBatches.map((b) => {
                  const status = expiryStatus(b.expiry_date);
                  return (
                    <tr key={b.id} data-batch={b.batch_number}>
                      <td className={styles.mono}>{b.batch_number}</td>
                      <td>{b.item_name}</td>
                      <td className={styles.mono}>{b.item_sku}</td>
                      <td className={styles.mono}>{b.expiry_date}</td>
                      <td className={styles.num}>{b.quantity}</td>
                      <td className={styles.num}>
                        {currency} {money(b.purchase_price)}
                      </td>
                      <td>
                        <span className={`${styles.chip} ${statusChip(status)}`}>{status ?? '—'}</span>
                      </td>
                    </tr>
                  );
                })}
              </tbody>
            </table>
          ) : (
            <table className={styles.table} data-testid="products-table">
              <thead>
                <tr>
                  <th>ID</th>
                  <th>{t('inv_col_sku', 'SKU Code')}</th>
                  <th>{t('inv_col_desc', 'Product Description')}</th>
                  <th>{t('inv_col_unit', 'Unit')}</th>
                  <th className={styles.num}>{t('inv_col_price', 'Base Selling Price')}</th>
                  <th className={styles.num}>{t('inv_col_stock', 'Physical Stock')}</th>
                  <th>{t('col_actions', 'Actions')}</th>
                </tr>
              </thead>
              <tbody>
                {productRows.length === 0 && (
                  <tr>
                    <td colSpan={7} className={styles.emptyRow}>
                      {t('inv_no_products', 'No products to show.')}
                    </td>
                  </tr>
                )}
                {productRows.map((i) => (
                  <tr key={i.id} data-sku={i.sku}>
                    <td className={styles.mono}>{i.id}</td>
                    <td className={styles.mono}>{i.sku}</td>
                    <td>{i.name}</td>
                    <td>{i.unit}</td>
                    <td className={styles.num}>
                      {currency} {money(i.base_price)}
                    </td>
                    <td className={`${styles.num} ${i.total_stock < STOCK_WARNING_BELOW ? styles.warnText : ''}`} data-col="stock">
                      {i.total_stock}
                    </td>
                    <td>
                      <button
                        type="button"
                        className={styles.btnSmall}
                        onClick={() => {
                          setSearch(i.sku);
                          setView('batches');
                        }}
                      >
                        {t('btn_batches', 'Batches')}
                      </button>
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
          )}
        </div>
      </section>

      {productOpen && (
        <div className={styles.backdrop}>
          <form className={styles.dialog} onSubmit={saveProduct} role="dialog" aria-modal="true" aria-label="add-product">
            <div className={styles.dialogHeader}>
              <PackagePlus size={16} />
              <span className={styles.spacer}>{t('inv_register_product', 'Register New Product SKU')}</span>
              <button type="button" className={styles.btnIcon} aria-label="Close" onClick={() => setProductOpen(false)}>
                <X size={15} />
              </button>
            </div>
            <div className={styles.dialogBody}>
              {error && <div className={styles.errorLine}>{error}</div>}
              <label className={styles.field}>
                <span className={styles.label}>{t('inv_f_name', 'Product Name *')}</span>
                <input
                  className={styles.input}
                  name="name"
                  required
                  value={product.name}
                  onChange={(e) => setProduct({ ...product, name: e.target.value })}
                />
              </label>
              <label className={styles.field}>
                <span className={styles.label}>{t('inv_f_sku', 'SKU Code *')}</span>
                <input
                  className={styles.input}
                  name="sku"
                  required
                  value={product.sku}
                  onChange={(e) => setProduct({ ...product, sku: e.target.value })}
                />
              </label>
              <label className={styles.field}>
                <span className={styles.label}>{t('inv_f_unit', 'Unit')}</span>
                <select
                  className={styles.select}
                  name="unit"
                  value={product.unit}
                  onChange={(e) => setProduct({ ...product, unit: e.target.value })}
                >
                  {UNITS.map((u) => (
                    <option key={u} value={u}>
                      {u}
                    </option>
                  ))}
                </select>
              </label>
              <div className={styles.field}>
                <span className={styles.label}>{t('inv_f_supplier', 'Supplier / Principal')}</span>
                <SearchableSelect
                  options={supplierOptions}
                  value={product.supplierId}
                  onChange={(v) => setProduct({ ...product, supplierId: v })}
                  placeholder={t('inv_f_supplier_none', 'No supplier')}
                  ariaLabel="supplier"
                />
              </div>
              <label className={styles.field}>
                <span className={styles.label}>{t('inv_f_base_price', 'Base Price *')}</span>
                <input
                  className={styles.input}
                  name="basePrice"
                  type="number"
                  step="0.01"
                  required
                  value={product.basePrice}
                  onChange={(e) => setProduct({ ...product, basePrice: e.target.value })}
                />
              </label>
            </div>
            <div className={styles.dialogFooter}>
              <button type="button" className={styles.btn} onClick={() => setProductOpen(false)}>
                {t('btn_cancel', 'Cancel')}
              </button>
              <button type="submit" className={styles.btnPrimary} disabled={saving}>
                {t('inv_save_sku', 'Save SKU Item')}
              </button>
            </div>
          </form>
        </div>
      )}

      {batchOpen && (
        <div className={styles.backdrop}>
          <form className={styles.dialog} onSubmit={saveBatch} role="dialog" aria-modal="true" aria-label="add-batch">
            <div className={styles.dialogHeader}>
              <Layers size={16} />
              <span className={styles.spacer}>{t('inv_add_batch_title', 'Add Product Batch & Expiry')}</span>
              <button type="button" className={styles.btnIcon} aria-label="Close" onClick={() => setBatchOpen(false)}>
                <X size={15} />
              </button>
            </div>
            <div className={styles.dialogBody}>
              {error && <div className={styles.errorLine}>{error}</div>}
              <div className={styles.field}>
                <span className={styles.label}>{t('inv_f_product', 'Product *')}</span>
                <SearchableSelect
                  options={itemOptions}
                  value={batch.itemId}
                  onChange={(v) => setBatch({ ...batch, itemId: v })}
                  placeholder={t('inv_f_product_ph', 'Select product...')}
                  ariaLabel="product"
                />
              </div>
              <label className={styles.field}>
                <span className={styles.label}>{t('inv_f_batch', 'Batch Number *')}</span>
                <input
                  className={styles.input}
                  name="batchNumber"
                  required
                  value={batch.batchNumber}
                  onChange={(e) => setBatch({ ...batch, batchNumber: e.target.value })}
                />
              </label>
              <label className={styles.field}>
                <span className={styles.label}>{t('inv_f_expiry', 'Expiry Date *')}</span>
                <input
                  className={styles.input}
                  name="expiryDate"
                  type="date"
                  placeholder="YYYY-MM-DD"
                  required
                  value={batch.expiryDate}
                  onChange={(e) => setBatch({ ...batch, expiryDate: e.target.value })}
                />
              </label>
              <label className={styles.field}>
                <span className={styles.label}>{t('inv_f_qty', 'Quantity *')}</span>
                <input
                  className={styles.input}
                  name="quantity"
                  type="number"
                  min="1"
                  step="1"
                  required
                  value={batch.quantity}
                  onChange={(e) => setBatch({ ...batch, quantity: e.target.value })}
                />
              </label>
              <label className={styles.field}>
                <span className={styles.label}>{t('inv_f_purchase_price', 'Purchase Price *')}</span>
                <input
                  className={styles.input}
                  name="purchasePrice"
                  type="number"
                  step="0.01"
                  required
                  value={batch.purchasePrice}
                  onChange={(e) => setBatch({ ...batch, purchasePrice: e.target.value })}
                />
              </label>
            </div>
            <div className={styles.dialogFooter}>
              <button type="button" className={styles.btn} onClick={() => setBatchOpen(false)}>
                {t('btn_cancel', 'Cancel')}
              </button>
              <button type="submit" className={styles.btnPrimary} disabled={saving}>
                {t('inv_register_batch', 'Register Batch')}
              </button>
            </div>
          </form>
        </div>
      )}
    </div>
  );
}
