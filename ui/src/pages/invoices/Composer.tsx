import { useMemo } from 'react';
import { Search } from 'lucide-react';
import { Ltr } from '../../components/BidiText';
import NumberInput from '../../components/NumberInput';
import SearchableSelect, { type SelectOption } from '../../components/SearchableSelect';
import { moneyText } from '../../shared/format';
import { customerOptions, salesmanOptions } from '../../components/pickerOptions';
import styles from './Invoices.module.css';
import MemoLinesTable from './MemoLinesTable';
import { GST_ONLY, NOT_SET, ZERO_TAX, autoTax, customerLicenceExpired, itemPrice, storeExpired } from './model';
import { DEFAULT_TOWN, productField, readInt, type ComposerFields } from './pageParts';
import type { InvoiceComposer } from './useInvoiceComposer';

/**
 * The memo composer: the tax engine's presets, the party with its tax identity, salesman and store,
 * and the line adder over the memo's lines.
 */
export default function Composer({
  composer,
  onOpenLedger,
  onSearchCustomer,
  onOpenCatalog,
  fields,
}: {
  composer: InvoiceComposer;
  onOpenLedger: () => void;
  onSearchCustomer: () => void;
  onOpenCatalog: () => void;
  /** The fields the focus goes to: after a pick, a customer leads to the product, a product to its Qty. */
  fields: ComposerFields;
}) {
  const {
    items,
    salesmen,
    stores,
    customers,
    symbol,
    today,
    customer,
    store,
    storeIsExpired,
    loaded,
    customName,
    toggleCustomName,
    customerCode,
    setCustomerCode,
    customerName,
    setCustomerName,
    salesmanId,
    setSalesmanId,
    storeId,
    setStoreId,
    lines,
    rates,
    gstText,
    typeGst,
    identity,
    setIdentity,
    adderItem,
    qtyText,
    setQtyText,
    bonusText,
    setBonusText,
    priceText,
    setPriceText,
    d1Text,
    setD1Text,
    d2Text,
    setD2Text,
    lineRefused,
    batches,
    batchNo,
    setBatchNo,
    storeOverride,
    applyTax,
    setFiler,
    chooseCustomer,
    chooseItem,
    addLine,
    removeLine,
  } = composer;

  const customerPicks = useMemo(() => customerOptions(customers), [customers]);
  const itemOptions: SelectOption[] = useMemo(
    () =>
      items.map((i) => ({
        value: String(i.id),
        label: i.name,
        code: i.sku,
        price: itemPrice(i),
        address: [i.generic_name, i.strength].filter(Boolean).join(' '),
        badge: `Stock ${i.total_stock} ${i.unit}`,
      })),
    [items],
  );
  const storeOptions: SelectOption[] = useMemo(
    () =>
      stores.map((s) => {
        const exp = storeExpired(s, today);
        return {
          value: String(s.id),
          label: s.name,
          storeType: s.store_type,
          badge: exp ? 'DSL EXPIRED' : 'VALID DSL',
          badgeColor: exp ? '#b91c1c' : '#047857',
          badgeBg: exp ? 'rgba(239,68,68,0.12)' : 'rgba(16,185,129,0.12)',
        };
      }),
    [stores, today],
  );
  const salesmanPicks = useMemo(() => salesmanOptions(salesmen), [salesmen]);

  return (
    <>
      <section className={styles.card}>
        <div className={styles.cardTitle}>
          <Ltr>
            Pakistani Statutory Tax &amp; FBR Engine{' '}
            <span className={styles.muted}>Alt+T (Toggle Auto Tax) · Alt+Z (Zero-Rated)</span>
          </Ltr>
        </div>
        <div className={styles.row}>
          <button
            type="button"
            className={rates.mode === 'AUTO_PK' ? styles.tabActive : styles.tab}
            onClick={() => applyTax(autoTax(identity.filer), 'auto')}
          >
            [Alt+T] Auto PK Tax ({identity.filer ? '18% + 0.5%' : '18% + 3% + 2.5%'})
          </button>
          <button type="button" className={styles.tab} onClick={() => setFiler(true)}>
            Active Filer (18% GST + 0.5% 236G)
          </button>
          <button type="button" className={styles.tab} onClick={() => setFiler(false)}>
            Non-Filer Buyer (18% + 3% Further + 2.5% 236H)
          </button>
          <button
            type="button"
            className={rates.mode === 'MANUAL' ? styles.tabActive : styles.tab}
            onClick={() => applyTax(GST_ONLY, 'gst')}
          >
            18% GST Only
          </button>
          <button
            type="button"
            className={rates.mode === 'EXEMPT' ? styles.tabActive : styles.tab}
            onClick={() => applyTax(ZERO_TAX, 'zero')}
          >
            [Alt+Z] Zero-Rated / Exempt (0% Tax)
          </button>
        </div>
      </section>

      <section className={styles.card}>
        <div className={styles.row}>
          <div className={styles.field} style={{ flex: 2 }} ref={fields.customer}>
            <label>Customer</label>
            {customName ? (
              <input
                aria-label="Customer name"
                placeholder="Enter customer / pharmacy title"
                value={customerName}
                onChange={(e) => {
                  setCustomerName(e.target.value);
                  setCustomerCode('');
                }}
              />
            ) : (
              <SearchableSelect
                ariaLabel="Customer"
                options={customerPicks}
                value={customerCode}
                onChange={(v) => {
                  const c = customers.find((x) => x.code === v);
                  if (c) {
                    void chooseCustomer(c, false);
                    productField(fields)?.focus();
                  } else {
                    setCustomerCode(v);
                    setCustomerName('');
                  }
                }}
                placeholder="Select customer"
              />
            )}
          </div>
          <button type="button" className={styles.btnSmall} onClick={toggleCustomName}>
            <Ltr>{customName ? 'Select Coded Party' : '+ Custom Name'}</Ltr>
          </button>
          <button type="button" className={styles.btnSmall} onClick={onSearchCustomer}>
            <Search size={12} /> Search [F3]
          </button>
          <button type="button" className={styles.btnSmall} onClick={onOpenLedger}>
            Khata
          </button>
        </div>
        {customer && (
          <div className={styles.customerPanel}>
            <span>
              {customer.address || 'Address on file'}, {customer.town || DEFAULT_TOWN}
            </span>
            <span>Route: {customer.route || 'R-01'}</span>
            <span>Phone: {customer.phone || 'N/A'}</span>
            <span>DSL: {customer.drug_license || 'DL-PENDING'}</span>
            <span>
              Validity: {customer.license_expiry || NOT_SET}{' '}
              {customer.license_expiry ? (customerLicenceExpired(customer, today) ? '⚠️ [EXPIRED]' : '✓ [VALID]') : ''}
            </span>
            <span>Credit Limit: Rs. {moneyText(customer.credit_limit ?? 0)}</span>
          </div>
        )}
        {customer && customerLicenceExpired(customer, today) && (
          <div className={styles.bannerDanger}>
            <strong>DRAP STATUTORY WARNING:</strong> Customer Drug License ({customer.drug_license || 'DL-PENDING'})
            expired on {customer.license_expiry}. DRAP Form 2-A compliance requires valid licensing.
          </div>
        )}
        {customer && (customer.is_suspicious === 1 || (customer.credit_limit ?? 0) < 0) && (
          <div className={styles.bannerWarn}>
            <strong>RISK / SPAM ALERT:</strong> Flagged account (
            {customer.suspicious_reason || 'High return frequency or unpaid debt'}).{' '}
            <button type="button" className={styles.btnSmall} onClick={onOpenLedger}>
              Audit History
            </button>
          </div>
        )}
        <div className={styles.row}>
          <div className={styles.field}>
            <label>FBR Tax Status</label>
            <button
              type="button"
              className={styles.btnSmall}
              onClick={() => setFiler(!identity.filer, rates.mode === 'AUTO_PK')}
            >
              {identity.filer ? ' ACTIVE FILER' : ' NON-FILER'} (Switch)
            </button>
          </div>
          <div className={styles.field}>
            <label>CNIC # (Optional)</label>
            <input
              placeholder="35201-XXXXXXX-X"
              value={identity.cnic}
              onChange={(e) => setIdentity({ ...identity, cnic: e.target.value })}
            />
          </div>
          <div className={styles.field}>
            <label>NTN / STRN # (Optional)</label>
            <input
              placeholder="NTN-XXXXXXX-X"
              value={identity.ntn}
              onChange={(e) => setIdentity({ ...identity, ntn: e.target.value })}
            />
          </div>
          <div className={styles.field}>
            <label>NTC # / Prov. Tax</label>
            <input
              placeholder="NTC-XXXXX"
              value={identity.ntc}
              onChange={(e) => setIdentity({ ...identity, ntc: e.target.value })}
            />
          </div>
          <div className={styles.field}>
            <label>Drug License (DSL)</label>
            <input
              placeholder="DL-XXXX-XXXX"
              value={identity.dsl}
              onChange={(e) => setIdentity({ ...identity, dsl: e.target.value })}
            />
          </div>
          <div className={styles.field}>
            <label>
              <Ltr>GST / Sales Tax (%)</Ltr>
            </label>
            <NumberInput aria-label="GST / Sales Tax (%)" placeholder="0" value={gstText} onChange={typeGst} />
          </div>
        </div>
        <div className={styles.row}>
          <div className={styles.field} style={{ flex: 1 }}>
            <label>Salesman</label>
            <SearchableSelect
              ariaLabel="Salesman"
              options={salesmanPicks}
              value={salesmanId === null ? '' : String(salesmanId)}
              onChange={(v) => setSalesmanId(readInt(v, null))}
              placeholder={
                loaded && salesmen.length === 0 ? 'No salesman coded: the sale goes without one' : 'Select salesman'
              }
            />
          </div>
          <div className={styles.field} style={{ flex: 1 }}>
            <label>
              Dispatch Store{' '}
              {store &&
                (storeIsExpired
                  ? `DSL EXPIRED (${store.license_expiry || 'UNKNOWN'})`
                  : `DSL: ${store.drug_license || 'VALID'}`)}
            </label>
            <SearchableSelect
              ariaLabel="Store"
              options={storeOptions}
              value={String(storeId)}
              onChange={(v) => setStoreId(readInt(v, 1))}
              placeholder="Select store"
            />
          </div>
        </div>
        {store && storeIsExpired && !storeOverride && (
          <div className={styles.bannerWarn}>
            ⚠️ Store license expired. Invoicing blocked. Enable Admin Override in Settings.
          </div>
        )}
      </section>

      <section className={styles.card}>
        <div className={styles.row}>
          <div className={`${styles.field} ${styles.productField}`} style={{ flex: 3 }} ref={fields.product}>
            <label>Product</label>
            <SearchableSelect
              ariaLabel="Product"
              options={itemOptions}
              value={String(adderItem)}
              onChange={(v) => {
                if (!v) return;
                chooseItem(readInt(v, 0));
                fields.qty.current?.focus();
                fields.qty.current?.select();
              }}
              placeholder="Search products by title, SKU, formula..."
            />
          </div>
          <div className={`${styles.field} ${styles.batchField}`} style={{ flex: 2 }}>
            <label>Batch</label>
            <select aria-label="Batch" value={batchNo} onChange={(e) => setBatchNo(e.target.value)}>
              {batches.length === 0 ? (
                <option value="FEFO-AUTO">FEFO Auto Batch Allocation</option>
              ) : (
                batches.map((b) => (
                  <option key={b.id} value={b.batch_number}>
                    {b.batch_number} (Exp: {b.expiry_date} | Qty: {b.quantity})
                  </option>
                ))
              )}
            </select>
          </div>
          <div className={styles.field}>
            <label>Qty</label>
            <NumberInput
              aria-label="Qty"
              whole
              placeholder="1"
              ref={fields.qty}
              value={qtyText}
              onChange={setQtyText}
            />
          </div>
          <div className={styles.field}>
            <label>
              <Ltr>Bonus (بونس)</Ltr>
            </label>
            <NumberInput aria-label="Bonus" whole placeholder="0" value={bonusText} onChange={setBonusText} />
          </div>
          <div className={styles.field}>
            <label>Price</label>
            <NumberInput aria-label="Price" placeholder="0" value={priceText} onChange={setPriceText} />
          </div>
          <div className={styles.field}>
            <label>
              <Ltr>D1 %</Ltr>
            </label>
            <NumberInput aria-label="D1 %" placeholder="0" value={d1Text} onChange={setD1Text} />
          </div>
          <div className={styles.field}>
            <label>
              <Ltr>D2 %</Ltr>
            </label>
            <NumberInput aria-label="D2 %" placeholder="0" value={d2Text} onChange={setD2Text} />
          </div>
          <button type="button" className={styles.btnSmall} onClick={onOpenCatalog}>
            Catalog Lookup
          </button>
          <button
            type="button"
            className={styles.btnPrimary}
            onClick={addLine}
            disabled={lineRefused || !items.some((i) => i.id === adderItem)}
          >
            Add Line
          </button>
        </div>
        <MemoLinesTable lines={lines} symbol={symbol} onRemove={removeLine} />
      </section>
    </>
  );
}
