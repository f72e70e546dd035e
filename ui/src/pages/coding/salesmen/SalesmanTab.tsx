import DataTable, { type Column } from '../../../components/DataTable';
import { NumberField, SelectField, TextField, TextOptions } from '../../../components/Field';
import { FormPanel, ListPanel } from '../../../components/Panel';
import { SuspicionChip } from '../../../components/StatusChip';
import { useTranslation } from '../../../shared/i18n/LanguageProvider';
import type { Salesman } from '../../../shared/records';
import type { SalesmanForm } from '../forms';

export function SalesmanTab(props: {
  form: SalesmanForm;
  setForm: (f: SalesmanForm) => void;
  salesmen: Salesman[];
  routes: string[];
  onSave: () => void;
}) {
  const { t } = useTranslation();
  const { form, setForm } = props;
  const bound = { form, onChange: (patch: Partial<SalesmanForm>) => setForm({ ...form, ...patch }) };
  const columns: Column<Salesman>[] = [
    { key: 'id', header: 'ID', kind: 'mono', cell: (s) => s.id },
    { key: 'name', header: t('cod_col_salesman', 'Salesman Name'), cell: (s) => <strong>{s.name}</strong> },
    { key: 'phone', header: t('cod_phone', 'Phone'), cell: (s) => s.phone },
    {
      key: 'commission',
      header: t('cod_commission', 'Commission Rate %'),
      kind: 'num',
      cell: (s) => s.commission_rate,
    },
    { key: 'status', header: t('col_status', 'Status'), cell: (s) => <SuspicionChip suspicious={!!s.is_suspicious} /> },
  ];
  return (
    <>
      <FormPanel
        name="salesman"
        title={t('cod_salesman_form', 'Salesman & Order Booker Profile')}
        onSubmit={props.onSave}
        submitLabel={t('cod_save_salesman', 'Save Salesman & Booker Code')}
      >
        <TextField label={t('cod_salesman_name', 'Salesman Name *')} wide {...bound} name="name" />
        <TextField label={t('cod_phone', 'Phone')} {...bound} name="phone" />
        <NumberField label={t('cod_commission', 'Commission Rate %')} {...bound} name="commissionRate" />
        <TextField label={t('cod_cnic', 'CNIC')} {...bound} name="cnic" />
        <SelectField label={t('cod_route', 'Route')} {...bound} name="route">
          <option value="">—</option>
          <TextOptions values={props.routes} />
        </SelectField>
      </FormPanel>
      <ListPanel title={t('cod_salesman_list', 'Registered Sales Officers')} count={props.salesmen.length}>
        <DataTable
          testId="salesmen-table"
          columns={columns}
          rows={props.salesmen}
          rowKey={(s) => s.id}
          rowAttributes={(s) => ({ 'data-name': s.name })}
          rowContext={(s) => ({ type: 'salesman', id: s.id, name: s.name })}
          emptyText={t('cod_no_records', 'No records yet.')}
        />
      </ListPanel>
    </>
  );
}
