import DataTable, { type Column } from '../../../components/DataTable';
import DeleteButton from '../../../components/DeleteButton';
import Field, { NumberField, SelectField, TextField, TextOptions } from '../../../components/Field';
import { FormPanel, ListPanel } from '../../../components/Panel';
import SearchableSelect, { type SelectOption } from '../../../components/SearchableSelect';
import { useTranslation } from '../../../shared/i18n/LanguageProvider';
import type { Item } from '../../../shared/records';
import type { ProductForm } from '../forms';
import { CodeField, codingNeedle, money } from '../tabParts';
import { useSearchMatches } from '../../../shared/useSearchFilter';

const productFields = (i: Item) => [i.name, i.sku, i.generic_name];

export function ProductTab(props: {
  /** The list shows its first rows and is still reading the rest. */
  loadingRest?: boolean;
  form: ProductForm;
  setForm: (f: ProductForm) => void;
  vendorId: string;
  vendorOptions: SelectOption[];
  units: string[];
  groups: string[];
  items: Item[];
  search: string;
  setSearch: (s: string) => void;
  onGenerateSku: () => void;
  onSave: () => void;
  onDelete: (i: Item) => void;
}) {
  const { t } = useTranslation();
  const { form, setForm } = props;
  const set = (patch: Partial<ProductForm>) => setForm({ ...form, ...patch });
  const bound = { form, onChange: set };
  const { shown, guard } = useSearchMatches(props.items, props.search, productFields, codingNeedle);
  const columns: Column<Item>[] = [
    { key: 'sku', header: 'SKU', kind: 'mono', cell: (i) => i.sku },
    { key: 'name', header: t('cod_col_product', 'Product Title'), cell: (i) => <strong>{i.name}</strong> },
    { key: 'formula', header: t('cod_formula', 'Generic Formula'), cell: (i) => i.generic_name },
    { key: 'strength', header: t('cod_strength', 'Strength'), cell: (i) => i.strength },
    { key: 'unit', header: t('cod_col_unit', 'Unit'), cell: (i) => i.unit },
    { key: 'base', header: t('cod_col_base_price', 'Base Price'), kind: 'num', cell: (i) => money(i.base_price) },
    { key: 'trade', header: t('cod_trade_price', 'Trade Price'), kind: 'num', cell: (i) => money(i.trade_price) },
    { key: 'retail', header: t('cod_retail_price', 'Retail Price'), kind: 'num', cell: (i) => money(i.retail_price) },
    { key: 'stock', header: t('inv_col_stock', 'Physical Stock'), kind: 'num', cell: (i) => i.total_stock },
    {
      key: 'actions',
      header: t('col_actions', 'Actions'),
      cell: (i) => <DeleteButton label={t('btn_delete', 'Delete')} onClick={() => props.onDelete(i)} />,
    },
  ];
  return (
    <>
      <FormPanel
        name="product"
        title={t('cod_product_form', 'Product Coding & Price Structure')}
        onSubmit={props.onSave}
        submitLabel={t('cod_save_product', 'Save Product Code')}
      >
        <Field as="div" wide label={t('cod_vendor', 'Principal Vendor')}>
          <SearchableSelect
            options={props.vendorOptions}
            value={props.vendorId}
            onChange={(v) => set({ vendorId: v })}
            placeholder={t('cod_vendor_ph', 'Select principal vendor...')}
            ariaLabel="vendor"
          />
        </Field>
        <CodeField
          label={t('cod_sku', 'Product SKU Code *')}
          {...bound}
          name="sku"
          onGenerate={props.onGenerateSku}
          title="Allocate SKU"
        />
        <TextField label={t('cod_product_title', 'Product Title *')} wide {...bound} name="name" />
        <TextField label={t('cod_formula', 'Generic Formula')} {...bound} name="genericName" />
        <TextField label={t('cod_strength', 'Strength')} {...bound} name="strength" />
        <SelectField label={t('cod_unit', 'Unit (UOM)')} {...bound} name="unit">
          {!props.units.includes(form.unit) && <option value={form.unit}>{form.unit}</option>}
          <TextOptions values={props.units} />
        </SelectField>
        <SelectField label={t('cod_group', 'Product Group')} {...bound} name="group">
          <option value="">—</option>
          <TextOptions values={props.groups} />
        </SelectField>
        <TextField label={t('cod_packing', 'Packing')} {...bound} name="packing" />
        <NumberField label={t('cod_base_price', 'Base Price *')} {...bound} name="basePrice" />
        <NumberField
          label={t('cod_trade_price', 'Trade Price')}
          {...bound}
          name="tradePrice"
          placeholder={t('cod_trade_price_ph', 'Base price when empty')}
        />
        <NumberField
          label={t('cod_retail_price', 'Retail Price')}
          {...bound}
          name="retailPrice"
          placeholder={t('cod_retail_price_ph', 'Base price + 15% when empty')}
        />
      </FormPanel>
      <ListPanel
        title={t('cod_product_list', 'Active Product Catalog')}
        count={shown.length}
        loadingRest={props.loadingRest}
        search={props.search}
        setSearch={props.setSearch}
      >
        <DataTable
          testId="products-table"
          columns={columns}
          rows={shown}
          rowKey={(i) => i.id}
          rowAttributes={(i) => ({ 'data-sku': i.sku })}
          rowContext={(i) => ({ type: 'product', id: i.sku, name: i.name })}
          guard={guard}
          emptyText={t('cod_no_records', 'No records yet.')}
        />
      </ListPanel>
    </>
  );
}
