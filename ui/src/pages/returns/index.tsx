import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { FilePlus2, FileText, Plus, Printer, Trash2, Undo2 } from 'lucide-react';
import { failureText, invokeCommand } from '../../shared/invokeCommand';
import { formatAmount } from '../../shared/format';
import { readSystemSettings } from '../../shared/useSystemSettings';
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
import { Panel, PanelBody, SearchBox, Spacer, TableWrap } from '../../components/Panel';
import Button from '../../components/Button';
import Field, { Input, Select } from '../../components/Field';
import DataTable, { type Column } from '../../components/DataTable';
import SearchableSelect, { type SelectOption } from '../../components/SearchableSelect';
import {
  DateCell,
  DocumentSplit,
  StatusLine,
  DocumentSummary,
  documentStyles as ds,
  type StatusMessage,
} from '../../components/DocumentForm';
import {
  batchesInStore,
  filterPurchaseReturns,
  filterSalesReturns,
  postProblem,
  returnItems,
  returnTotals,
  type Nature,
  type ReturnLine,
} from './model';

type View = 'create' | 'sales_history' | 'purchase_history';

const POSTED_TEXT = 'Return Note posted successfully. Stock returned to warehouse inventory.';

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
  const [itemId, setItemId] = useState('');
  const [itemBatches, setItemBatches] = useState<StockRow[]>([]);
  const [batchId, setBatchId] = useState('');
  const [quantity, setQuantity] = useState('1');
  const [rate, setRate] = useState('0');
  const [lines, setLines] = useState<ReturnLine[]>([]);
  const [search, setSearch] = useState('');
  const [status, setStatus] = useState<StatusMessage | null>(null);
  const [posting, setPosting] = useState(false);
  const loadSeq = useRef(0);

  // Every list in turn; the first failure ends the load and keeps what was read. The parties are
  // never chosen for the user: a return names the customer and salesman, or the supplier, it is for.
  const load = useCallback(async () => {
    const seq = ++loadSeq.current;
    const current = () => seq === loadSeq.current;
    try {
      const customerList = (await invokeCommand('get_customers')) ?? [];
      if (!current()) return;
      setCustomers(customerList);
      const salesmanList = (await invokeCommand('get_salesmen')) ?? [];
      if (!current()) return;
      setSalesmen(salesmanList);
      const supplierList = (await invokeCommand('get_suppliers')) ?? [];
      if (!current()) return;
      setSuppliers(supplierList);
      const storeList = (await invokeCommand('get_stores')) ?? [];
      if (!current()) return;
      setStores(storeList);
      if (storeList.length > 0) setStoreId(String(storeList[0].id));
      const itemList = (await invokeCommand('get_items')) ?? [];
      if (!current()) return;
      setItems(itemList);
      if (itemList.length > 0) {
        setItemId(String(itemList[0].id));
        setRate(String(itemList[0].base_price));
      }
      const settings = await readSystemSettings();
      if (!current()) return;
      if (settings?.currency_symbol) setCurrency(settings.currency_symbol);
      const sales = (await invokeCommand('get_sales_returns')) ?? [];
      if (!current()) return;
      setSalesReturns(sales);
      const purchases = (await invokeCommand('get_purchase_returns')) ?? [];
      if (!current()) return;
      setPurchaseReturns(purchases);
    } catch {
      // keep the lists read so far
    }
  }, []);

  useEffect(() => {
    void load();
  }, [load]);

  // The batches the chosen product holds in the chosen store; the line names one of them.
  const batchSeq = useRef(0);
  const [batchesVersion, setBatchesVersion] = useState(0);
  useEffect(() => {
    const seq = ++batchSeq.current;
    setItemBatches([]);
    setBatchId('');
    if (itemId === '' || storeId === '') return;
    void invokeCommand('get_item_batches', { itemId: Number(itemId) })
      .then((rows) => {
        if (seq !== batchSeq.current) return;
        const inStore = batchesInStore(rows ?? [], Number(itemId), Number(storeId));
        setItemBatches(inStore);
        setBatchId(inStore.length > 0 ? String(inStore[0].id) : '');
      })
      .catch(() => {
        if (seq === batchSeq.current) setItemBatches([]);
      });
  }, [itemId, storeId, batchesVersion]);

  const customerOptions: SelectOption[] = useMemo(
    () =>
      customers.map((c) => ({
        value: c.code,
        label: c.name,
        code: c.code,
        address: c.address ?? undefined,
        town: c.town ?? undefined,
        phone: c.phone ?? undefined,
      })),
    [customers],
  );
  const salesmanOptions: SelectOption[] = useMemo(
    () => salesmen.map((s) => ({ value: String(s.id), label: s.name, phone: s.phone ?? undefined })),
    [salesmen],
  );
  const supplierOptions: SelectOption[] = useMemo(
    () => suppliers.map((s) => ({ value: String(s.id), label: s.name, code: `SUP-${s.id}` })),
    [suppliers],
  );
  const storeOptions: SelectOption[] = useMemo(
    () => stores.map((s) => ({ value: String(s.id), label: s.name, storeType: s.store_type })),
    [stores],
  );
  const itemOptions: SelectOption[] = useMemo(
    () => items.map((i) => ({ value: String(i.id), label: i.name, code: i.sku, price: i.base_price })),
    [items],
  );
  const totals = useMemo(() => returnTotals(lines), [lines]);
  const shownSales = useMemo(() => filterSalesReturns(salesReturns, search), [salesReturns, search]);
  const shownPurchases = useMemo(() => filterPurchaseReturns(purchaseReturns, search), [purchaseReturns, search]);

  function chooseCustomer(code: string) {
    setCustomerCode(code);
    const c = customers.find((x) => x.code === code);
    if (c) setCustomerName(c.name);
  }

  function chooseProduct(value: string) {
    setItemId(value);
    const item = items.find((i) => String(i.id) === value);
    if (item) setRate(String(item.base_price));
  }

  function addItem() {
    const qty = Number(quantity);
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
        rate: Number(rate) || 0,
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
    setPosting(true);
    try {
      if (nature === 'sales') {
        await invokeCommand('create_sales_return_atomic', {
          invoiceId: null,
          customerName,
          salesmanId: Number(salesmanId),
          storeId: Number(storeId),
          reason,
          items: returnItems(lines),
        });
      } else {
        await invokeCommand('create_purchase_return_atomic', {
          supplierId: Number(supplierId),
          storeId: Number(storeId),
          reason,
          items: returnItems(lines),
        });
      }
      toast.success(POSTED_TEXT, 'RETURN RECORDED');
      setStatus({ text: POSTED_TEXT, kind: 'success' });
      setLines([]);
      setBatchesVersion((v) => v + 1);
      void load();
    } catch (err) {
      const text = failureText(err);
      toast.error(text, 'RETURN FAILED');
      setStatus({ text: `Error processing return: ${text}`, kind: 'error' });
    } finally {
      setPosting(false);
    }
  }

  const lineColumns: Column<ReturnLine>[] = [
    { key: 'n', header: '#', cell: (_l, i) => i + 1, kind: 'mono' },
    { key: 'product', header: 'Product Description', cell: (l) => l.itemName },
    { key: 'sku', header: 'SKU Code', cell: (l) => l.sku, kind: 'mono' },
    { key: 'batch', header: 'Batch #', cell: (l) => l.batchNumber, kind: 'mono', dataCol: 'batch' },
    { key: 'qty', header: 'Quantity', cell: (l) => l.quantity, kind: 'num' },
    { key: 'rate', header: 'Rate', cell: (l) => l.rate.toFixed(2), kind: 'num' },
    { key: 'total', header: 'Total Credit', cell: (l) => (l.quantity * l.rate).toFixed(2), kind: 'num' },
    {
      key: 'action',
      header: 'Action',
      cell: (_l, i) => (
        <Button
          variant="icon"
          title="Remove Item"
          aria-label="Remove Item"
          onClick={() => setLines((ls) => ls.filter((_x, j) => j !== i))}
        >
          <Trash2 size={14} />
        </Button>
      ),
    },
  ];

  const salesColumns: Column<SalesReturnView>[] = [
    { key: 'number', header: 'Return Ref #', cell: (r) => r.return_number, kind: 'mono', dataCol: 'number' },
    { key: 'party', header: 'Customer / Pharmacy', cell: (r) => r.customer_name },
    { key: 'reason', header: 'Claim Reason', cell: (r) => r.reason },
    { key: 'date', header: 'Date Recorded', cell: (r) => <DateCell value={r.created_at} /> },
    { key: 'amount', header: 'Credit Amount', cell: (r) => `${currency} ${formatAmount(r.total_amount)}`, kind: 'num' },
  ];
  const purchaseColumns: Column<PurchaseReturnView>[] = [
    { key: 'number', header: 'Return Ref #', cell: (r) => r.return_number, kind: 'mono', dataCol: 'number' },
    { key: 'party', header: 'Principal Supplier', cell: (r) => r.supplier_name },
    { key: 'reason', header: 'Claim Reason', cell: (r) => r.reason },
    { key: 'date', header: 'Date Recorded', cell: (r) => <DateCell value={r.created_at} /> },
    { key: 'amount', header: 'Credit Amount', cell: (r) => `${currency} ${formatAmount(r.total_amount)}`, kind: 'num' },
  ];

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
              <Panel header="Return Note">
                <PanelBody>
                  <div className={ds.grid}>
                    <Field label="Return Nature">
                      <Select name="nature" value={nature} onChange={(e) => setNature(e.target.value as Nature)}>
                        <option value="sales">Sales Return (From Customer Claim)</option>
                        <option value="purchase">Purchase Return (To Principal Debit Claim)</option>
                      </Select>
                    </Field>
                    {nature === 'sales' ? (
                      <>
                        <Field label="Customer / Pharmacy" as="div">
                          <SearchableSelect
                            options={customerOptions}
                            value={customerCode}
                            onChange={(v) => chooseCustomer(v)}
                            placeholder="Search customer by name, code, or town..."
                            ariaLabel="customer"
                          />
                        </Field>
                        <Field label="Salesman" as="div">
                          <SearchableSelect
                            options={salesmanOptions}
                            value={salesmanId}
                            onChange={(v) => setSalesmanId(v)}
                            placeholder="Search salesman..."
                            ariaLabel="salesman"
                          />
                        </Field>
                      </>
                    ) : (
                      <Field label="Supplier / Principal" as="div">
                        <SearchableSelect
                          options={supplierOptions}
                          value={supplierId}
                          onChange={(v) => setSupplierId(v)}
                          placeholder="Search supplier..."
                          ariaLabel="supplier"
                        />
                      </Field>
                    )}
                    <Field label="Receiving Store / Quarantine" as="div">
                      <SearchableSelect
                        options={storeOptions}
                        value={storeId}
                        onChange={(v) => setStoreId(v)}
                        placeholder="Select store..."
                        ariaLabel="store"
                      />
                    </Field>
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
                  </div>
                </PanelBody>
              </Panel>
              <Panel header="Add Item">
                <PanelBody>
                  <div className={ds.grid}>
                    <div className={ds.wide}>
                      <Field label="Product Item" as="div">
                        <SearchableSelect
                          options={itemOptions}
                          value={itemId}
                          onChange={(v) => chooseProduct(v)}
                          placeholder="Search product..."
                          ariaLabel="product"
                        />
                      </Field>
                    </div>
                    <Field label="Batch">
                      <Select name="batch" value={batchId} onChange={(e) => setBatchId(e.target.value)}>
                        {itemBatches.length === 0 && <option value="">No batch in this store</option>}
                        {itemBatches.map((b) => (
                          <option key={b.id} value={String(b.id)}>
                            {b.batch_number} · exp {b.expiry_date} · {b.quantity} in stock
                          </option>
                        ))}
                      </Select>
                    </Field>
                    <Field label="Quantity">
                      <Input
                        name="quantity"
                        type="number"
                        min={1}
                        value={quantity}
                        onChange={(e) => setQuantity(e.target.value)}
                      />
                    </Field>
                    <Field label={`Unit Rate (${currency})`}>
                      <Input
                        name="rate"
                        type="number"
                        step="0.01"
                        value={rate}
                        onChange={(e) => setRate(e.target.value)}
                      />
                    </Field>
                    <Button variant="primary" onClick={addItem}>
                      <FilePlus2 size={14} /> Add Item
                    </Button>
                  </div>
                </PanelBody>
                <TableWrap>
                  <DataTable
                    columns={lineColumns}
                    rows={lines}
                    rowKey={(_l, i) => i}
                    emptyText="No items added to return claim note."
                    testId="return-lines"
                  />
                </TableWrap>
              </Panel>
            </>
          }
          summary={
            <DocumentSummary
              header="Return Credit Value"
              figures={[
                { label: 'Claim Units:', testId: 'claim-units', value: totals.units },
                { label: 'Total Net Credit:', testId: 'total-credit', value: `${currency} ${totals.total.toFixed(2)}` },
              ]}
              actionLabel="Post Return Note"
              disabled={lines.length === 0 || posting}
              onAction={() => void post()}
            />
          }
        />
      ) : (
        <Panel
          header={
            <>
              <SearchBox
                name="registerSearch"
                value={search}
                placeholder={
                  view === 'sales_history'
                    ? 'Search customer return number, pharmacy...'
                    : 'Search supplier claim number, principal...'
                }
                onChange={setSearch}
              />
              <Spacer />
              <Button onClick={() => window.print()}>
                <Printer size={14} /> Print Returns Register
              </Button>
            </>
          }
        >
          <TableWrap>{register}</TableWrap>
        </Panel>
      )}
    </Page>
  );
}
