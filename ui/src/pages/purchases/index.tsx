import { useCallback, useEffect, useMemo, useState } from 'react';
import { FileText, History, Plus, ShoppingCart, Trash2 } from 'lucide-react';
import { failureText, invokeCommand } from '../../shared/invokeCommand';
import { APP_EVENTS, emit } from '../../shared/events';
import { formatAmount, plainMoneyText } from '../../shared/format';
import { numberOr, numberText } from '../../shared/typedNumber';
import { readSystemSettings } from '../../shared/useSystemSettings';
import { useLatestLoad } from '../../shared/useLatestLoad';
import { useToast } from '../../shared/toast/NotificationProvider';
import type { Item, PurchaseView, Store, Supplier } from '../../shared/records';
import { Page, PageHeader, TabBar } from '../../components/Page';
import { useListWindows } from '../../shared/listWindows';
import Button from '../../components/Button';
import DateInput from '../../components/DateInput';
import Field, { Input, PickerField } from '../../components/Field';
import DataTable, { type Column } from '../../components/DataTable';
import { lowerNeedle, useSearchMatches } from '../../shared/useSearchFilter';
import { itemOptions, storeOptions, supplierOptions } from '../../components/pickerOptions';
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
  purchaseSearchFields,
  lineComplete,
  nextBatchNumber,
  orderTotals,
  proposedCost,
  purchaseItems,
  type PurchaseLine,
} from './model';

type View = 'create' | 'history';

const costOf = (item: Item) => numberText(proposedCost(item.base_price));

export default function PurchasesPage() {
  const toast = useToast();
  const [view, setView] = useState<View>('create');
  const [suppliers, setSuppliers] = useState<Supplier[]>([]);
  const [stores, setStores] = useState<Store[]>([]);
  const [items, setItems] = useState<Item[]>([]);
  const [purchases, setPurchases] = useState<PurchaseView[]>([]);
  const [currency, setCurrency] = useState('Rs.');

  const [supplierId, setSupplierId] = useState('');
  const [storeId, setStoreId] = useState('');
  // The product and its cost move together: a read that chooses the product proposes its cost, and a
  // typed cost outlives every read.
  const [product, setProduct] = useState<PricedProduct>({ itemId: '', price: '0', typed: false });
  const { itemId, price: cost } = product;
  const [batchNumber, setBatchNumber] = useState('');
  const [expiryDate, setExpiryDate] = useState('');
  const [quantity, setQuantity] = useState('1');
  const [lines, setLines] = useState<PurchaseLine[]>([]);
  const [search, setSearch] = useState('');
  const { posting, status, setStatus, post: postDocument } = useDocumentPost();
  const runLoad = useLatestLoad();
  const { loadingRest, load: loadRegister } = useListWindows();

  // Every list in turn; the first failure ends the load and keeps what was read. The register
  // (30,000 purchases) is asked first, in windows: its first rows come at once, and the rest
  // follows behind the pickers' lists. The draft's supplier, store and product stay while their
  // lists still hold them (a delete in the register reloads beside a draft); the first entries
  // stand in only for none or a vanished one. After a post refused for one that another window
  // deleted, the pickers' lists are read past the reply cache, and a supplier or store no longer
  // listed is dropped, never replaced (`afterRefusal`): a second post must not go to another party
  // or warehouse the clerk never chose.
  const load = useCallback(
    (afterRefusal = false) =>
      runLoad(async (read) => {
        const fresh = { bypassCache: afterRefusal };
        const kept = afterRefusal ? listedOrNone : keptChoice;
        const register = loadRegister('get_purchases', {}, setPurchases, { read });
        register.catch(() => {}); // taken below, after the pickers
        const supplierList = (await read(invokeCommand('get_suppliers', {}, fresh))) ?? [];
        setSuppliers(supplierList);
        setSupplierId((chosen) => kept(chosen, supplierList));
        const storeList = (await read(invokeCommand('get_stores', {}, fresh))) ?? [];
        setStores(storeList);
        setStoreId((chosen) => kept(chosen, storeList));
        const itemList = (await read(invokeCommand('get_items', {}, fresh))) ?? [];
        setItems(itemList);
        setProduct((pick) => reloadedProduct(pick, itemList, costOf));
        const settings = await read(readSystemSettings());
        if (settings?.currency_symbol) setCurrency(settings.currency_symbol);
        await register;
      }),
    [runLoad, loadRegister],
  );

  useEffect(() => {
    void load();
  }, [load]);

  const supplierPicks = useMemo(() => supplierOptions(suppliers), [suppliers]);
  const storePicks = useMemo(() => storeOptions(stores), [stores]);
  const itemPicks = useMemo(() => itemOptions(items), [items]);
  const totals = useMemo(() => orderTotals(lines), [lines]);
  // 30,000 purchases: the search follows the typed text at a lower priority, over texts made once; a
  // row's buttons and menu act only on a match of the text in the box.
  const { shown, guard } = useSearchMatches(purchases, search, purchaseSearchFields, lowerNeedle, view === 'history');

  function chooseProduct(value: string) {
    setProduct((pick) => chosenProduct(pick, value, items, costOf));
  }

  function addLine() {
    // A blank quantity is none and a blank cost 0; a text that is no number stops the line (its field says so).
    const qty = numberOr(quantity, 0, true);
    const unitCost = numberOr(cost, 0);
    if (qty === null || unitCost === null) return;
    const item = items.find((i) => String(i.id) === itemId);
    if (!item || !lineComplete(itemId, batchNumber, expiryDate, qty)) {
      toast.warning('Please enter valid product, batch #, expiry date and quantity.', 'INCOMPLETE LINE ITEM');
      return;
    }
    setLines((ls) => [
      ...ls,
      {
        itemId: item.id,
        itemName: item.name,
        sku: item.sku,
        batchNumber,
        expiryDate,
        quantity: qty,
        cost: unitCost,
      },
    ]);
    setBatchNumber(nextBatchNumber());
    setQuantity('50');
  }

  async function post() {
    if (supplierId === '' || storeId === '' || lines.length === 0) {
      setStatus({ text: 'Please add products and select both supplier and warehouse.', kind: 'error' });
      return;
    }
    await postDocument(
      () =>
        invokeCommand('create_purchase_atomic', {
          supplierId: Number(supplierId),
          storeId: Number(storeId),
          items: purchaseItems(lines),
        }),
      {
        posted: 'Successfully posted inward purchase & updated warehouse stock.',
        postedTitle: 'PURCHASE RECORDED',
        postedStatus: 'Successfully registered purchase order. Ledger balance and inventory updated.',
        failedTitle: 'PURCHASE ERROR',
        failedPrefix: 'Error recording purchase: ',
      },
      () => {
        // A posted order starts the next one afresh on the first entries, the reload then keeps them.
        setLines([]);
        setSupplierId(keptChoice('', suppliers));
        setStoreId(keptChoice('', stores));
        setProduct((pick) => reloadedProduct({ ...pick, itemId: '', typed: false }, items, costOf));
        void load();
      },
      (failure) => {
        if (refusedForGoneRecord(failure)) void load(true);
      },
    );
  }

  async function remove(p: PurchaseView) {
    const confirmed = await toast.confirm({
      title: 'Delete Purchase Order',
      message: `Are you sure you want to permanently delete Purchase Order ${p.purchase_number} from ${p.supplier_name}?`,
      type: 'danger',
      icon: Trash2,
      closeButton: true,
    });
    if (!confirmed) return;
    try {
      await invokeCommand('delete_purchase', { id: p.id });
      toast.success(`Purchase ${p.purchase_number} deleted.`, 'PURCHASE DELETED');
      void load();
    } catch (err) {
      toast.error(failureText(err), 'DELETE FAILED');
    }
  }

  const lineColumns: Column<PurchaseLine>[] = [
    { key: 'product', header: 'Product Description', cell: (l) => `${l.itemName} (${l.sku})` },
    { key: 'batch', header: 'Batch #', cell: (l) => l.batchNumber, kind: 'mono' },
    { key: 'expiry', header: 'Expiry Date', cell: (l) => l.expiryDate, kind: 'mono' },
    { key: 'qty', header: 'Quantity', cell: (l) => l.quantity, kind: 'num' },
    { key: 'cost', header: 'Cost', cell: (l) => plainMoneyText(l.cost), kind: 'num' },
    { key: 'total', header: 'Total', cell: (l) => plainMoneyText(l.quantity * l.cost), kind: 'num' },
  ];

  const registerColumns: Column<PurchaseView>[] = [
    { key: 'number', header: 'GRN / PO #', cell: (p) => p.purchase_number, kind: 'mono', dataCol: 'number' },
    { key: 'supplier', header: 'Principal Supplier', cell: (p) => p.supplier_name },
    { key: 'store', header: 'Receiving Store', cell: (p) => p.store_name },
    { key: 'lines', header: 'SKUs Inward', cell: (p) => `${p.item_count} Lines` },
    { key: 'date', header: 'Date Recorded', cell: (p) => <DateCell value={p.created_at} /> },
    {
      key: 'total',
      header: 'Total Inward Valuation',
      cell: (p) => `${currency} ${formatAmount(p.total_amount)}`,
      kind: 'num',
    },
    {
      key: 'actions',
      header: 'Actions',
      cell: (p) => (
        <span className={`${ds.actions} ${ds.noPrint}`}>
          <Button
            variant="small"
            onClick={() => emit(APP_EVENTS.openAuditHistory, { type: 'PURCHASE', id: p.purchase_number })}
          >
            <History size={12} /> Audit
          </Button>
          <Button variant="small" onClick={() => void remove(p)}>
            <Trash2 size={12} /> Delete
          </Button>
        </span>
      ),
    },
  ];

  return (
    <Page name="purchases">
      <PageHeader icon={ShoppingCart} title="Stock Purchase & Supplier Receiving (GRN)" badge="[04] PUR-REC">
        <TabBar
          active={view}
          onSelect={setView}
          tabs={[
            {
              key: 'create',
              label: (
                <>
                  <Plus size={13} /> New Purchase Order [F6]
                </>
              ),
            },
            {
              key: 'history',
              label: (
                <>
                  <FileText size={13} /> Inward Register ({purchases.length})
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
              <DocumentHeader title="Purchase Order">
                <PickerField
                  label="Select Manufacturer / Supplier"
                  options={supplierPicks}
                  value={supplierId}
                  onChange={(v) => setSupplierId(v)}
                  placeholder="Search and select supplier / principal..."
                  ariaLabel="supplier"
                />
                <PickerField
                  label="Receiving Store / Warehouse"
                  options={storePicks}
                  value={storeId}
                  onChange={(v) => setStoreId(v)}
                  placeholder="Select warehouse..."
                  ariaLabel="store"
                />
              </DocumentHeader>
              <LineEntry
                addLabel="Add Line"
                product={{
                  label: 'Product',
                  options: itemPicks,
                  value: itemId,
                  onChange: chooseProduct,
                  placeholder: 'Search product by title or SKU...',
                }}
                quantity={quantity}
                onQuantity={setQuantity}
                price={{
                  label: `Cost (${currency})`,
                  name: 'cost',
                  value: cost,
                  onChange: (text) => setProduct((pick) => ({ ...pick, price: text, typed: true })),
                }}
                onAdd={addLine}
                columns={lineColumns}
                lines={lines}
                removeLabel="Remove Line"
                onRemove={(i) => setLines((ls) => ls.filter((_x, j) => j !== i))}
                emptyText="No purchase lines added. Select product and batch details above."
                testId="purchase-lines"
              >
                <Field label="Batch #">
                  <Input name="batchNumber" value={batchNumber} onChange={(e) => setBatchNumber(e.target.value)} />
                </Field>
                <Field label="Expiry Date">
                  <DateInput name="expiryDate" value={expiryDate} onChange={setExpiryDate} />
                </Field>
              </LineEntry>
            </>
          }
          summary={
            <DocumentSummary
              header="Purchase Valuation"
              figures={[
                { label: 'Total Units:', testId: 'total-units', value: totals.units },
                { label: 'Total Cost:', testId: 'total-cost', value: `${currency} ${plainMoneyText(totals.total)}` },
              ]}
              actionLabel="Post Inward Stock"
              disabled={lines.length === 0 || posting}
              onAction={() => void post()}
            />
          }
        />
      ) : (
        <RegisterPanel
          loading={loadingRest}
          search={search}
          onSearch={setSearch}
          placeholder="Search purchase number, principal supplier, warehouse..."
          printLabel="Print Purchase Register"
        >
          <DataTable
            columns={registerColumns}
            rows={shown}
            rowKey={(p) => p.id}
            emptyText={'No purchase orders recorded. Click "New Purchase Order" to receive stock.'}
            rowContext={(p) => ({
              type: 'purchase',
              id: p.purchase_number,
              name: p.supplier_name,
              raw: { id: p.id },
            })}
            guard={guard}
            testId="purchase-register"
          />
        </RegisterPanel>
      )}
    </Page>
  );
}
