import DataTable, { type Column } from '../../../components/DataTable';
import { DateField, SelectField, TextField } from '../../../components/Field';
import { FormPanel, ListPanel } from '../../../components/Panel';
import { useTranslation } from '../../../shared/i18n/LanguageProvider';
import type { Store } from '../../../shared/records';
import type { StoreForm } from '../forms';
import { ExpiryCell } from '../tabParts';

export const STORE_TYPES: [string, string][] = [
  ['sales', 'Active Sales & Dispatch'],
  ['returns', 'Claims & Returns Hub'],
  ['general', 'General Buffer Stock'],
];

export function StoreTab(props: {
  form: StoreForm;
  setForm: (f: StoreForm) => void;
  stores: Store[];
  today: string;
  onSave: () => void;
}) {
  const { t } = useTranslation();
  const { form, setForm } = props;
  const bound = { form, onChange: (patch: Partial<StoreForm>) => setForm({ ...form, ...patch }) };
  const columns: Column<Store>[] = [
    { key: 'id', header: 'ID', kind: 'mono', cell: (s) => s.id },
    { key: 'name', header: t('cod_col_store', 'Warehouse / Store'), cell: (s) => <strong>{s.name}</strong> },
    { key: 'location', header: t('cod_location', 'Location'), cell: (s) => s.location },
    {
      key: 'type',
      header: t('cod_store_type', 'Store Type'),
      cell: (s) => STORE_TYPES.find(([v]) => v === s.store_type)?.[1] ?? s.store_type,
    },
    { key: 'dsl', header: t('cod_col_dsl', 'DSL'), kind: 'mono', cell: (s) => s.drug_license },
    {
      key: 'expiry',
      header: t('cod_license_expiry', 'Licence Expiry'),
      kind: 'mono',
      cell: (s) => <ExpiryCell date={s.license_expiry} today={props.today} />,
    },
  ];
  return (
    <>
      <FormPanel
        name="store"
        title={t('cod_store_form', 'Warehouse / Store & Drug Licence Profile')}
        onSubmit={props.onSave}
        submitLabel={t('cod_save_store', 'Save Warehouse Code')}
      >
        <TextField label={t('cod_store_name', 'Warehouse / Store Name *')} wide {...bound} name="name" />
        <TextField label={t('cod_location', 'Location')} {...bound} name="location" />
        <SelectField label={t('cod_store_type', 'Store Type')} {...bound} name="storeType">
          {STORE_TYPES.map(([value, text]) => (
            <option key={value} value={value}>
              {text}
            </option>
          ))}
        </SelectField>
        <TextField label={t('cod_drug_license', 'Drug Sale Licence (DSL)')} {...bound} name="drugLicense" />
        <DateField label={t('cod_license_expiry', 'Licence Expiry')} {...bound} name="licenseExpiry" />
      </FormPanel>
      <ListPanel title={t('cod_store_list', 'Warehouses & Stores')} count={props.stores.length}>
        <DataTable
          testId="stores-table"
          columns={columns}
          rows={props.stores}
          rowKey={(s) => s.id}
          rowAttributes={(s) => ({ 'data-name': s.name })}
          emptyText={t('cod_no_records', 'No records yet.')}
        />
      </ListPanel>
    </>
  );
}
