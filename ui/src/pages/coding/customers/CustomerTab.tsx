import DataTable, { CellNote, type Column } from '../../../components/DataTable';
import DeleteButton from '../../../components/DeleteButton';
import { DateField, NumberField, SelectField, TextField } from '../../../components/Field';
import { FormPanel, ListPanel } from '../../../components/Panel';
import { SuspicionChip } from '../../../components/StatusChip';
import { useTranslation } from '../../../shared/i18n/LanguageProvider';
import type { Customer } from '../../../shared/records';
import type { CustomerForm } from '../forms';
import { CodeField, ExpiryCell, codingNeedle, money } from '../tabParts';
import { useSearchMatches } from '../../../shared/useSearchFilter';

const customerFields = (c: Customer) => [c.name, c.code, c.address, c.town, c.drug_license];

export function CustomerTab(props: {
  /** The list shows its first rows and is still reading the rest. */
  loadingRest?: boolean;
  form: CustomerForm;
  setForm: (f: CustomerForm) => void;
  towns: string[];
  customers: Customer[];
  search: string;
  setSearch: (s: string) => void;
  today: string;
  onGenerateCode: () => void;
  onSave: () => void;
  onDelete: (c: Customer) => void;
}) {
  const { t } = useTranslation();
  const { form, setForm } = props;
  const set = (patch: Partial<CustomerForm>) => setForm({ ...form, ...patch });
  const bound = { form, onChange: set };
  const { shown, guard } = useSearchMatches(props.customers, props.search, customerFields, codingNeedle);
  const columns: Column<Customer>[] = [
    { key: 'code', header: t('cod_col_code', 'Code'), kind: 'mono', cell: (c) => c.code },
    {
      key: 'name',
      header: t('cod_col_name', 'Customer / Pharmacy'),
      cell: (c) => (
        <>
          <strong>{c.name}</strong>
          {c.address && <CellNote>{c.address}</CellNote>}
        </>
      ),
    },
    { key: 'town', header: t('cod_town', 'Town'), cell: (c) => c.town },
    { key: 'phone', header: t('cod_phone', 'Phone'), cell: (c) => c.phone },
    { key: 'dsl', header: t('cod_col_dsl', 'DSL'), kind: 'mono', cell: (c) => c.drug_license },
    {
      key: 'expiry',
      header: t('cod_license_expiry', 'Licence Expiry'),
      kind: 'mono',
      cell: (c) => <ExpiryCell date={c.license_expiry} today={props.today} />,
    },
    { key: 'credit', header: t('cod_credit_limit', 'Credit Limit'), kind: 'num', cell: (c) => money(c.credit_limit) },
    {
      key: 'status',
      header: t('col_status', 'Status'),
      cell: (c) => <SuspicionChip suspicious={!!c.is_suspicious} reason={c.suspicious_reason} />,
    },
    {
      key: 'actions',
      header: t('col_actions', 'Actions'),
      cell: (c) => <DeleteButton label={t('btn_delete', 'Delete')} onClick={() => props.onDelete(c)} />,
    },
  ];
  return (
    <>
      <FormPanel
        name="customer"
        title={t('cod_customer_form', 'Customer / Pharmacy Account (DRAP Form 2-A)')}
        onSubmit={props.onSave}
        submitLabel={t('btn_save', 'Save')}
      >
        <CodeField
          label={t('cod_customer_code', 'Customer Code')}
          {...bound}
          name="code"
          onGenerate={props.onGenerateCode}
          title="Generate code"
        />
        <TextField label={t('cod_customer_title', 'Customer / Pharmacy Title *')} wide {...bound} name="name" />
        <TextField label={t('cod_contact_person', 'Contact Person')} {...bound} name="contactPerson" />
        <TextField label={t('cod_phone', 'Phone')} {...bound} name="phone" />
        <TextField label={t('cod_address', 'Address')} wide {...bound} name="address" />
        <SelectField label={t('cod_town', 'Town')} {...bound} name="town">
          {!props.towns.includes(form.town) && <option value={form.town}>{form.town || '—'}</option>}
          {props.towns.map((town) => (
            <option key={town} value={town}>
              {town}
            </option>
          ))}
        </SelectField>
        <NumberField label={t('cod_credit_limit', 'Credit Limit')} {...bound} name="creditLimit" />
        <TextField label={t('cod_drug_license', 'Drug Sale Licence (DSL)')} {...bound} name="drugLicense" />
        <DateField label={t('cod_license_expiry', 'Licence Expiry')} {...bound} name="licenseExpiry" />
        <TextField label={t('cod_ntn', 'NTN / STRN')} {...bound} name="ntnStrn" />
        <TextField label={t('cod_cnic', 'CNIC')} {...bound} name="cnic" />
        <SelectField label={t('cod_filer', 'Tax Filer Status')} {...bound} name="isFiler">
          <option value="1">{t('cod_filer_yes', 'Filer (Active Taxpayer)')}</option>
          <option value="0">{t('cod_filer_no', 'Non-Filer')}</option>
        </SelectField>
        <TextField label={t('cod_remarks', 'Remarks')} wide {...bound} name="remarks" />
      </FormPanel>
      <ListPanel
        title={t('cod_customer_list', 'Registered Customer Accounts')}
        count={shown.length}
        loadingRest={props.loadingRest}
        search={props.search}
        setSearch={props.setSearch}
      >
        <DataTable
          testId="customers-table"
          columns={columns}
          rows={shown}
          rowKey={(c) => c.id}
          rowAttributes={(c) => ({ 'data-code': c.code })}
          rowContext={(c) => ({ type: 'customer', id: c.code, name: c.name })}
          guard={guard}
          emptyText={t('cod_no_records', 'No records yet.')}
        />
      </ListPanel>
    </>
  );
}
