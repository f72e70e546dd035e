import type { FormEvent, ReactNode } from 'react';
import { Save, Search, Trash2, Wand2 } from 'lucide-react';
import { useTranslation } from '../../shared/i18n/LanguageProvider';
import SearchableSelect, { type SelectOption } from '../../components/SearchableSelect';
import styles from './masterPage.module.css';
import { isExpired, type BatchForm, type CustomerForm, type ProductForm, type SalesmanForm, type StoreForm, type VendorForm } from './forms';
import type { Customer, Item, Salesman, StockRow, Store, Supplier } from '../../shared/records';

export function Field({ label, children, wide }: { label: string; children: ReactNode; wide?: boolean }) {
  return (
    <label className={`${styles.field} ${wide ? styles.fieldWide : ''}`}>
      <span className={styles.label}>{label}</span>
      {children}
    </label>
  );
}

function FormPanel({
  title,
  onSubmit,
  submitLabel,
  children,
  name,
}: {
  title: string;
  onSubmit: () => void;
  submitLabel: string;
  children: ReactNode;
  name: string;
}) {
  const submit = (e: FormEvent) => {
    e.preventDefault();
    onSubmit();
  };
  return (
    <section className={styles.panel}>
      <div className={styles.panelHeader}>{title}</div>
      <form className={styles.panelBody} onSubmit={submit} data-form={name}>
        <div className={styles.formGrid}>{children}</div>
        <div className={styles.formActions}>
          <button type="submit" className={styles.btnPrimary}>
            <Save size={14} />
            {submitLabel}
          </button>
        </div>
      </form>
    </section>
  );
}

function ListPanel({
  title,
  count,
  search,
  setSearch,
  children,
}: {
  title: string;
  count: number;
  search?: string;
  setSearch?: (s: string) => void;
  children: ReactNode;
}) {
  const { t } = useTranslation();
  return (
    <section className={styles.panel}>
      <div className={styles.panelHeader}>
        <span>{title}</span>
        <span className={styles.counter}>({count})</span>
        <span className={styles.spacer} />
        {setSearch && (
          <label className={styles.searchBox}>
            <Search size={13} />
            <input
              name="listSearch"
              value={search}
              placeholder={t('cod_search_ph', 'Search...')}
              onChange={(e) => setSearch(e.target.value)}
            />
          </label>
        )}
      </div>
      <div className={styles.tableWrap}>{children}</div>
    </section>
  );
}

function Empty({ cols }: { cols: number }) {
  const { t } = useTranslation();
  return (
    <tr>
      <td colSpan={cols} className={styles.emptyRow}>
        {t('cod_no_records', 'No records yet.')}
      </td>
    </tr>
  );
}

function DeleteButton({ onClick, label }: { onClick: () => void; label: string }) {
  return (
    <button type="button" className={styles.btnIcon} title={label} aria-label={label} onClick={onClick}>
      <Trash2 size={14} />
    </button>
  );
}

function contains(fields: (string | null | undefined)[], search: string): boolean {
  const needle = search.trim().toLowerCase();
  if (needle === '') return true;
  return fields.some((f) => (f ?? '').toLowerCase().includes(needle));
}

const money = (n: number | null | undefined) =>
  n === null || n === undefined ? '—' : n.toLocaleString('en-US', { minimumFractionDigits: 2, maximumFractionDigits: 2 });

// ---- customers ----

export function CustomerTab(props: {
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
  const shown = props.customers.filter((c) =>
    contains([c.name, c.code, c.address, c.town, c.drug_license], props.search),
  );
  return (
    <>
      <FormPanel
        name="customer"
        title={t('cod_customer_form', 'Customer / Pharmacy Account (DRAP Form 2-A)')}
        onSubmit={props.onSave}
        submitLabel={t('btn_save', 'Save')}
      >
        <Field label={t('cod_customer_code', 'Customer Code')}>
          <div className={styles.inputRow}>
            <input className={styles.input} name="code" value={form.code} onChange={(e) => set({ code: e.target.value })} />
            <button type="button" className={styles.btnSmall} onClick={props.onGenerateCode} title="Generate code">
              <Wand2 size={12} />
              {t('cod_generate', 'Auto')}
            </button>
          </div>
        </Field>
        <Field label={t('cod_customer_title', 'Customer / Pharmacy Title *')} wide>
          <input className={styles.input} name="name" value={form.name} onChange={(e) => set({ name: e.target.value })} />
        </Field>
        <Field label={t('cod_contact_person', 'Contact Person')}>
          <input
            className={styles.input}
            name="contactPerson"
            value={form.contactPerson}
            onChange={(e) => set({ contactPerson: e.target.value })}
          />
        </Field>
        <Field label={t('cod_phone', 'Phone')}>
          <input className={styles.input} name="phone" value={form.phone} onChange={(e) => set({ phone: e.target.value })} />
        </Field>
        <Field label={t('cod_address', 'Address')} wide>
          <input className={styles.input} name="address" value={form.address} onChange={(e) => set({ address: e.target.value })} />
        </Field>
        <Field label={t('cod_town', 'Town')}>
          <select className={styles.select} name="town" value={form.town} onChange={(e) => set({ town: e.target.value })}>
            {!props.towns.includes(form.town) && <option value={form.town}>{form.town || '—'}</option>}
            {props.towns.map((town) => (
              <option key={town} value={town}>
                {town}
              </option>
            ))}
          </select>
        </Field>
        <Field label={t('cod_credit_limit', 'Credit Limit')}>
          <input
            className={styles.input}
            name="creditLimit"
            type="number"
            step="0.01"
            value={form.creditLimit}
            onChange={(e) => set({ creditLimit: e.target.value })}
          />
        </Field>
        <Field label={t('cod_drug_license', 'Drug Sale Licence (DSL)')}>
          <input
            className={styles.input}
            name="drugLicense"
            value={form.drugLicense}
            onChange={(e) => set({ drugLicense: e.target.value })}
          />
        </Field>
        <Field label={t('cod_license_expiry', 'Licence Expiry')}>
          <input
            className={styles.input}
            name="licenseExpiry"
            type="date"
            placeholder="YYYY-MM-DD"
            value={form.licenseExpiry}
            onChange={(e) => set({ licenseExpiry: e.target.value })}
          />
        </Field>
        <Field label={t('cod_ntn', 'NTN / STRN')}>
          <input className={styles.input} name="ntnStrn" value={form.ntnStrn} onChange={(e) => set({ ntnStrn: e.target.value })} />
        </Field>
        <Field label={t('cod_cnic', 'CNIC')}>
          <input className={styles.input} name="cnic" value={form.cnic} onChange={(e) => set({ cnic: e.target.value })} />
        </Field>
        <Field label={t('cod_filer', 'Tax Filer Status')}>
          <select className={styles.select} name="isFiler" value={form.isFiler} onChange={(e) => set({ isFiler: e.target.value })}>
            <option value="1">{t('cod_filer_yes', 'Filer (Active Taxpayer)')}</option>
            <option value="0">{t('cod_filer_no', 'Non-Filer')}</option>
          </select>
        </Field>
        <Field label={t('cod_remarks', 'Remarks')} wide>
          <input className={styles.input} name="remarks" value={form.remarks} onChange={(e) => set({ remarks: e.target.value })} />
        </Field>
      </FormPanel>
      <ListPanel
        title={t('cod_customer_list', 'Registered Customer Accounts')}
        count={shown.length}
        search={props.search}
        setSearch={props.setSearch}
      >
        <table className={styles.table} data-testid="customers-table">
          <thead>
            <tr>
              <th>{t('cod_col_code', 'Code')}</th>
              <th>{t('cod_col_name', 'Customer / Pharmacy')}</th>
              <th>{t('cod_town', 'Town')}</th>
              <th>{t('cod_phone', 'Phone')}</th>
              <th>{t('cod_col_dsl', 'DSL')}</th>
              <th>{t('cod_license_expiry', 'Licence Expiry')}</th>
              <th className={styles.num}>{t('cod_credit_limit', 'Credit Limit')}</th>
              <th>{t('col_status', 'Status')}</th>
              <th>{t('col_actions', 'Actions')}</th>
            </tr>
          </thead>
          <tbody>
            {shown.length === 0 && <Empty cols={9} />}
            {shown.map((c) => {
              const expired = isExpired(c.license_expiry, props.today);
              return (
                <tr key={c.id} data-code={c.code}>
                  <td className={styles.mono}>{c.code}</td>
                  <td>
                    <strong>{c.name}</strong>
                    {c.address && <div className={styles.counter}>{c.address}</div>}
                  </td>
                  <td>{c.town}</td>
                  <td>{c.phone}</td>
                  <td className={styles.mono}>{c.drug_license}</td>
                  <td className={styles.mono}>
                    {c.license_expiry}{' '}
                    {expired && <span className={`${styles.chip} ${styles.chipDanger}`}>EXPIRED</span>}
                  </td>
                  <td className={styles.num}>{money(c.credit_limit)}</td>
                  <td>
                    {c.is_suspicious ? (
                      <span className={`${styles.chip} ${styles.chipDanger}`} title={c.suspicious_reason ?? undefined}>
                        SUSPICIOUS
                      </span>
                    ) : (
                      <span className={`${styles.chip} ${styles.chipSuccess}`}>ACTIVE</span>
                    )}
                  </td>
                  <td>
                    <DeleteButton label={t('btn_delete', 'Delete')} onClick={() => props.onDelete(c)} />
                  </td>
                </tr>
              );
            })}
          </tbody>
        </table>
      </ListPanel>
    </>
  );
}

// ---- products ----

export function ProductTab(props: {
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
  const shown = props.items.filter((i) => contains([i.name, i.sku, i.generic_name], props.search));
  return (
    <>
      <FormPanel
        name="product"
        title={t('cod_product_form', 'Product Coding & Price Structure')}
        onSubmit={props.onSave}
        submitLabel={t('cod_save_product', 'Save Product Code')}
      >
        <div className={`${styles.field} ${styles.fieldWide}`}>
          <span className={styles.label}>{t('cod_vendor', 'Principal Vendor')}</span>
          <SearchableSelect
            options={props.vendorOptions}
            value={props.vendorId}
            onChange={(v) => set({ vendorId: v })}
            placeholder={t('cod_vendor_ph', 'Select principal vendor...')}
            ariaLabel="vendor"
          />
        </div>
        <Field label={t('cod_sku', 'Product SKU Code *')}>
          <div className={styles.inputRow}>
            <input className={styles.input} name="sku" value={form.sku} onChange={(e) => set({ sku: e.target.value })} />
            <button type="button" className={styles.btnSmall} onClick={props.onGenerateSku} title="Allocate SKU">
              <Wand2 size={12} />
              {t('cod_generate', 'Auto')}
            </button>
          </div>
        </Field>
        <Field label={t('cod_product_title', 'Product Title *')} wide>
          <input className={styles.input} name="name" value={form.name} onChange={(e) => set({ name: e.target.value })} />
        </Field>
        <Field label={t('cod_formula', 'Generic Formula')}>
          <input
            className={styles.input}
            name="genericName"
            value={form.genericName}
            onChange={(e) => set({ genericName: e.target.value })}
          />
        </Field>
        <Field label={t('cod_strength', 'Strength')}>
          <input className={styles.input} name="strength" value={form.strength} onChange={(e) => set({ strength: e.target.value })} />
        </Field>
        <Field label={t('cod_unit', 'Unit (UOM)')}>
          <select className={styles.select} name="unit" value={form.unit} onChange={(e) => set({ unit: e.target.value })}>
            {!props.units.includes(form.unit) && <option value={form.unit}>{form.unit}</option>}
            {props.units.map((u) => (
              <option key={u} value={u}>
                {u}
              </option>
            ))}
          </select>
        </Field>
        <Field label={t('cod_group', 'Product Group')}>
          <select className={styles.select} name="group" value={form.group} onChange={(e) => set({ group: e.target.value })}>
            <option value="">—</option>
            {props.groups.map((g) => (
              <option key={g} value={g}>
                {g}
              </option>
            ))}
          </select>
        </Field>
        <Field label={t('cod_packing', 'Packing')}>
          <input className={styles.input} name="packing" value={form.packing} onChange={(e) => set({ packing: e.target.value })} />
        </Field>
        <Field label={t('cod_base_price', 'Base Price *')}>
          <input
            className={styles.input}
            name="basePrice"
            type="number"
            step="0.01"
            value={form.basePrice}
            onChange={(e) => set({ basePrice: e.target.value })}
          />
        </Field>
        <Field label={t('cod_trade_price', 'Trade Price')}>
          <input
            className={styles.input}
            name="tradePrice"
            type="number"
            step="0.01"
            placeholder={t('cod_trade_price_ph', 'Base price when empty')}
            value={form.tradePrice}
            onChange={(e) => set({ tradePrice: e.target.value })}
          />
        </Field>
        <Field label={t('cod_retail_price', 'Retail Price')}>
          <input
            className={styles.input}
            name="retailPrice"
            type="number"
            step="0.01"
            placeholder={t('cod_retail_price_ph', 'Base price + 15% when empty')}
            value={form.retailPrice}
            onChange={(e) => set({ retailPrice: e.target.value })}
          />
        </Field>
      </FormPanel>
      <ListPanel
        title={t('cod_product_list', 'Active Product Catalog')}
        count={shown.length}
        search={props.search}
        setSearch={props.setSearch}
      >
        <table className={styles.table} data-testid="products-table">
          <thead>
            <tr>
              <th>SKU</th>
              <th>{t('cod_product_title', 'Product Title')}</th>
              <th>{t('cod_formula', 'Generic Formula')}</th>
              <th>{t('cod_strength', 'Strength')}</th>
              <th>{t('cod_unit', 'Unit')}</th>
              <th className={styles.num}>{t('cod_base_price', 'Base Price')}</th>
              <th className={styles.num}>{t('cod_trade_price', 'Trade Price')}</th>
              <th className={styles.num}>{t('cod_retail_price', 'Retail Price')}</th>
              <th className={styles.num}>{t('inv_col_stock', 'Physical Stock')}</th>
              <th>{t('col_actions', 'Actions')}</th>
            </tr>
          </thead>
          <tbody>
            {shown.length === 0 && <Empty cols={10} />}
            {shown.map((i) => (
              <tr key={i.id} data-sku={i.sku}>
                <td className={styles.mono}>{i.sku}</td>
                <td>
                  <strong>{i.name}</strong>
                </td>
                <td>{i.generic_name}</td>
                <td>{i.strength}</td>
                <td>{i.unit}</td>
                <td className={styles.num}>{money(i.base_price)}</td>
                <td className={styles.num}>{money(i.trade_price)}</td>
                <td className={styles.num}>{money(i.retail_price)}</td>
                <td className={styles.num}>{i.total_stock}</td>
                <td>
                  <DeleteButton label={t('btn_delete', 'Delete')} onClick={() => props.onDelete(i)} />
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      </ListPanel>
    </>
  );
}

// ---- vendors ----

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
  const shown = props.suppliers.filter((s) => contains([s.name, s.contact], props.search));
  return (
    <>
      <FormPanel
        name="vendor"
        title={t('cod_vendor_form', 'Principal Company / Vendor Profile')}
        onSubmit={props.onSave}
        submitLabel={t('btn_save', 'Save')}
      >
        <Field label={t('cod_vendor_code', 'Vendor Code')}>
          <div className={styles.inputRow}>
            <input className={styles.input} name="code" value={form.code} onChange={(e) => set({ code: e.target.value })} />
            <button type="button" className={styles.btnSmall} onClick={props.onGenerateCode} title="Generate code">
              <Wand2 size={12} />
              {t('cod_generate', 'Auto')}
            </button>
          </div>
        </Field>
        <Field label={t('cod_vendor_name', 'Principal Company / Manufacturer Name *')} wide>
          <input className={styles.input} name="name" value={form.name} onChange={(e) => set({ name: e.target.value })} />
        </Field>
        <Field label={t('cod_contact_person', 'Contact Person')}>
          <input
            className={styles.input}
            name="contactPerson"
            value={form.contactPerson}
            onChange={(e) => set({ contactPerson: e.target.value })}
          />
        </Field>
        <Field label={t('cod_phone', 'Phone')}>
          <input className={styles.input} name="phone" value={form.phone} onChange={(e) => set({ phone: e.target.value })} />
        </Field>
        <Field label={t('cod_address', 'Address')} wide>
          <input className={styles.input} name="address" value={form.address} onChange={(e) => set({ address: e.target.value })} />
        </Field>
      </FormPanel>
      <ListPanel
        title={t('cod_vendor_list', 'Registered Principal Vendors')}
        count={shown.length}
        search={props.search}
        setSearch={props.setSearch}
      >
        <table className={styles.table} data-testid="suppliers-table">
          <thead>
            <tr>
              <th>ID</th>
              <th>{t('cod_vendor_name', 'Principal Company')}</th>
              <th>{t('cod_contact', 'Contact')}</th>
              <th>{t('col_status', 'Status')}</th>
              <th>{t('col_actions', 'Actions')}</th>
            </tr>
          </thead>
          <tbody>
            {shown.length === 0 && <Empty cols={5} />}
            {shown.map((s) => (
              <tr key={s.id} data-name={s.name}>
                <td className={styles.mono}>{s.id}</td>
                <td>
                  <strong>{s.name}</strong>
                </td>
                <td>{s.contact}</td>
                <td>
                  {s.is_suspicious ? (
                    <span className={`${styles.chip} ${styles.chipDanger}`}>SUSPICIOUS</span>
                  ) : (
                    <span className={`${styles.chip} ${styles.chipSuccess}`}>ACTIVE</span>
                  )}
                </td>
                <td>
                  <DeleteButton label={t('btn_delete', 'Delete')} onClick={() => props.onDelete(s)} />
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      </ListPanel>
    </>
  );
}

// ---- salesmen ----

export function SalesmanTab(props: {
  form: SalesmanForm;
  setForm: (f: SalesmanForm) => void;
  salesmen: Salesman[];
  routes: string[];
  onSave: () => void;
}) {
  const { t } = useTranslation();
  const { form, setForm } = props;
  const set = (patch: Partial<SalesmanForm>) => setForm({ ...form, ...patch });
  return (
    <>
      <FormPanel
        name="salesman"
        title={t('cod_salesman_form', 'Salesman & Order Booker Profile')}
        onSubmit={props.onSave}
        submitLabel={t('cod_save_salesman', 'Save Salesman & Booker Code')}
      >
        <Field label={t('cod_salesman_name', 'Salesman Name *')} wide>
          <input className={styles.input} name="name" value={form.name} onChange={(e) => set({ name: e.target.value })} />
        </Field>
        <Field label={t('cod_phone', 'Phone')}>
          <input className={styles.input} name="phone" value={form.phone} onChange={(e) => set({ phone: e.target.value })} />
        </Field>
        <Field label={t('cod_commission', 'Commission Rate %')}>
          <input
            className={styles.input}
            name="commissionRate"
            type="number"
            step="0.01"
            value={form.commissionRate}
            onChange={(e) => set({ commissionRate: e.target.value })}
          />
        </Field>
        <Field label={t('cod_cnic', 'CNIC')}>
          <input className={styles.input} name="cnic" value={form.cnic} onChange={(e) => set({ cnic: e.target.value })} />
        </Field>
        <Field label={t('cod_route', 'Route')}>
          <select className={styles.select} name="route" value={form.route} onChange={(e) => set({ route: e.target.value })}>
            <option value="">—</option>
            {props.routes.map((r) => (
              <option key={r} value={r}>
                {r}
              </option>
            ))}
          </select>
        </Field>
      </FormPanel>
      <ListPanel title={t('cod_salesman_list', 'Registered Sales Officers')} count={props.salesmen.length}>
        <table className={styles.table} data-testid="salesmen-table">
          <thead>
            <tr>
              <th>ID</th>
              <th>{t('cod_salesman_name', 'Salesman Name')}</th>
              <th>{t('cod_phone', 'Phone')}</th>
              <th className={styles.num}>{t('cod_commission', 'Commission Rate %')}</th>
              <th>{t('col_status', 'Status')}</th>
            </tr>
          </thead>
          <tbody>
            {props.salesmen.length === 0 && <Empty cols={5} />}
            {props.salesmen.map((s) => (
              <tr key={s.id} data-name={s.name}>
                <td className={styles.mono}>{s.id}</td>
                <td>
                  <strong>{s.name}</strong>
                </td>
                <td>{s.phone}</td>
                <td className={styles.num}>{s.commission_rate}</td>
                <td>
                  {s.is_suspicious ? (
                    <span className={`${styles.chip} ${styles.chipDanger}`}>SUSPICIOUS</span>
                  ) : (
                    <span className={`${styles.chip} ${styles.chipSuccess}`}>ACTIVE</span>
                  )}
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      </ListPanel>
    </>
  );
}

// ---- stores ----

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
  const set = (patch: Partial<StoreForm>) => setForm({ ...form, ...patch });
  return (
    <>
      <FormPanel
        name="store"
        title={t('cod_store_form', 'Warehouse / Store & Drug Licence Profile')}
        onSubmit={props.onSave}
        submitLabel={t('cod_save_store', 'Save Warehouse Code')}
      >
        <Field label={t('cod_store_name', 'Warehouse / Store Name *')} wide>
          <input className={styles.input} name="name" value={form.name} onChange={(e) => set({ name: e.target.value })} />
        </Field>
        <Field label={t('cod_location', 'Location')}>
          <input className={styles.input} name="location" value={form.location} onChange={(e) => set({ location: e.target.value })} />
        </Field>
        <Field label={t('cod_store_type', 'Store Type')}>
          <select className={styles.select} name="storeType" value={form.storeType} onChange={(e) => set({ storeType: e.target.value })}>
            {STORE_TYPES.map(([value, text]) => (
              <option key={value} value={value}>
                {text}
              </option>
            ))}
          </select>
        </Field>
        <Field label={t('cod_drug_license', 'Drug Sale Licence (DSL)')}>
          <input
            className={styles.input}
            name="drugLicense"
            value={form.drugLicense}
            onChange={(e) => set({ drugLicense: e.target.value })}
          />
        </Field>
        <Field label={t('cod_license_expiry', 'Licence Expiry')}>
          <input
            className={styles.input}
            name="licenseExpiry"
            type="date"
            placeholder="YYYY-MM-DD"
            value={form.licenseExpiry}
            onChange={(e) => set({ licenseExpiry: e.target.value })}
          />
        </Field>
      </FormPanel>
      <ListPanel title={t('cod_store_list', 'Warehouses & Stores')} count={props.stores.length}>
        <table className={styles.table} data-testid="stores-table">
          <thead>
            <tr>
              <th>ID</th>
              <th>{t('cod_store_name', 'Warehouse / Store')}</th>
              <th>{t('cod_location', 'Location')}</th>
              <th>{t('cod_store_type', 'Store Type')}</th>
              <th>{t('cod_col_dsl', 'DSL')}</th>
              <th>{t('cod_license_expiry', 'Licence Expiry')}</th>
            </tr>
          </thead>
          <tbody>
            {props.stores.length === 0 && <Empty cols={6} />}
            {props.stores.map((s) => (
              <tr key={s.id} data-name={s.name}>
                <td className={styles.mono}>{s.id}</td>
                <td>
                  <strong>{s.name}</strong>
                </td>
                <td>{s.location}</td>
                <td>{STORE_TYPES.find(([v]) => v === s.store_type)?.[1] ?? s.store_type}</td>
                <td className={styles.mono}>{s.drug_license}</td>
                <td className={styles.mono}>
                  {s.license_expiry}{' '}
                  {isExpired(s.license_expiry, props.today) && (
                    <span className={`${styles.chip} ${styles.chipDanger}`}>EXPIRED</span>
                  )}
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      </ListPanel>
    </>
  );
}

// ---- opening batches ----

export function BatchTab(props: {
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
  const unitOf = new Map(props.items.map((i) => [i.id, i.unit]));
  const storeName = new Map(props.stores.map((s) => [s.id, s.name]));
  return (
    <>
      <FormPanel
        name="batch"
        title={t('cod_batch_form', 'Batch & Opening Stock Balance')}
        onSubmit={props.onSave}
        submitLabel={t('cod_save_batch', 'Post Batch Opening Balance')}
      >
        <div className={`${styles.field} ${styles.fieldWide}`}>
          <span className={styles.label}>{t('cod_batch_sku', 'Product SKU *')}</span>
          <SearchableSelect
            options={props.itemOptions}
            value={form.sku}
            onChange={(v) => set({ sku: v })}
            placeholder={t('cod_batch_sku_ph', 'Select product by SKU, name or formula...')}
            ariaLabel="batch-product"
          />
        </div>
        <Field label={t('cod_store', 'Store / Warehouse')}>
          <select className={styles.select} name="storeId" value={form.storeId} onChange={(e) => set({ storeId: e.target.value })}>
            {!props.stores.some((s) => String(s.id) === form.storeId) && <option value={form.storeId}>{form.storeId}</option>}
            {props.stores.map((s) => (
              <option key={s.id} value={String(s.id)}>
                {s.id} — {s.name}
              </option>
            ))}
          </select>
        </Field>
        <Field label={t('cod_batch_number', 'Batch Number *')}>
          <input
            className={styles.input}
            name="batchNumber"
            value={form.batchNumber}
            onChange={(e) => set({ batchNumber: e.target.value })}
          />
        </Field>
        <Field label={t('cod_expiry_date', 'Expiry Date *')}>
          <input
            className={styles.input}
            name="expiryDate"
            type="date"
            placeholder="YYYY-MM-DD"
            value={form.expiryDate}
            onChange={(e) => set({ expiryDate: e.target.value })}
          />
        </Field>
        <Field label={t('cod_opening_qty', 'Opening Quantity *')}>
          <input
            className={styles.input}
            name="quantity"
            type="number"
            step="1"
            value={form.quantity}
            onChange={(e) => set({ quantity: e.target.value })}
          />
        </Field>
        <Field label={t('cod_purchase_price', 'Purchase Price *')}>
          <input
            className={styles.input}
            name="purchasePrice"
            type="number"
            step="0.01"
            value={form.purchasePrice}
            onChange={(e) => set({ purchasePrice: e.target.value })}
          />
        </Field>
        <Field label={t('cod_sale_price', 'Sale Price')}>
          <input
            className={styles.input}
            name="salePrice"
            type="number"
            step="0.01"
            value={form.salePrice}
            onChange={(e) => set({ salePrice: e.target.value })}
          />
        </Field>
      </FormPanel>
      <ListPanel title={t('cod_batch_list', 'Live Catalog Batch Balances')} count={props.batches.length}>
        <table className={styles.table} data-testid="batches-table">
          <thead>
            <tr>
              <th>{t('inv_col_batch', 'Batch Number')}</th>
              <th>SKU</th>
              <th>{t('inv_col_desc', 'Product Description')}</th>
              <th>{t('cod_store', 'Store')}</th>
              <th>{t('inv_col_expiry', 'Expiry Date')}</th>
              <th className={styles.num}>{t('cod_balance', 'Balance')}</th>
              <th className={styles.num}>{t('inv_col_purchase_cost', 'Purchase Cost')}</th>
            </tr>
          </thead>
          <tbody>
            {props.batches.length === 0 && <Empty cols={7} />}
            {props.batches.map((b) => (
              <tr key={b.id} data-batch={b.batch_number}>
                <td className={styles.mono}>{b.batch_number}</td>
                <td className={styles.mono}>{b.item_sku}</td>
                <td>{b.item_name}</td>
                <td>{storeName.get(b.store_id) ?? b.store_id}</td>
                <td className={styles.mono}>{b.expiry_date}</td>
                <td className={styles.num}>
                  {b.quantity.toLocaleString('en-US')} {unitOf.get(b.item_id) ?? ''}
                </td>
                <td className={styles.num}>{money(b.purchase_price)}</td>
              </tr>
            ))}
          </tbody>
        </table>
      </ListPanel>
    </>
  );
}
