import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { Database, DatabaseZap, Trash } from 'lucide-react';
import { failureText, invokeCommand, type CommandReply } from '../../shared/invokeCommand';
import { APP_EVENTS } from '../../shared/events';
import { keptSampleRows } from '../../shared/demoPurge';
import { SUPERSEDED, useListWindows, whileCurrent } from '../../shared/listWindows';
import { useTranslation } from '../../shared/i18n/LanguageProvider';
import { useToast } from '../../shared/toast/NotificationProvider';
import { useNavigate, useSearchParams } from '../../shared/navigation';
import type { SelectOption } from '../../components/SearchableSelect';
import Button from '../../components/Button';
import { Page, PageHeader, TabBar } from '../../components/Page';
import {
  EMPTY_BATCH,
  EMPTY_SALESMAN,
  EMPTY_STORE,
  EMPTY_VENDOR,
  batchArgs,
  batchRefused,
  customerArgs,
  emptyCustomer,
  emptyProduct,
  itemForSku,
  localCustomerCode,
  localVendorCode,
  localVendorSku,
  productArgs,
  productRefused,
  salesmanArgs,
  storeArgs,
  todayUtc,
  vendorArgs,
  type BatchForm,
  type CustomerForm,
  type ProductForm,
  type SalesmanForm,
  type StoreForm,
  type VendorForm,
} from './forms';
import { initialLocalTables, type LocalTabKey, type LocalTable } from './localTables';
import LocalTableTab from './local/LocalTableTab';
import { BatchTab } from './batches/BatchTab';
import { CustomerTab } from './customers/CustomerTab';
import { ProductTab } from './products/ProductTab';
import { SalesmanTab } from './salesmen/SalesmanTab';
import { StoreTab } from './stores/StoreTab';
import { VendorTab } from './vendors/VendorTab';
import type { Customer, Item, Salesman, StockRow, Store, Supplier } from '../../shared/records';

export const TABS = [
  ['customers', 'Customer Coding'],
  ['products', 'Product Coding'],
  ['suppliers', 'Vendor Coding'],
  ['salesmen', 'Salesman Coding'],
  ['stores', 'Warehouses & Stores'],
  ['routes', 'Rout Coding'],
  ['towns', 'Town Coding'],
  ['groups', 'Product Group'],
  ['uom', 'UOM Coding'],
  ['batches', 'Batch & Opening Balances'],
  ['accounts', 'Account Coding'],
] as const;

export type TabKey = (typeof TABS)[number][0];

function isTabKey(value: string | null): value is TabKey {
  return TABS.some(([k]) => k === value);
}

const LOCAL_TABS: LocalTabKey[] = ['routes', 'towns', 'groups', 'uom', 'accounts'];

function isLocalTab(tab: TabKey): tab is LocalTabKey {
  return (LOCAL_TABS as string[]).includes(tab);
}

/** The short list commands this page reads whole, each answering a list of rows. */
type ListCommand = 'get_salesmen' | 'get_suppliers' | 'get_stores';

async function readList<N extends ListCommand>(cmd: N, set: (rows: CommandReply<N>) => void): Promise<CommandReply<N>> {
  type Rows = CommandReply<N>;
  try {
    const rows = (await invokeCommand<ListCommand>(cmd)) as Rows;
    const list = (Array.isArray(rows) ? rows : []) as Rows;
    set(list);
    return list;
  } catch {
    set([] as Rows);
    return [] as Rows;
  }
}

export default function CodingPage() {
  const { t } = useTranslation();
  const toast = useToast();
  const params = useSearchParams();
  const navigate = useNavigate();
  const tabParam = params.get('tab');

  const [tab, setTab] = useState<TabKey>(isTabKey(tabParam) ? tabParam : 'customers');
  const [customers, setCustomers] = useState<Customer[]>([]);
  const [salesmen, setSalesmen] = useState<Salesman[]>([]);
  const [items, setItems] = useState<Item[]>([]);
  const [suppliers, setSuppliers] = useState<Supplier[]>([]);
  const [stores, setStores] = useState<Store[]>([]);
  const [batches, setBatches] = useState<StockRow[]>([]);
  const [local, setLocal] = useState(initialLocalTables);
  const [search, setSearch] = useState('');

  const towns = useMemo(() => local.towns.rows.map((r) => r.town).filter((x) => x !== ''), [local.towns]);
  const units = useMemo(() => local.uom.rows.map((r) => r.code).filter((x) => x !== ''), [local.uom]);
  const groups = useMemo(() => local.groups.rows.map((r) => r.title).filter((x) => x !== ''), [local.groups]);
  const routes = useMemo(() => local.routes.rows.map((r) => r.code).filter((x) => x !== ''), [local.routes]);

  const [customerForm, setCustomerForm] = useState<CustomerForm>(() => emptyCustomer(towns[0] ?? ''));
  const [productForm, setProductForm] = useState<ProductForm>(() => emptyProduct('', units[0] ?? 'INJ'));
  const [vendorForm, setVendorForm] = useState<VendorForm>(EMPTY_VENDOR);
  const [salesmanForm, setSalesmanForm] = useState<SalesmanForm>(EMPTY_SALESMAN);
  const [storeForm, setStoreForm] = useState<StoreForm>(EMPTY_STORE);
  const [batchForm, setBatchForm] = useState<BatchForm>(EMPTY_BATCH);

  useEffect(() => {
    if (isTabKey(tabParam)) setTab(tabParam);
  }, [tabParam]);

  // The batches (200,000 rows at a distributor's size) are read only for the tab that lists them.
  const tabRef = useRef(tab);
  tabRef.current = tab;
  // The customers, products and batches run long: each shows its first window at once and reads the
  // rest behind the other lists' first replies. A newer load ends an older one.
  const { loadingRest: customersLoading, load: loadCustomers } = useListWindows();
  const { loadingRest: itemsLoading, load: loadItems } = useListWindows();
  const { loadingRest: batchesLoading, load: loadBatches } = useListWindows();
  const loadSeq = useRef(0);
  const loadLists = useCallback(async () => {
    const seq = ++loadSeq.current;
    const options = { read: whileCurrent(() => seq === loadSeq.current) };
    const orEmpty = async <R,>(reading: Promise<R[]>, set: (rows: R[]) => void): Promise<R[]> =>
      reading.catch((err) => {
        if (err !== SUPERSEDED) set([]);
        return [];
      });
    const [c, , i, s] = await Promise.all([
      orEmpty(loadCustomers('get_customers', {}, setCustomers, options), setCustomers),
      readList('get_salesmen', setSalesmen),
      orEmpty(loadItems('get_items', {}, setItems, options), setItems),
      readList('get_suppliers', setSuppliers),
      readList('get_stores', setStores),
      tabRef.current === 'batches' ? orEmpty(loadBatches('get_batches', {}, setBatches, options), setBatches) : null,
    ]);
    return { customers: c, items: i, suppliers: s };
  }, [loadCustomers, loadItems, loadBatches]);

  // Reload on open and on every tab change.
  useEffect(() => {
    void loadLists();
  }, [loadLists, tab]);

  useEffect(() => {
    const onRefresh = () => void loadLists();
    window.addEventListener(APP_EVENTS.refreshCodingData, onRefresh);
    return () => window.removeEventListener(APP_EVENTS.refreshCodingData, onRefresh);
  }, [loadLists]);

  // The first supplier stands for the product form's vendor while none is chosen.
  const vendorId = productForm.vendorId !== '' ? productForm.vendorId : suppliers[0] ? String(suppliers[0].id) : '';
  const today = todayUtc();

  const vendorOptions: SelectOption[] = useMemo(
    () =>
      suppliers.map((s) => ({
        value: String(s.id),
        label: s.name,
        phone: s.contact ?? undefined,
        badge: s.is_suspicious ? 'SUSPICIOUS' : undefined,
        badgeColor: '#dc2626',
      })),
    [suppliers],
  );
  const itemOptions: SelectOption[] = useMemo(
    () =>
      items.map((i) => ({
        value: i.sku,
        label: i.name,
        code: i.sku,
        address: [i.generic_name, i.strength].filter(Boolean).join(' ') || undefined,
        badge: `${i.total_stock} ${i.unit}`,
      })),
    [items],
  );

  // ---- code proposals ----

  async function proposeCustomerCode(count: number) {
    let code: string;
    try {
      code = await invokeCommand('get_next_customer_code');
    } catch {
      code = localCustomerCode(count);
    }
    setCustomerForm((f) => ({ ...f, code }));
    toast.success(`Allocated Customer Code ${code}`, t('cod_code_generated', 'CODE GENERATED'));
  }

  async function proposeVendorCode(count: number) {
    let code: string;
    try {
      code = await invokeCommand('get_next_vendor_code');
    } catch {
      code = localVendorCode(count);
    }
    setVendorForm((f) => ({ ...f, code }));
    toast.success(`Allocated Vendor Code ${code}`, t('cod_code_generated', 'CODE GENERATED'));
  }

  async function proposeSku(forVendor: string) {
    const id = forVendor !== '' ? Number(forVendor) : 1;
    let sku: string;
    try {
      sku = await invokeCommand('get_next_vendor_sku', { vendorId: id });
    } catch {
      sku = localVendorSku(id);
    }
    setProductForm((f) => ({ ...f, sku }));
    toast.success(`Allocated SKU #${sku} from Vendor range bucket.`, t('cod_sku_allocated', 'AUTO SKU ALLOCATED'));
  }

  // ---- saves ----

  async function saveCustomer() {
    if (customerForm.name.trim() === '') {
      toast.warning(
        t('cod_customer_required', 'Please enter customer / pharmacy title.'),
        t('cod_title_required', 'TITLE REQUIRED'),
      );
      return;
    }
    const customer = customerArgs(customerForm);
    if (!customer) {
      toast.warning(
        t('num_mend_first', 'A number field holds no number: mend the field marked before going on.'),
        t('cod_required_fields', 'REQUIRED FIELDS'),
      );
      return;
    }
    try {
      await invokeCommand('add_customer', customer);
    } catch (err) {
      const text = failureText(err);
      toast.error(t('cod_customer_error', 'Error saving customer: ') + text, t('cod_save_error', 'SAVE ERROR'));
      // Another window saved this code first: the form keeps what was typed and takes a fresh code.
      if (text.startsWith('CODE_TAKEN:')) await proposeCustomerCode(customers.length);
      return;
    }
    const lists = await loadLists();
    toast.success(
      t('cod_customer_saved', 'Customer account saved successfully with DRAP Form 2-A metadata.'),
      t('cod_customer_saved_title', 'CUSTOMER SAVED'),
    );
    setCustomerForm(emptyCustomer(towns[0] ?? ''));
    await proposeCustomerCode(lists.customers.length);
  }

  async function saveProduct() {
    if (productForm.sku.trim() === '' || productForm.name.trim() === '') {
      toast.warning(
        t('cod_product_required', 'Please enter Product SKU code and Title.'),
        t('cod_required_fields', 'REQUIRED FIELDS'),
      );
      return;
    }
    if (productRefused(productForm)) {
      toast.warning(
        t('num_mend_first', 'A number field holds no number: mend the field marked before going on.'),
        t('cod_required_fields', 'REQUIRED FIELDS'),
      );
      return;
    }
    const args = productArgs({ ...productForm, vendorId });
    if (!args) {
      toast.warning(
        t('cod_price_required', 'Please enter the base price.'),
        t('cod_required_fields', 'REQUIRED FIELDS'),
      );
      return;
    }
    try {
      await invokeCommand('add_item', args);
    } catch (err) {
      toast.error(
        t('cod_product_error', 'Error saving product: ') + failureText(err),
        t('cod_save_error', 'SAVE ERROR'),
      );
      return;
    }
    await loadLists();
    toast.success(
      t('cod_product_saved', 'Product SKU saved into active catalog.'),
      t('cod_product_saved_title', 'PRODUCT SAVED'),
    );
    setProductForm(emptyProduct(productForm.vendorId, units[0] ?? 'INJ'));
    await proposeSku(vendorId);
  }

  async function saveVendor() {
    if (vendorForm.name.trim() === '') {
      toast.warning(
        t('cod_vendor_required', 'Please enter Principal Company / Manufacturer Name.'),
        t('cod_name_required', 'NAME REQUIRED'),
      );
      return;
    }
    try {
      await invokeCommand('add_supplier', vendorArgs(vendorForm));
    } catch (err) {
      toast.error(
        t('cod_vendor_error', 'Error saving vendor: ') + failureText(err),
        t('cod_vendor_error_title', 'VENDOR CODING ERROR'),
      );
      return;
    }
    const lists = await loadLists();
    toast.success(
      t('cod_vendor_saved', 'Vendor profile saved successfully with statutory trade terms.'),
      t('cod_vendor_saved_title', 'VENDOR REGISTERED'),
    );
    setVendorForm(EMPTY_VENDOR);
    await proposeVendorCode(lists.suppliers.length);
  }

  async function saveSalesman() {
    if (salesmanForm.name.trim() === '') return;
    const salesman = salesmanArgs(salesmanForm);
    if (!salesman) {
      toast.warning(
        t('num_mend_first', 'A number field holds no number: mend the field marked before going on.'),
        t('cod_required_fields', 'REQUIRED FIELDS'),
      );
      return;
    }
    try {
      await invokeCommand('add_salesman', salesman);
    } catch (err) {
      toast.error(
        t('cod_salesman_error', 'Error saving salesman: ') + failureText(err),
        t('cod_coding_error', 'CODING ERROR'),
      );
      return;
    }
    await loadLists();
    toast.success(
      t('cod_salesman_saved', 'Sales officer profile saved with route allocation.'),
      t('cod_salesman_saved_title', 'SALESMAN REGISTERED'),
    );
    setSalesmanForm(EMPTY_SALESMAN);
  }

  async function saveStore() {
    if (storeForm.name.trim() === '') {
      toast.warning(
        t('cod_store_required', 'Please enter warehouse/store name.'),
        t('cod_store_required_title', 'STORE NAME REQUIRED'),
      );
      return;
    }
    try {
      await invokeCommand('add_store', storeArgs(storeForm));
    } catch (err) {
      toast.error(
        t('cod_store_error', 'Error saving store: ') + failureText(err),
        t('cod_coding_error', 'CODING ERROR'),
      );
      return;
    }
    await loadLists();
    toast.success(
      t('cod_store_saved', 'Warehouse & Drug License profile saved.'),
      t('cod_store_saved_title', 'WAREHOUSE REGISTERED'),
    );
    setStoreForm(EMPTY_STORE);
  }

  async function saveBatch() {
    const item = itemForSku(items, batchForm.sku);
    if (!item) {
      toast.warning(
        t('cod_batch_sku_invalid', 'Invalid SKU selected for Opening Batch.'),
        t('cod_sku_required', 'SKU REQUIRED'),
      );
      return;
    }
    if (batchRefused(batchForm)) {
      toast.warning(
        t('num_mend_first', 'A number field holds no number: mend the field marked before going on.'),
        t('cod_required_fields', 'REQUIRED FIELDS'),
      );
      return;
    }
    const args = batchArgs(batchForm, item.id);
    if (!args) {
      toast.warning(
        t('cod_batch_price_required', 'Please enter the purchase price.'),
        t('cod_required_fields', 'REQUIRED FIELDS'),
      );
      return;
    }
    let saved: { batch_number: string; quantity: number };
    try {
      saved = await invokeCommand('add_batch', args);
    } catch (err) {
      toast.error(
        t('cod_batch_error', 'Error saving batch opening balance: ') + failureText(err),
        t('cod_batch_error_title', 'BATCH ERROR'),
      );
      return;
    }
    await loadLists();
    toast.success(
      `Opening Batch ${saved?.batch_number ?? args.batchNumber} added (${saved?.quantity ?? args.quantity} units).`,
      t('cod_batch_saved_title', 'OPENING STOCK SAVED'),
    );
    setBatchForm(EMPTY_BATCH);
  }

  // ---- deletes ----

  // A confirm names the row it deletes, its code and name, so a namesake is told apart.
  const naming = (message: string, code: string | number, name: string) => `${message} (${code} — ${name})`;

  async function remove(
    cmd: 'delete_customer' | 'delete_item' | 'delete_supplier',
    id: number,
    confirmTitle: string,
    confirmMessage: string,
    done: [string, string],
    failPrefix: string,
  ) {
    const ok = await toast.confirm({ title: confirmTitle, message: confirmMessage, type: 'danger' });
    if (!ok) return;
    try {
      await invokeCommand(cmd, { id });
    } catch (err) {
      toast.error(failPrefix + failureText(err), t('cod_delete_error', 'DELETE ERROR'));
      return;
    }
    await loadLists();
    toast.success(done[0], done[1]);
  }

  const deleteCustomer = (c: Customer) =>
    remove(
      'delete_customer',
      c.id,
      t('cod_del_customer_title', 'Delete Customer Account'),
      naming(
        t(
          'cod_del_customer_msg',
          'Are you sure you want to delete this customer account? This action cannot be undone.',
        ),
        c.code,
        c.name,
      ),
      [t('cod_customer_deleted', 'Customer account removed.'), t('cod_customer_deleted_title', 'CUSTOMER DELETED')],
      t('cod_del_customer_error', 'Error deleting customer: '),
    );

  const deleteItem = (i: Item) =>
    remove(
      'delete_item',
      i.id,
      t('cod_del_product_title', 'Delete Product SKU'),
      naming(
        t('cod_del_product_msg', 'Are you sure you want to delete this product SKU? This action cannot be undone.'),
        i.sku,
        i.name,
      ),
      [
        t('cod_product_deleted', 'Product SKU removed from catalog.'),
        t('cod_product_deleted_title', 'PRODUCT DELETED'),
      ],
      t('cod_del_product_error', 'Error deleting product: '),
    );

  const deleteSupplier = (s: Supplier) =>
    remove(
      'delete_supplier',
      s.id,
      t('cod_del_vendor_title', 'Delete Principal Vendor Profile'),
      naming(
        t('cod_del_vendor_msg', 'Are you sure you want to delete this vendor profile? This action cannot be undone.'),
        s.id,
        s.name,
      ),
      [t('cod_vendor_deleted', 'Vendor profile removed from system.'), t('cod_vendor_deleted_title', 'VENDOR DELETED')],
      t('cod_del_vendor_error', 'Error deleting supplier: '),
    );

  // ---- demo data ----

  async function loadDemo() {
    try {
      await invokeCommand('load_demo_pharma_data');
    } catch (err) {
      toast.error(
        t('cod_demo_load_error', 'Failed loading sample data: ') + failureText(err),
        t('cod_demo_error_title', 'SAMPLE DATA ERROR'),
      );
      return;
    }
    await loadLists();
    toast.success(
      t('cod_demo_loaded', 'Sample database and master coding loaded across all modules successfully!'),
      t('cod_demo_loaded_title', 'SAMPLE DATA LOADED'),
    );
  }

  async function purgeDemo() {
    const ok = await toast.confirm({
      title: t('cod_purge_title', 'Purge Sample Data'),
      message: t(
        'cod_purge_msg',
        'Are you sure you want to purge all sample batches, invoices, purchases, returns, and vouchers? System config, warehouses, and users will remain intact.',
      ),
      type: 'danger',
    });
    if (!ok) return;
    let kept: string;
    try {
      kept = keptSampleRows(await invokeCommand('purge_demo_data'));
    } catch (err) {
      toast.error(
        t('cod_purge_error', 'Failed purging sample data: ') + failureText(err),
        t('cod_purge_error_title', 'PURGE ERROR'),
      );
      return;
    }
    await loadLists();
    if (kept) {
      toast.warning(
        t('cod_purge_kept', 'Sample data purged, except these sample records your own records still use: ') +
          kept +
          '.',
        t('cod_purge_kept_title', 'SAMPLE RECORDS KEPT'),
      );
      return;
    }
    toast.success(
      t('cod_purged', 'All sample transactions, invoices, and batches purged cleanly.'),
      t('cod_purged_title', 'PURGE COMPLETE'),
    );
  }

  const setLocalTable = (key: LocalTabKey) => (table: LocalTable) => setLocal((all) => ({ ...all, [key]: table }));

  return (
    <Page name="coding">
      <PageHeader
        icon={Database}
        title={t('cod_title', 'Master Coding & Setup Console')}
        subtitle={t('cod_subtitle', 'Customers, products, vendors, salesmen, warehouses and opening batches')}
        badge="[06] CODING"
      >
        <Button onClick={() => void loadDemo()}>
          <DatabaseZap size={14} />
          {t('cod_load_demo', 'Load Sample Data')}
        </Button>
        <Button variant="danger" onClick={() => void purgeDemo()}>
          <Trash size={14} />
          {t('cod_purge_demo', 'Purge Sample Data')}
        </Button>
      </PageHeader>

      <TabBar
        tabs={TABS.map(([key, text]) => ({ key, label: t(`cod_tab_${key}`, text) }))}
        active={tab}
        onSelect={(key) => {
          // The address follows the tab, so a menu link to any tab always switches to it.
          setTab(key);
          setSearch('');
          if (tabParam !== key) navigate(`/coding/?tab=${key}`);
        }}
      />

      {tab === 'customers' && (
        <CustomerTab
          form={customerForm}
          setForm={setCustomerForm}
          towns={towns}
          customers={customers}
          loadingRest={customersLoading}
          search={search}
          setSearch={setSearch}
          today={today}
          onGenerateCode={() => void proposeCustomerCode(customers.length)}
          onSave={() => void saveCustomer()}
          onDelete={(c) => void deleteCustomer(c)}
        />
      )}
      {tab === 'products' && (
        <ProductTab
          form={productForm}
          setForm={setProductForm}
          vendorId={vendorId}
          vendorOptions={vendorOptions}
          units={units}
          groups={groups}
          items={items}
          loadingRest={itemsLoading}
          search={search}
          setSearch={setSearch}
          onGenerateSku={() => void proposeSku(vendorId)}
          onSave={() => void saveProduct()}
          onDelete={(i) => void deleteItem(i)}
        />
      )}
      {tab === 'suppliers' && (
        <VendorTab
          form={vendorForm}
          setForm={setVendorForm}
          suppliers={suppliers}
          search={search}
          setSearch={setSearch}
          onGenerateCode={() => void proposeVendorCode(suppliers.length)}
          onSave={() => void saveVendor()}
          onDelete={(s) => void deleteSupplier(s)}
        />
      )}
      {tab === 'salesmen' && (
        <SalesmanTab
          form={salesmanForm}
          setForm={setSalesmanForm}
          salesmen={salesmen}
          routes={routes}
          onSave={() => void saveSalesman()}
        />
      )}
      {tab === 'stores' && (
        <StoreTab
          form={storeForm}
          setForm={setStoreForm}
          stores={stores}
          today={today}
          onSave={() => void saveStore()}
        />
      )}
      {tab === 'batches' && (
        <BatchTab
          form={batchForm}
          setForm={setBatchForm}
          itemOptions={itemOptions}
          stores={stores}
          items={items}
          batches={batches}
          loadingRest={batchesLoading}
          onSave={() => void saveBatch()}
        />
      )}
      {isLocalTab(tab) && <LocalTableTab table={local[tab]} onChange={setLocalTable(tab)} />}
    </Page>
  );
}
