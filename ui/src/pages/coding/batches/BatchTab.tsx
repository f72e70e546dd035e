import DataTable, { type Column } from '../../../components/DataTable';
import Field, { DateField, NumberField, Select, TextField } from '../../../components/Field';
import { FormPanel, ListPanel } from '../../../components/Panel';
import SearchableSelect, { type SelectOption } from '../../../components/SearchableSelect';
import { useTranslation } from '../../../shared/i18n/LanguageProvider';
import type { Item, StockRow, Store } from '../../../shared/records';
import type { BatchForm } from '../forms';
import { money } from '../tabParts';

export function BatchTab(props: {
  /** The list shows its first rows and is still reading the rest. */
  loadingRest?: boolean;
  form: BatchForm;
  setForm: (f: BatchForm) => void;
  itemOptions: SelectOption[];
  stores: Store[];
  items: Item[];
  batches: StockRow[];
  onSave: () => void;
}) {
  const { t } = useTranslation();
  const { form, setForm } = props;
  const set = (patch: Partial<BatchForm>) => setForm({ ...form, ...patch });
  const bound = { form, onChange: set };
  const unitOf = new Map(props.items.map((i) => [i.id, i.unit]));
  const storeName = new Map(props.stores.map((s) => [s.id, s.name]));
  const columns: Column<StockRow>[] = [
    { key: 'batch', header: t('inv_col_batch', 'Batch Number'), kind: 'mono', cell: (b) => b.batch_number },
    { key: 'sku', header: 'SKU', kind: 'mono', cell: (b) => b.item_sku },
    { key: 'product', header: t('inv_col_desc', 'Product Description'), cell: (b) => b.item_name },
    { key: 'store', header: t('cod_col_store_short', 'Store'), cell: (b) => storeName.get(b.store_id) ?? b.store_id },
    { key: 'expiry', header: t('inv_col_expiry', 'Expiry Date'), kind: 'mono', cell: (b) => b.expiry_date },
    {
      key: 'balance',
      header: t('cod_balance', 'Balance'),
      kind: 'num',
      cell: (b) => (
        <>
          {b.quantity.toLocaleString('en-US')} {unitOf.get(b.item_id) ?? ''}
        </>
      ),
    },
    {
      key: 'cost',
      header: t('inv_col_purchase_cost', 'Purchase Cost'),
      kind: 'num',
      cell: (b) => money(b.purchase_price),
    },
  ];
  return (
    <>
      <FormPanel
        name="batch"
        title={t('cod_batch_form', 'Batch & Opening Stock Balance')}
        onSubmit={props.onSave}
        submitLabel={t('cod_save_batch', 'Post Batch Opening Balance')}
      >
        <Field as="div" wide label={t('cod_batch_sku', 'Product SKU *')}>
          <SearchableSelect
            options={props.itemOptions}
            value={form.sku}
            onChange={(v) => set({ sku: v })}
            placeholder={t('cod_batch_sku_ph', 'Select product by SKU, name or formula...')}
            ariaLabel="batch-product"
          />
        </Field>
        <Field label={t('cod_store', 'Store / Warehouse')}>
          <Select name="storeId" value={form.storeId} onChange={(e) => set({ storeId: e.target.value })}>
            {!props.stores.some((s) => String(s.id) === form.storeId) && (
              <option value={form.storeId}>{form.storeId}</option>
            )}
            {props.stores.map((s) => (
              <option key={s.id} value={String(s.id)}>
                {s.id} — {s.name}
              </option>
            ))}
          </Select>
        </Field>
        <TextField label={t('cod_batch_number', 'Batch Number *')} {...bound} name="batchNumber" />
        <DateField label={t('cod_expiry_date', 'Expiry Date *')} {...bound} name="expiryDate" />
        <NumberField label={t('cod_opening_qty', 'Opening Quantity *')} {...bound} name="quantity" whole />
        <NumberField label={t('cod_purchase_price', 'Purchase Price *')} {...bound} name="purchasePrice" />
        <NumberField label={t('cod_sale_price', 'Sale Price')} {...bound} name="salePrice" />
      </FormPanel>
      <ListPanel
        title={t('cod_batch_list', 'Live Catalog Batch Balances')}
        count={props.batches.length}
        loadingRest={props.loadingRest}
      >
        <DataTable
          testId="batches-table"
          columns={columns}
          rows={props.batches}
          rowKey={(b) => b.id}
          rowAttributes={(b) => ({ 'data-batch': b.batch_number })}
          rowContext={(b) => ({ type: 'batch', id: b.batch_number, name: b.item_name })}
          emptyText={t('cod_no_records', 'No records yet.')}
        />
      </ListPanel>
    </>
  );
}
