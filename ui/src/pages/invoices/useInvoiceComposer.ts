// The memo being composed and what it is composed from: the master lists and settings, the party and
// its tax identity, the tax rates, the line adder, the settlement, and posting the sale.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { APP_EVENTS, emit } from '../../shared/events';
import { failureText, invokeCommand } from '../../shared/invokeCommand';
import { DEFAULT_LOGO_ID } from '../../shared/logos';
import { useTranslation } from '../../shared/i18n/LanguageProvider';
import { useNavigationCount, useSearchParams } from '../../shared/navigation';
import { useToast } from '../../shared/toast/NotificationProvider';
import { numberOr, numberText, textFor } from '../../shared/typedNumber';
import {
  NOT_SET,
  ZERO_TAX,
  altT,
  autoTax,
  customerIdentity,
  documentAfterSave,
  expiredStoreText,
  identityWithoutCustomer,
  itemPacking,
  itemPrice,
  lineTotal,
  localToday,
  memoFigures,
  namesParty,
  paidFor,
  partyCustomer,
  refusedForPartyOrStock,
  refusedForSalesman,
  saleArgs,
  storeExpired,
  type Customer,
  type CustomerRiskProfile,
  type Identity,
  type Invoice,
  type Item,
  type MemoLine,
  type PaymentMethod,
  type PrintDocument,
  type Salesman,
  type Settings,
  type StockRow,
  type Store,
  type TaxRates,
} from './model';

const DEFAULT_SETTINGS: Settings = {
  company_name: '',
  company_address: '',
  company_phone: '',
  company_ntn: '',
  invoice_terms: '',
  currency_symbol: 'Rs.',
  logo_id: DEFAULT_LOGO_ID,
  custom_logo_base64: '',
  theme: 'classic',
  font_size: 'normal',
  default_printer_type: 'a4_laser',
  auto_print: 'false',
};

const DEFAULT_BANK = 'Bank on file';

const EMPTY_IDENTITY: Identity = { cnic: '', ntn: '', ntc: '', dsl: '', filer: true };

export type TaxChoice = 'auto' | 'gst' | 'zero';

/**
 * The composer's state and actions. `loadMemos` reloads the memo list after a sale; `showDocument`
 * opens the print preview of the memo just posted.
 */
export function useInvoiceComposer(loadMemos: () => Promise<void>, showDocument: (doc: PrintDocument) => void) {
  const toast = useToast();
  const { t } = useTranslation();

  const [items, setItems] = useState<Item[]>([]);
  const [salesmen, setSalesmen] = useState<Salesman[]>([]);
  const [stores, setStores] = useState<Store[]>([]);
  const [customers, setCustomers] = useState<Customer[]>([]);
  const [settings, setSettings] = useState<Settings>(DEFAULT_SETTINGS);
  const [customName, setCustomName] = useState(false);
  const [customerCode, setCustomerCode] = useState('');
  const [customerName, setCustomerName] = useState('');
  // The salesman chosen: the first coded one once the list is read, none while none is coded.
  const [salesmanId, setSalesmanId] = useState<number | null>(null);
  const [storeId, setStoreId] = useState(1);
  const [discountText, setDiscountText] = useState('0');
  const [lines, setLines] = useState<MemoLine[]>([]);
  const [rates, setRates] = useState<TaxRates>(autoTax(true));
  const [identity, setIdentity] = useState<Identity>(EMPTY_IDENTITY);
  const [method, setMethod] = useState<PaymentMethod>('CASH');
  const [paidText, setPaidText] = useState('0');
  const [chequeNo, setChequeNo] = useState('');
  const [bankName, setBankName] = useState(DEFAULT_BANK);
  const [adderItem, setAdderItem] = useState(1);
  const [qtyText, setQtyText] = useState('1');
  const [bonusText, setBonusText] = useState('0');
  const [priceText, setPriceText] = useState('0');
  const [d1Text, setD1Text] = useState('0');
  const [d2Text, setD2Text] = useState('0');
  const [gstText, setGstText] = useState(() => numberText(autoTax(true).gst));
  const [batches, setBatches] = useState<StockRow[]>([]);
  const [batchNo, setBatchNo] = useState('');
  const [risk, setRisk] = useState<CustomerRiskProfile | null>(null);
  const [dummy, setDummy] = useState(false);
  const [storeOverride, setStoreOverride] = useState(false);
  const [lastSaved, setLastSaved] = useState<Invoice | null>(null);
  const [lastDoc, setLastDoc] = useState<PrintDocument | null>(null);
  const [error, setError] = useState('');
  const [saving, setSaving] = useState(false);
  // The opening loads have ended (in success or not): customers and settings are as complete as they get.
  const [loaded, setLoaded] = useState(false);

  // The number fields hold the text as typed (shared/typedNumber reads it). A blank one keeps its
  // old meaning (Qty 1, the others 0); a text that is no number is null here and holds back the line
  // (Qty, Bonus, Price, D1, D2) or the sale (GST, Special Discount, the cash received of a split).
  const qty = numberOr(qtyText, 1, true);
  const bonus = numberOr(bonusText, 0, true);
  const price = numberOr(priceText, 0);
  const d1 = numberOr(d1Text, 0);
  const d2 = numberOr(d2Text, 0);
  const lineRefused = qty === null || bonus === null || price === null || d1 === null || d2 === null;
  const typedDiscount = numberOr(discountText, 0);
  const typedPaid = numberOr(paidText, 0);
  // Only a split shows the cash received; the other methods never ask for it.
  const settlementRefused =
    typedDiscount === null || numberOr(gstText, 0) === null || (method === 'SPLIT' && typedPaid === null);
  const discount = typedDiscount ?? 0;
  const paid = typedPaid ?? 0;
  const symbol = settings.currency_symbol || 'Rs.';
  const today = localToday();
  const customer = useMemo(
    () => partyCustomer(customers, customerCode, customerName),
    [customers, customerCode, customerName],
  );
  const store = stores.find((s) => s.id === storeId);
  const salesman = salesmen.find((s) => s.id === salesmanId);
  const figures = useMemo(() => memoFigures(lines, rates, discount), [lines, rates, discount]);
  const storeIsExpired = storeExpired(store, today);

  // ---- loading ----
  const loadBatches = useCallback(async (itemId: number) => {
    try {
      const list = await invokeCommand('get_item_batches', { itemId });
      const rows = Array.isArray(list) ? list : [];
      setBatches(rows);
      setBatchNo(rows[0]?.batch_number ?? 'FEFO-AUTO');
    } catch {
      setBatches([]);
      setBatchNo('FEFO-AUTO');
    }
  }, []);

  useEffect(() => {
    let live = true;
    (async () => {
      try {
        const itemList = await invokeCommand('get_items');
        if (!live) return;
        const its = Array.isArray(itemList) ? itemList : [];
        setItems(its);
        if (its[0]) {
          setAdderItem(its[0].id);
          setPriceText(numberText(itemPrice(its[0])));
          void loadBatches(its[0].id);
        }
        const sm = await invokeCommand('get_salesmen');
        if (!live) return;
        const sms = Array.isArray(sm) ? sm : [];
        setSalesmen(sms);
        if (sms[0]) setSalesmanId(sms[0].id);
        const st = await invokeCommand('get_stores');
        if (!live) return;
        const sts = Array.isArray(st) ? st : [];
        setStores(sts);
        if (sts[0]) setStoreId(sts[0].id);
        const cu = await invokeCommand('get_customers');
        if (!live) return;
        const cus = Array.isArray(cu) ? cu : [];
        setCustomers(cus);
        if (cus[0]) {
          setCustomerCode(cus[0].code);
          setCustomerName(cus[0].name);
        }
        const s = await invokeCommand('get_system_settings');
        if (!live) return;
        const merged = { ...DEFAULT_SETTINGS, ...(s ?? {}) };
        setSettings(merged);
        setStoreOverride(merged.allow_expired_store_invoicing === 'true');
      } catch (err) {
        console.warn('Invoices page: loading stopped', err);
      }
      if (live) setLoaded(true);
    })();
    return () => {
      live = false;
    };
  }, [loadBatches]);

  // ---- customer ----
  // The customers as stored now, past the reply cache. A chosen customer whose code is no longer on
  // file, or now names another customer (its own deleted and the code given to a new one), is dropped
  // with its name: the picker shows none, and a sale never goes to a code under another party's name.
  const partyNow = useRef({ customerCode, customerName, customName });
  partyNow.current = { customerCode, customerName, customName };
  const rereadCustomers = useCallback(async () => {
    try {
      const list = await invokeCommand('get_customers', {}, { bypassCache: true });
      const cus = Array.isArray(list) ? list : [];
      setCustomers(cus);
      const { customerCode: code, customerName: name, customName: typed } = partyNow.current;
      if (!typed && code !== '' && !cus.some((c) => c.code === code && namesParty(name, c.name))) {
        setCustomerCode('');
        setCustomerName('');
      }
    } catch {
      // The list shown stays; a pick still reads its customer's row.
    }
  }, []);

  const ratesRef = useRef(rates);
  ratesRef.current = rates;
  const identityRef = useRef(identity);
  identityRef.current = identity;
  // The identity the matched customer filled in, and what the clerk had typed before it matched.
  const filledRef = useRef<{ filled: Identity; typed: Identity } | null>(null);
  // A customer fills in its whole identity and filer status (and with it the automatic rates): nothing of
  // the party before it stays, since a field it leaves empty would otherwise carry that party's value.
  const fillFrom = useCallback((c: Customer) => {
    const id = customerIdentity(c);
    const fill = filledRef.current;
    filledRef.current = { filled: id, typed: fill?.typed ?? { ...identityRef.current, filer: EMPTY_IDENTITY.filer } };
    setIdentity(id);
    if (ratesRef.current.mode === 'AUTO_PK') setRates(autoTax(id.filer));
  }, []);
  // A newly matched customer fills in its identity. A change of tax mode does not run this again: the
  // clerk's own filer choice and typed identities stand until another customer is picked.
  // Once no customer matches (a walk-in name typed on past one, the picker cleared), what that customer
  // filled in goes, and the filer status starts again as for a new party: it would otherwise be stored
  // on a sale to somebody else.
  useEffect(() => {
    if (customer) {
      fillFrom(customer);
      return;
    }
    const fill = filledRef.current;
    if (!fill) return;
    filledRef.current = null;
    const next = identityWithoutCustomer(identityRef.current, fill.filled, fill.typed);
    setIdentity(next);
    if (ratesRef.current.mode === 'AUTO_PK' && next.filer !== identityRef.current.filer) setRates(autoTax(next.filer));
  }, [customer, fillFrom]);

  useEffect(() => {
    const name = customerName.trim();
    if (name === '') {
      setRisk(null);
      return;
    }
    let live = true;
    invokeCommand('get_customer_risk_profile', { customerName })
      .then((p) => live && setRisk(p ?? null))
      .catch(() => live && setRisk(null));
    return () => {
      live = false;
    };
  }, [customerName]);

  // Cash pays the net and credit nothing; the other methods keep the amount as typed, even one that
  // is no number yet.
  useEffect(() => {
    setPaidText((typed) => {
      const kept = numberOr(typed, 0);
      const next = paidFor(method, figures.net, kept ?? Number.NaN);
      return Number.isNaN(next) ? typed : textFor(typed, next);
    });
  }, [method, figures.net]);

  // A rate the page sets (a preset, the party's filer status) is written into the GST field; a rate
  // typed there is the field's own text and stays as typed.
  useEffect(() => setGstText((typed) => textFor(typed, rates.gst)), [rates.gst]);
  const typeGst = (text: string) => {
    setGstText(text);
    const gst = numberOr(text, 0);
    setRates((r) => ({ ...r, gst: gst ?? r.gst, mode: 'MANUAL' }));
  };

  const applyTax = (next: TaxRates, kind: TaxChoice, filer = identity.filer) => {
    setRates(next);
    if (kind === 'zero')
      toast.success('All statutory taxes zeroed out (Zero-Rated / Tax-Exempt memo)', 'TAX ZEROED [Alt+Z]');
    else if (kind === 'gst') toast.info('Applied Standard 18% GST Only (No Withholding Tax)', 'GST 18% ONLY');
    else if (filer)
      toast.info('Auto PK Tax: Standard 18% GST + 0.5% Advance WHT (Sec 236G Active Filer)', 'PK TAX ENGINE');
    else
      toast.warning('Auto PK Tax: 18% GST + 3% Further Tax + 2.5% Advance WHT (Sec 236H Non-Filer)', 'NON-FILER TAX');
  };
  const setFiler = (filer: boolean, runAuto = true) => {
    setIdentity((id) => ({ ...id, filer }));
    if (runAuto) applyTax(autoTax(filer), 'auto', filer);
  };

  const filerRef = useRef(identity.filer);
  filerRef.current = identity.filer;
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (!e.altKey) return;
      const k = e.key.toLowerCase();
      if (k === 't') {
        e.preventDefault();
        const next = altT(ratesRef.current, filerRef.current);
        applyTax(next, next.mode === 'EXEMPT' ? 'zero' : 'auto', filerRef.current);
      } else if (k === 'z') {
        e.preventDefault();
        applyTax(ZERO_TAX, 'zero');
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  // A walk-in party named by hand carries nobody's identities: the previous customer's CNIC, NTN, NTC
  // and licence would otherwise be stored on the sale and printed on its memo. Going back to the coded
  // picker, which then shows no party, drops the walk-in name too: a sale never goes to a name the page
  // no longer shows.
  const toggleCustomName = () => {
    setCustomerName('');
    setCustomerCode('');
    if (customName) {
      setCustomName(false);
      return;
    }
    setCustomName(true);
    filledRef.current = null;
    setIdentity(EMPTY_IDENTITY);
    if (ratesRef.current.mode === 'AUTO_PK') setRates(autoTax(EMPTY_IDENTITY.filer));
  };

  // A pick is that customer by its code, with its own identity whole, even where it shares its name.
  // Its row is read as stored now, before its panel shows: another window may have flagged it, changed
  // its licence or limit, or deleted it since the list was read. A deleted one is refused and the list
  // read again: another customer may hold its code now. The newest pick wins.
  const pickCount = useRef(0);
  const pickError = useRef('');
  const chooseCustomer = async (picked: Customer, viaSearch: boolean): Promise<boolean> => {
    const pick = ++pickCount.current;
    const refuse = (text: string) => {
      pickError.current = text;
      setError(text);
    };
    let c: Customer | undefined;
    try {
      const rows = await invokeCommand('get_customers', { afterId: picked.id - 1, limit: 1 }, { ttlMs: 0 });
      if (pick !== pickCount.current) return false;
      c = rows.find((r) => r.id === picked.id);
    } catch (err) {
      if (pick === pickCount.current)
        refuse(`Customer ${picked.name} (${picked.code}) could not be read: ${failureText(err)}`);
      return false;
    }
    if (!c) {
      setCustomers((list) => list.filter((x) => x.id !== picked.id));
      refuse(`Customer ${picked.name} (${picked.code}) is no longer on file. Choose the customer again.`);
      void rereadCustomers();
      return false;
    }
    const current = c;
    setCustomers((list) => list.map((x) => (x.id === current.id ? current : x)));
    setError((shown) => (shown !== '' && shown === pickError.current ? '' : shown));
    setCustomerCode(current.code);
    setCustomerName(current.name);
    fillFrom(current);
    if (viaSearch && current.is_filer !== null && current.is_filer !== undefined)
      applyTax(autoTax(current.is_filer !== 0), 'auto', current.is_filer !== 0);
    return true;
  };

  // ---- lines ----
  const chooseItem = (id: number) => {
    const it = items.find((i) => i.id === id);
    setAdderItem(id);
    setPriceText(numberText(itemPrice(it)));
    void loadBatches(id);
  };

  const addLine = () => {
    const it = items.find((i) => i.id === adderItem);
    if (!it || qty === null || bonus === null || price === null || d1 === null || d2 === null) return;
    const b = batches.find((x) => x.batch_number === batchNo);
    setLines((ls) => [
      ...ls,
      {
        item_id: it.id,
        item_name: it.name,
        sku: it.sku,
        quantity: qty,
        bonus_quantity: bonus,
        packing: itemPacking(it),
        batch_number: batchNo || 'FEFO-AUTO',
        expiry_date: b?.expiry_date ?? NOT_SET,
        unit_price: price,
        disc1_rate: d1,
        disc2_rate: d2,
        total_price: lineTotal(qty, price, d1, d2),
        vendor_name: it.company_name ?? '',
      },
    ]);
    setQtyText('1');
    setBonusText('0');
  };

  const removeLine = useCallback((index: number) => setLines((ls) => ls.filter((_, j) => j !== index)), []);

  // ---- stock after a sale ----
  // A sale lowers the stock that the product picker, the catalogue and the batch list show: they are
  // read again (the sale has dropped the cached item list). What another window changed is read past
  // the cache (`pastCache`).
  const adderItemNow = useRef(adderItem);
  adderItemNow.current = adderItem;
  const rereadStock = useCallback(
    async (pastCache = false) => {
      try {
        const list = await invokeCommand('get_items', {}, { bypassCache: pastCache });
        setItems(Array.isArray(list) ? list : []);
      } catch {
        // The list shown stays; the next sale or visit reads it again.
      }
      await loadBatches(adderItemNow.current);
    },
    [loadBatches],
  );

  // ---- salesmen as another window left them ----
  // Read past the reply cache. After a sale refused for its salesman, one no longer listed is dropped,
  // not replaced by the first: the picker shows none, and a sale never goes to a salesman the clerk
  // did not choose. A new bill with none chosen (or one gone) starts on the first, as the page opens.
  const salesmanNow = useRef(salesmanId);
  salesmanNow.current = salesmanId;
  const rereadSalesmen = useCallback(async (newBill: boolean) => {
    try {
      const list = await invokeCommand('get_salesmen', {}, { bypassCache: true });
      const sms = Array.isArray(list) ? list : [];
      setSalesmen(sms);
      if (!sms.some((s) => s.id === salesmanNow.current)) setSalesmanId(newBill ? (sms[0]?.id ?? null) : null);
    } catch {
      // The list shown stays; the host still refuses a salesman no longer on file.
    }
  }, []);

  // ---- customers and stock as another window left them ----
  // "New Bill" and a sale refused for its party or its stock read the customers and items again, past
  // the reply cache.
  const rereadMasters = useCallback(async () => {
    await rereadCustomers();
    await rereadStock(true);
  }, [rereadCustomers, rereadStock]);

  const params = useSearchParams();
  const visits = useNavigationCount();
  const openedAt = useRef(visits);
  const newBill = params.get('action') === 'new';
  useEffect(() => {
    // Every "New Bill" (F2, the menus) goes to ?action=new, also while the page stands there already;
    // the page's opening reads cover the first.
    if (newBill && visits !== openedAt.current) {
      void rereadMasters();
      void rereadSalesmen(true);
    }
  }, [newBill, visits, rereadMasters, rereadSalesmen]);

  // ---- posting ----
  const post = async () => {
    if (lines.length === 0) {
      setError('Please add at least one product line item to create a sale invoice.');
      return;
    }
    if (settlementRefused) {
      setError(t('num_mend_first', 'A number field holds no number: mend the field marked before going on.'));
      return;
    }
    if (customerName.trim() === '') {
      setError('Please choose a customer or type the customer name before posting the sale.');
      return;
    }
    if (store && storeIsExpired && !storeOverride && !dummy) {
      setError(expiredStoreText(store, storeId));
      return;
    }
    setSaving(true);
    setError('');
    try {
      const args = saleArgs({
        customerName,
        customerCode,
        // The salesman the picker shows: one chosen but no longer listed is none.
        salesmanId: salesman?.id ?? null,
        storeId,
        lines,
        rates,
        discount,
        method,
        paid,
        identity,
        dummy,
      });
      const reply = await invokeCommand('create_invoice_atomic', args);
      let rows = null;
      try {
        // By its number: an id is answered only where no invoice is numbered as that id.
        rows = (await invokeCommand('get_invoice_details', { invoiceQuery: reply.invoice_number })).items;
      } catch {
        rows = null;
      }
      const doc = documentAfterSave({
        reply,
        lines,
        figures,
        customer,
        customerName,
        identity,
        salesman,
        store,
        method,
        paid,
        discount,
        settings,
        rows,
      });
      setLastSaved(reply);
      setLastDoc(doc);
      showDocument(doc);
      setLines([]);
      setDiscountText('0');
      void loadMemos();
      void rereadStock();
      emit(APP_EVENTS.refreshAlerts);
      toast.success(`Cash Memo #${reply.invoice_number} posted successfully.`, 'INVOICE CREATED');
    } catch (err) {
      const text = failureText(err);
      setError(text);
      if (refusedForPartyOrStock(text)) void rereadMasters();
      if (refusedForSalesman(text)) void rereadSalesmen(false);
    } finally {
      setSaving(false);
    }
  };

  return {
    items,
    salesmen,
    stores,
    customers,
    settings,
    loaded,
    symbol,
    today,
    customer,
    store,
    figures,
    storeIsExpired,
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
    discountText,
    setDiscountText,
    settlementRefused,
    lines,
    rates,
    gstText,
    typeGst,
    identity,
    setIdentity,
    method,
    setMethod,
    paidText,
    setPaidText,
    chequeNo,
    setChequeNo,
    bankName,
    setBankName,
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
    risk,
    dummy,
    setDummy,
    storeOverride,
    lastSaved,
    lastDoc,
    error,
    saving,
    applyTax,
    setFiler,
    chooseCustomer,
    chooseItem,
    addLine,
    removeLine,
    post,
  };
}

export type InvoiceComposer = ReturnType<typeof useInvoiceComposer>;
