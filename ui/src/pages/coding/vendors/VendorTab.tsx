import DataTable, { type Column } from '../../../components/DataTable';
import DeleteButton from '../../../components/DeleteButton';
import { TextField } from '../../../components/Field';
import { FormPanel, ListPanel } from '../../../components/Panel';
import { SuspicionChip } from '../../../components/StatusChip';
import { useTranslation } from '../../../shared/i18n/LanguageProvider';
import type { Supplier } from '../../../shared/records';
import type { VendorForm } from '../forms';
import { CodeField, contains } from '../tabParts';

export function VendorTab(props: {
  form: VendorForm;
  setForm: (f: VendorForm) => void;
  suppliers: Supplier[];
  search: string;
  setSearch: (s: string) => void;
  onGenerateCode: () => void;
  onSave: () => void;
  onDelete: (s: Supplier) => void;
}) {
  const { t } = useTranslation();
  const { form, setForm } = props;
  const set = (patch: Partial<VendorForm>) => setForm({ ...form, ...patch });
  const bound = { form, onChange: set };
  const shown = props.suppliers.filter((s) => contains([s.name, s.contact], props.search));
  const columns: Column<Supplier>[] = [
    { key: 'id', header: 'ID', kind: 'mono', cell: (s) => s.id },
    { key: 'name', header: t('cod_col_vendor', 'Principal Company'), cell: (s) => <strong>{s.name}</strong> },
    { key: 'contact', header: t('cod_contact', 'Contact'), cell: (s) => s.contact },
    { key: 'status', header: t('col_status', 'Status'), cell: (s) => <SuspicionChip suspicious={!!s.is_suspicious} /> },
    {
      key: 'actions',
      header: t('col_actions', 'Actions'),
      cell: (s) => <DeleteButton label={t('btn_delete', 'Delete')} onClick={() => props.onDelete(s)} />,
    },
  ];
  return (
    <>
      <FormPanel
        name="vendor"
        title={t('cod_vendor_form', 'Principal Company / Vendor Profile')}
        onSubmit={props.onSave}
        submitLabel={t('btn_save', 'Save')}
      >
        <CodeField
          label={t('cod_vendor_code', 'Vendor Code')}
          {...bound}
          name="code"
          onGenerate={props.onGenerateCode}
          title="Generate code"
        />
        <TextField
          label={t('cod_vendor_name', 'Principal Company / Manufacturer Name *')}
          wide
          {...bound}
          name="name"
        />
        <TextField label={t('cod_contact_person', 'Contact Person')} {...bound} name="contactPerson" />
        <TextField label={t('cod_phone', 'Phone')} {...bound} name="phone" />
        <TextField label={t('cod_address', 'Address')} wide {...bound} name="address" />
      </FormPanel>
      <ListPanel
        title={t('cod_vendor_list', 'Registered Principal Vendors')}
        count={shown.length}
        search={props.search}
        setSearch={props.setSearch}
      >
        <DataTable
          testId="suppliers-table"
          columns={columns}
          rows={shown}
          rowKey={(s) => s.id}
          rowAttributes={(s) => ({ 'data-name': s.name })}
          rowContext={(s) => ({ type: 'vendor', id: s.id, name: s.name })}
          emptyText={t('cod_no_records', 'No records yet.')}
        />
      </ListPanel>
    </>
  );
}
