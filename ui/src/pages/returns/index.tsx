import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { FileText, Plus, Undo2 } from 'lucide-react';
import { invokeCommand } from '../../shared/invokeCommand';
import { formatAmount, plainMoneyText } from '../../shared/format';
import { numberOr, numberText } from '../../shared/typedNumber';
import { readSystemSettings } from '../../shared/useSystemSettings';
import { useLatestLoad } from '../../shared/useLatestLoad';
import { useToast } from '../../shared/toast/NotificationProvider';
import type {
  Customer,
  Item,
  PurchaseReturnView,
  Salesman,
  SalesReturnView,
  StockRow,
  Store,
  Supplier,
} from '../../shared/records';
import { Page, PageHeader, TabBar } from '../../components/Page';
import { useListWindows } from '../../shared/listWindows';
import Field, { Input, PickerField, Select } from '../../components/Field';
import DataTable, { type Column } from '../../components/DataTable';
import {
  customerOptions,
  itemOptions,
  salesmanOptions,
  storeOptions,
  supplierOptions,
} from '../../components/pickerOptions';
import {
  DateCell,
  DocumentHeader,
  DocumentSplit,
  StatusLine,
  DocumentSummary,
  LineEntry,
  RegisterPanel,
  chosenProduct,
  documentStyles as ds,
  keptChoice,
  listedOrNone,
  refusedForGoneRecord,
  reloadedProduct,
  useDocumentPost,
  type PricedProduct,
} from '../../components/DocumentForm';
import {
  batchesInStore,
  filterPurchaseReturns,
  filterSalesReturns,
  noBatchNote,
  postProblem,
  returnItems,
  returnTotals,
  type Nature,
  type ReturnLine,
} from './model';

type View = 'create' | 'sales_history' | 'purchase_history';

const rateOf = (item: Item) => numberText(item.base_price);

const POST_TEXTS = {
  posted: 'Return Note posted successfully. Stock returned to warehouse inventory.',
  postedTitle: 'RETURN RECORDED',
  failedTitle: 'RETURN FAILED',
  failedPrefix: 'Error processing return: ',
};

// The register columns both natures share; only the party column differs.
function registerColumns<R extends { return_number: string; reason: string; created_at: string; total_amount: number }>(
  partyHeader: string,
  party: (r: R) => string,
  currency: string,
): Column<R>[] {
  return [
    { key: 'number', header: 'Return Ref #', cell: (r) => r.return_number, kind: 'mono', dataCol: 'number' },
    { key: 'party', header: partyHeader, cell: party },
    { key: 'reason', header: 'Claim Reason', cell: (r) => r.reason },
    { key: 'date', header: 'Date Recorded', cell: (r) => <DateCell value={r.created_at} /> },
    { key: 'amount', header: 'Credit Amount', cell: (r) => `${currency} ${formatAmount(r.total_amount)}`, kind: 'num' },
  ];
}

export default function ReturnsPage() {
  const toast = useToast();
  const [view, setView] = useState<View>('create');
  const [nature, setNature] = useState<Nature>('sales');
  const [customers, setCustomers] = useState<Customer[]>([]);
  const [salesmen, setSalesmen] = useState<Salesman[]>([]);
  const [suppliers, setSuppliers] = useState<Supplier[]>([]);
  const [stores, setStores] = useState<Store[]>([]);
  const [items, setItems] = useState<Item[]>([]);
  const [salesReturns, setSalesReturns] = useState<SalesReturnView[]>([]);
  const [purchaseReturns, setPurchaseReturns] = useState<PurchaseReturnView[]>([]);
  const [currency, setCurrency] = useState('Rs.');

  const [customerCode, setCustomerCode] = useState('');
  const [customerName, setCustomerName] = useState('');
  const [salesmanId, setSalesmanId] = useState('');
  const [supplierId, setSupplierId] = useState('');
  const [storeId, setStoreId] = useState('');
  const [reason, setReason] = useState('');
  // The product and its rate move together: a read that chooses the product proposes its rate, and a
  // typed rate outlives every read.
  const [product, setProduct] = useState<PricedProduct>({ itemId: '', price: '0', typed: false });
  const { itemId, price: rate } = product;
  const [itemBatches, setItemBatches] = useState<StockRow[]>([]);
  const [batchId, setBatchId] = useState('');
  const [quantity, setQuantity] = useState('1');
  const [lines, setLines] = useState<ReturnLine[]>([]);
  const [search, setSearch] = useState('');
  const { posting, status, setStatus, post: postDocument } = useDocumentPost();
  const runLoad = useLatestLoad();
  const { loadingRest: salesLoading, load: loadSalesReturns } = useListWindows();
  const { loadingRest: purchaseLoading, load: loadPurchaseReturns } = useListWindows();

  // Every list in turn; the first failure ends the load and keeps what was read. The parties are
  // never chosen for the user: a return names the customer and salesman, or the supplier, it is for
  // (a supplier no longer listed is dropped, never replaced). The store and product stay while their
  // lists still hold them; the first entries stand in only for none or a vanished one. The registers
  // are asked first, in windows: their first rows come at once, and the rest follows behind the
  // pickers' lists. After a post refused for a record that another window deleted, the supplier,
  // store and item lists are read past the reply cache, and a store no longer listed is dropped too
  // (`afterRefusal`): a second post must not go to a warehouse the clerk never chose.
  const load = useCallback(
    (afterRefusal = false) =>
      runLoad(async (read) => {
        const fresh = { bypassCache: afterRefusal };
        const sales = loadSalesReturns('get_sales_returns', {}, setSalesReturns, { read });
        sales.catch(() => {}); // taken below, after the pickers
        const customerList = (await read(invokeCommand('get_customers'))) ?? [];
        setCustomers(customerList);
        const salesmanList = (await read(invokeCommand('get_salesmen'))) ?? [];
        setSalesmen(salesmanList);
        const supplierList = (await read(invokeCommand('get_suppliers', {}, fresh))) ?? [];
        setSuppliers(supplierList);
        setSupplierId((chosen) => listedOrNone(chosen, supplierList));
        const storeList = (await read(invokeCommand('get_stores', {}, fresh))) ?? [];
        setStores(storeList);
        setStoreId((chosen) => (afterRefusal ? listedOrNone : keptChoice)(chosen, storeList));
        const itemList = (await read(invokeCommand('get_items', {}, fresh))) ?? [];
        setItems(itemList);
        setProduct((pick) => reloadedProduct(pick, itemList, rateOf));
        const settings = await read(readSystemSettings());
        if (settings?.currency_symbol) setCurrency(settings.currency_symbol);
        await sales;
        await loadPurchaseReturns('get_purchase_returns', {}, setPurchaseReturns, { read });
      }),
    [runLoad, loadSalesReturns, loadPurchaseReturns],
  );

  useEffect(() => {
    void load();
  }, [load]);

  // The batches of the chosen product in the chosen store; the line names one of them. A sales
  // return may put units back into a batch the sales emptied, so its list includes those at 0; a
  // purchase return can only take from a batch holding stock. A batch chosen stays while the list read
  // again (another nature, after a post) still holds it.
  const batchSeq = useRef(0);
  const [batchesVersion, setBatchesVersion] = useState(0);
  const [allBatches, setAllBatches] = useState<StockRow[] | null>(null);
  useEffect(() => {
    const seq = ++batchSeq.current;
    setItemBatches([]);
    setAllBatches(null);
    if (itemId === '' || storeId === '') return;
    const ask = nature === 'sales' ? { itemId: Number(itemId), includeEmpty: true } : { itemId: Number(itemId) };
    void invokeCommand('get_item_batches', ask)
      .then((rows) => {
        if (seq !== batchSeq.current) return;
        const inStore = batchesInStore(rows ?? [], Number(itemId), Number(storeId));
        setAllBatches(rows ?? []);
        setItemBatches(inStore);
        setBatchId((chosen) => keptChoice(chosen, inStore));
      })
      .catch(() => {
        if (seq === batchSeq.current) setItemBatches([]);
      });
  }, [itemId, storeId, nature, batchesVersion]);
  const batchNote = useMemo(
    () => (allBatches === null ? null : noBatchNote(allBatches, Number(itemId), Number(storeId), stores, nature)),
    [allBatches, itemId, storeId, stores, nature],
  );

  const customerPicks = useMemo(() => customerOptions(customers), [customers]);
  const salesmanPicks = useMemo(() => salesmanOptions(salesmen), [salesmen]);
  const supplierPicks = useMemo(() => supplierOptions(suppliers), [suppliers]);
  const storePicks = useMemo(() => storeOptions(stores), [stores]);
  const itemPicks = useMemo(() => itemOptions(items), [items]);
  const totals = useMemo(() => returnTotals(lines), [lines]);
  const shownSales = useMemo(() => filterSalesReturns(salesReturns, search), [salesReturns, search]);
  const shownPurchases = useMemo(() => filterPurchaseReturns(purchaseReturns, search), [purchaseReturns, search]);

  function chooseCustomer(code: string) {
    setCustomerCode(code);
    const c = customers.find((x) => x.code === code);
    if (c) setCustomerName(c.name);
  }

  function chooseProduct(value: string) {
    setProduct((pick) => chosenProduct(pick, value, items, rateOf));
  }

  function addItem() {
    // A blank quantity is none and a blank rate 0; a text that is no number stops the line (its field says so).
    const qty = numberOr(quantity, 0, true);
    const unitRate = numberOr(rate, 0);
    if (qty === null || unitRate === null) return;
    const item = items.find((i) => String(i.id) === itemId);
    if (!item || !(qty > 0)) {
      toast.warning('Please select item and enter valid quantity.', 'INCOMPLETE RETURN LINE');
      return;
    }
    const batch = itemBatches.find((b) => String(b.id) === batchId);
    if (!batch) {
      toast.warning('This product holds no batch in the chosen store to return against.', 'INCOMPLETE RETURN LINE');
      return;
    }
    setLines((ls) => [
      ...ls,
      {
        itemId: item.id,
        itemName: item.name,
        sku: item.sku,
        batchId: batch.id,
        batchNumber: batch.batch_number,
        quantity: qty,
        rate: unitRate,
      },
    ]);
    setQuantity('1');
  }

  async function post() {
    const problem = postProblem(nature, { customerCode, salesmanId, supplierId, storeId }, lines.length);
    if (problem) {
      setStatus({ text: problem, kind: 'error' });
      return;
    }
    await postDocument(
      () =>
        nature === 'sales'
          ? invokeCommand('create_sales_return_atomic', {
              invoiceId: null,
              customerName,
              salesmanId: Number(salesmanId),
              storeId: Number(storeId),
              reason,
              items: returnItems(lines),
            })
          : invokeCommand('create_purchase_return_atomic', {
              supplierId: Number(supplierId),
              storeId: Number(storeId),
              reason,
              items: returnItems(lines),
            }),
      POST_TEXTS,
      () => {
        // A posted note starts the next one afresh on the first store, product and batch; the
        // parties stay, as no read chooses them. The reload then keeps these.
        setLines([]);
        setStoreId(keptChoice('', stores));
        setProduct((pick) => reloadedProduct({ ...pick, itemId: '', typed: false }, items, rateOf));
        setBatchId('');
        setBatchesVersion((v) => v + 1);
        void load();
      },
      (failure) => {
        if (!refusedForGoneRecord(failure)) return;
        setBatchesVersion((v) => v + 1);
        void load(true);
      },
    );
  }

  const lineColumns: Column<ReturnLine>[] = [
    { key: 'product', header: 'Product Description', cell: (l) => l.itemName },
    { key: 'sku', header: 'SKU Code', cell: (l) => l.sku, kind: 'mono' },
    { key: 'batch', header: 'Batch #', cell: (l) => l.batchNumber, kind: 'mono', dataCol: 'batch' },
    { key: 'qty', header: 'Quantity', cell: (l) => l.quantity, kind: 'num' },
    { key: 'rate', header: 'Rate', cell: (l) => plainMoneyText(l.rate), kind: 'num' },
    { key: 'total', header: 'Total Credit', cell: (l) => plainMoneyText(l.quantity * l.rate), kind: 'num' },
  ];

  const salesColumns = registerColumns<SalesReturnView>('Customer / Pharmacy', (r) => r.customer_name, currency);
  const purchaseColumns = registerColumns<PurchaseReturnView>('Principal Supplier', (r) => r.supplier_name, currency);

  const register =
    view === 'sales_history' ? (
      <DataTable
        columns={salesColumns}
        rows={shownSales}
        rowKey={(r) => r.id}
        emptyText={salesReturns.length === 0 ? 'No customer sales returns recorded.' : undefined}
        testId="sales-returns"
      />
    ) : (
      <DataTable
        columns={purchaseColumns}
        rows={shownPurchases}
        rowKey={(r) => r.id}
        emptyText={purchaseReturns.length === 0 ? 'No principal purchase returns recorded.' : undefined}
        testId="purchase-returns"
      />
    );

  return (
    <Page name="returns">
      <PageHeader icon={Undo2} title="Returns & Credit Notes (Claims Processing)" badge="[05] RET-DOC">
        <TabBar
          active={view}
          onSelect={setView}
          tabs={[
            {
              key: 'create',
              label: (
                <>
                  <Plus size={13} /> New Return Note
                </>
              ),
            },
            {
              key: 'sales_history',
              label: (
                <>
                  <FileText size={13} /> Customer Claims ({salesReturns.length})
                </>
              ),
            },
            {
              key: 'purchase_history',
              label: (
                <>
                  <FileText size={13} /> Supplier Claims ({purchaseReturns.length})
                </>
              ),
            },
          ]}
        />
      </PageHeader>
      <StatusLine status={status} />

      {view === 'create' ? (
        <DocumentSplit
          main={
            <>
              <DocumentHeader title="Return Note">
                {/* Two columns: the natures' names are longer than one column holds. */}
                <div className={ds.wide}>
                  <Field label="Return Nature">
                    <Select name="nature" value={nature} onChange={(e) => setNature(e.target.value as Nature)}>
                      <option value="sales">Sales Return (From Customer Claim)</option>
                      <option value="purchase">Purchase Return (To Principal Debit Claim)</option>
                    </Select>
                  </Field>
                </div>
                {nature === 'sales' ? (
                  <>
                    <PickerField
                      label="Customer / Pharmacy"
                      options={customerPicks}
                      value={customerCode}
                      onChange={(v) => chooseCustomer(v)}
                      placeholder="Search customer by name, code, or town..."
                      ariaLabel="customer"
                    />
                    <PickerField
                      label="Salesman"
                      options={salesmanPicks}
                      value={salesmanId}
                      onChange={(v) => setSalesmanId(v)}
                      placeholder="Search salesman..."
                      ariaLabel="salesman"
                    />
                  </>
                ) : (
                  <PickerField
                    label="Supplier / Principal"
                    options={supplierPicks}
                    value={supplierId}
                    onChange={(v) => setSupplierId(v)}
                    placeholder="Search supplier..."
                    ariaLabel="supplier"
                  />
                )}
                <PickerField
                  label="Receiving Store / Quarantine"
                  options={storePicks}
                  value={storeId}
                  onChange={(v) => setStoreId(v)}
                  placeholder="Select store..."
                  ariaLabel="store"
                />
                <div className={ds.wide}>
                  <Field label="Return Reason / Note">
                    <Input
                      name="reason"
                      value={reason}
                      placeholder="Expiry, Damaged seal, Batch Recall, Customer refusal..."
                      onChange={(e) => setReason(e.target.value)}
                    />
                  </Field>
                </div>
              </DocumentHeader>
              <LineEntry
                addLabel="Add Item"
                product={{
                  label: 'Product Item',
                  options: itemPicks,
                  value: itemId,
                  onChange: chooseProduct,
                  placeholder: 'Search product...',
                }}
                quantity={quantity}
                onQuantity={setQuantity}
                price={{
                  label: `Unit Rate (${currency})`,
                  name: 'rate',
                  value: rate,
                  onChange: (text) => setProduct((pick) => ({ ...pick, price: text, typed: true })),
                }}
                onAdd={addItem}
                columns={lineColumns}
                lines={lines}
                removeLabel="Remove Item"
                onRemove={(i) => setLines((ls) => ls.filter((_x, j) => j !== i))}
                emptyText="No items added to return claim note."
                testId="return-lines"
              >
                {/* Two columns, as the batch's number, expiry and stock make a long name. */}
                <div className={ds.wide}>
                  <Field label="Batch">
                    <Select name="batch" value={batchId} onChange={(e) => setBatchId(e.target.value)}>
                      {itemBatches.length === 0 && <option value="">No batch in this store</option>}
                      {itemBatches.map((b) => (
                        <option key={b.id} value={String(b.id)}>
                          {b.batch_number} · exp {b.expiry_date} · {b.quantity} in stock
                        </option>
                      ))}
                    </Select>
                    {batchNote && (
                      <span className={ds.muted} data-testid="batch-note">
                        {batchNote}
                      </span>
                    )}
                  </Field>
                </div>
              </LineEntry>
            </>
          }
          summary={
            <DocumentSummary
              header="Return Credit Value"
              figures={[
                { label: 'Claim Units:', testId: 'claim-units', value: totals.units },
                {
                  label: 'Total Net Credit:',
                  testId: 'total-credit',
                  value: `${currency} ${plainMoneyText(totals.total)}`,
                },
              ]}
              actionLabel="Post Return Note"
              disabled={lines.length === 0 || posting}
              onAction={() => void post()}
            />
          }
        />
      ) : (
        <RegisterPanel
          loading={view === 'sales_history' ? salesLoading : purchaseLoading}
          search={search}
          onSearch={setSearch}
          placeholder={
            view === 'sales_history'
              ? 'Search customer return number, pharmacy...'
              : 'Search supplier claim number, principal...'
          }
          printLabel="Print Returns Register"
        >
          {register}
        </RegisterPanel>
      )}
    </Page>
  );
}
