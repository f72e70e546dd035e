// Pure rules of the invoices page: memo figures, tax presets, line totals,
// the sale's arguments, the print documents and the memo search.
import type { CommandArgs } from '../../shared/commands';
import { fileNamePart } from '../../shared/download';
import { hundredths } from '../../shared/format';
import type {
  Customer as SharedCustomer,
  Invoice,
  InvoiceDetails,
  InvoiceItemRow,
  Item as SharedItem,
  CustomerRiskProfile as SharedRiskProfile,
  Salesman as SharedSalesman,
  StockRow as SharedStockRow,
  Store as SharedStore,
} from '../../shared/records';
import { filterByTexts, narrow, searchTexts, type Narrowed, type SearchFields } from '../../shared/useSearchFilter';

// The invoice records are the shared ones; the page's own code imports them from here.
export type { Invoice, InvoiceDetails, InvoiceItemRow };

// A customer as the page reads it: the shared record without its creation time.
export type Customer = Omit<SharedCustomer, 'created_at'>;

type ItemPrices = Pick<SharedItem, 'trade_price' | 'retail_price'>;

// An item as the page reads it: the shared record without its supplier, taking either price as
// possibly missing, and with the maker and packing a list row may carry.
export type Item = Omit<SharedItem, 'supplier_id' | keyof ItemPrices> & {
  [K in keyof ItemPrices]: ItemPrices[K] | null;
} & {
  company_name?: string | null;
  packing?: string | null;
};

// The rows of the page's pickers and its risk banner: the shared records, as far as the page reads them.
export type Store = Omit<SharedStore, 'is_active'>;
export type Salesman = Pick<SharedSalesman, 'id' | 'name' | 'phone'>;
export type StockRow = Pick<
  SharedStockRow,
  'id' | 'item_id' | 'batch_number' | 'expiry_date' | 'quantity' | 'store_id'
>;
export type CustomerRiskProfile = Pick<
  SharedRiskProfile,
  'customer_name' | 'is_high_return_risk' | 'has_pending_balance' | 'risk_alert_message'
>;

export type Settings = Record<string, string>;

/** A line of the memo being composed. */
export interface MemoLine {
  item_id: number;
  item_name: string;
  sku: string;
  quantity: number;
  bonus_quantity: number;
  packing: string;
  batch_number: string;
  expiry_date: string;
  unit_price: number;
  disc1_rate: number;
  disc2_rate: number;
  total_price: number;
  vendor_name: string;
}

export type TaxMode = 'AUTO_PK' | 'MANUAL' | 'EXEMPT';
export type PaymentMethod = 'CASH' | 'CREDIT' | 'CHEQUE' | 'ONLINE' | 'SPLIT';

export interface TaxRates {
  mode: TaxMode;
  gst: number;
  further: number;
  advance: number;
}

/** Placeholder printed where a document lacks a value: nothing is invented. */
export const NOT_SET = 'NOT SET';

// ---- composing ----

/** Gross less the two cascading discounts, never below 0. */
export function lineTotal(quantity: number, price: number, d1: number, d2: number): number {
  const gross = quantity * price;
  const first = (d1 / 100) * gross;
  const second = (d2 / 100) * (gross - first);
  return Math.max(0, gross - first - second);
}

export interface MemoFigures {
  subtotal: number;
  gst: number;
  further: number;
  advance: number;
  taxes: number;
  net: number;
}

/** The least amount still owed on an invoice: less is the rounding of the additions, and settled. */
export const LEAST_DUE = 0.005;

/** What is still owed: net − paid when that is at least half a paisa, else 0 (as the host stores it). */
export function dueOf(net: number, paid: number): number {
  const due = net - paid;
  return due >= LEAST_DUE ? due : 0;
}

/**
 * The memo's figures, added in the host's order (subtotal, then the GST, the further and the
 * advance tax one by one, then less the discount), so the net shown and sent as a cash sale's
 * paid amount is the net the host stores: summing the taxes first gave a net one rounding step
 * below the host's, stored as a due.
 */
export function memoFigures(lines: { total_price: number }[], rates: TaxRates, discount: number): MemoFigures {
  const subtotal = lines.reduce((s, l) => s + l.total_price, 0);
  const gst = (subtotal * rates.gst) / 100;
  const further = (subtotal * rates.further) / 100;
  const advance = (subtotal * rates.advance) / 100;
  const taxes = gst + further + advance;
  const net = subtotal + gst + further + advance - discount;
  return { subtotal, gst, further, advance, taxes, net: net > 0 ? net : 0 };
}

/** Standard GST with the filer's or the non-filer's withholding. */
export function autoTax(filer: boolean): TaxRates {
  return filer
    ? { mode: 'AUTO_PK', gst: 18, further: 0, advance: 0.5 }
    : { mode: 'AUTO_PK', gst: 18, further: 3, advance: 2.5 };
}
export const GST_ONLY: TaxRates = { mode: 'MANUAL', gst: 18, further: 0, advance: 0 };
export const ZERO_TAX: TaxRates = { mode: 'EXEMPT', gst: 0, further: 0, advance: 0 };

/** Alt+T: zero the taxes when any applies, else restore the automatic rates. */
export function altT(rates: TaxRates, filer: boolean): TaxRates {
  return rates.gst > 0 || rates.advance > 0 ? ZERO_TAX : autoTax(filer);
}

/** The paid amount after the method or the net changed. */
export function paidFor(method: string, net: number, previous: number): number {
  if (method === 'CASH') return net;
  if (method === 'CREDIT') return 0;
  return previous;
}

/** The item's selling price: trade price, else base price, else 0. */
export function itemPrice(item: Item | undefined): number {
  if (!item) return 0;
  if (item.trade_price) return item.trade_price;
  if (item.base_price) return item.base_price;
  return 0;
}

/** The local date as YYYY-MM-DD (licence expiries are compared with it). */
export function localToday(now: Date = new Date()): string {
  const p = (n: number) => String(n).padStart(2, '0');
  return `${now.getFullYear()}-${p(now.getMonth() + 1)}-${p(now.getDate())}`;
}

/** A store licence is expired when it has no expiry or one before today. */
export function storeExpired(store: Store | undefined, today: string): boolean {
  if (!store) return false;
  const exp = (store.license_expiry ?? '').trim();
  return exp === '' || exp < today;
}

export function customerLicenceExpired(c: Customer | undefined, today: string): boolean {
  const exp = (c?.license_expiry ?? '').trim();
  return exp !== '' && exp < today;
}

export interface Identity {
  cnic: string;
  ntn: string;
  ntc: string;
  dsl: string;
  filer: boolean;
}

/** What a chosen customer fills in: identities and filer status (an NTN makes a filer when the flag is missing). */
export function customerIdentity(c: Customer): Identity {
  const filer = c.is_filer !== null && c.is_filer !== undefined ? c.is_filer !== 0 : (c.ntn_strn ?? '') !== '';
  return { cnic: c.cnic ?? '', ntn: c.ntn_strn ?? '', ntc: c.ntc_no ?? '', dsl: c.drug_license ?? '', filer };
}

/**
 * The identity once the customer that filled in `filled` no longer matches the party: each field that
 * still holds the customer's value goes back to `typed` (what the clerk had typed before the customer
 * matched; empty, and an active filer, for a new party), while a field the clerk changed since stays.
 */
export function identityWithoutCustomer(current: Identity, filled: Identity, typed: Identity): Identity {
  const keep = <K extends keyof Identity>(k: K): Identity[K] => (current[k] === filled[k] ? typed[k] : current[k]);
  return { cnic: keep('cnic'), ntn: keep('ntn'), ntc: keep('ntc'), dsl: keep('dsl'), filer: keep('filer') };
}

/** The page's own refusal of an expired store, or null. */
export function expiredStoreText(store: Store | undefined, storeId: number): string {
  const name = store?.name || `Store #${storeId}`;
  return (
    `Cannot issue invoice: Dispatch Store "${name}" Drug Sale License has expired (${store?.license_expiry || 'MISSING'}). ` +
    'Invoicing restricted by DRAP statutory regulations. Update license in Master Coding or enable Admin Override in Settings.'
  );
}

export interface SaleForm {
  customerName: string;
  /** The chosen customer's code; empty for a walk-in name. */
  customerCode: string;
  /** The salesman the picker shows; null when it shows none (the sale then names none). */
  salesmanId: number | null;
  storeId: number;
  lines: MemoLine[];
  rates: TaxRates;
  discount: number;
  method: PaymentMethod;
  paid: number;
  identity: Identity;
  dummy: boolean;
}

const orNull = (s: string) => (s.trim() === '' ? null : s);

/** The arguments of create_invoice_atomic. */
export function saleArgs(f: SaleForm): CommandArgs<'create_invoice_atomic'> {
  const fig = memoFigures(f.lines, f.rates, f.discount);
  return {
    customerName: f.customerName,
    customerCode: orNull(f.customerCode),
    salesmanId: f.salesmanId,
    bookerId: null,
    storeId: f.storeId,
    items: f.lines.map((l) => ({
      item_id: l.item_id,
      quantity: l.quantity,
      bonus_quantity: l.bonus_quantity,
      unit_price: l.unit_price,
      disc1_rate: l.disc1_rate,
      disc2_rate: l.disc2_rate,
      total_price: l.total_price,
    })),
    taxAmount: fig.gst,
    discountAmount: f.discount,
    userId: 1,
    paymentMethod: f.method,
    paidAmount: f.method === 'CASH' ? fig.net : f.paid,
    furtherTaxAmount: fig.further,
    advanceTaxAmount: fig.advance,
    furtherTaxRate: f.rates.further,
    advanceTaxRate: f.rates.advance,
    customerCnic: orNull(f.identity.cnic),
    customerNtn: orNull(f.identity.ntn),
    customerNtc: orNull(f.identity.ntc),
    customerDsl: orNull(f.identity.dsl),
    isFiler: f.identity.filer ? 1 : 0,
    isDummy: f.dummy ? 1 : 0,
  };
}

/**
 * Whether the host refused a sale for its party (no customer of the chosen code) or its stock (a line
 * the batches cannot cover, or a product no longer on file): the page's customers and items are then
 * older than the file.
 */
export function refusedForPartyOrStock(failure: string): boolean {
  return /\b(INVALID_CUSTOMER|INVALID_ITEM|INSUFFICIENT STOCK):/.test(failure);
}

/** Whether the host refused a sale for its salesman (not on file): the page's salesmen are older than the file. */
export function refusedForSalesman(failure: string): boolean {
  return /\bINVALID_SALESMAN:/.test(failure);
}

// ---- which customer a party is ----

// The engine's NOCASE: ASCII capitals lowered, every other letter as written.
const asciiLower = (s: string) => s.replace(/[A-Z]+/g, (m) => m.toLowerCase());
const AROUND_BLANKS = /^\p{White_Space}+|\p{White_Space}+$/gu;

/**
 * Whether a party name (typed, or stored on a document) names the stored name, as the party ledger
 * compares them: without the white space around it, equal to the stored name whole, ASCII letters
 * in either case.
 */
export function namesParty(name: string, stored: string): boolean {
  const typed = partyName(name);
  return typed !== '' && asciiLower(typed) === asciiLower(stored);
}

/** A party name without the white space around it (Unicode's, as the host trims it); empty names no party. */
export function partyName(name: string): string {
  return name.replace(AROUND_BLANKS, '');
}

const customersNamed = (customers: readonly Customer[], name: string) =>
  customers.filter((c) => namesParty(name, c.name));

/** The customer of a code (codes are unique), or none. */
export function customerByCode(customers: readonly Customer[], code: string): Customer | undefined {
  return code === '' ? undefined : customers.find((c) => c.code === code);
}

/** The one customer a name identifies: none when no customer carries it, or several do. */
export function soleCustomerNamed(customers: readonly Customer[], name: string): Customer | undefined {
  const named = customersNamed(customers, name);
  return named.length === 1 ? named[0] : undefined;
}

/**
 * The customer a party is (the memo's, the statement's). Only a code is unique: a chosen code is that
 * customer alone. A name finds a customer only while no code is chosen (a walk-in name typed by hand),
 * and a name several customers carry identifies none of them.
 */
export function partyCustomer(customers: readonly Customer[], code: string, name: string): Customer | undefined {
  return code !== '' ? customerByCode(customers, code) : soleCustomerNamed(customers, name);
}

/**
 * The customer a stored memo identifies: among the customers of its name, the one whose licence or CNIC
 * the memo stored. The one customer left of a name is the memo's only when it carries the licence or
 * CNIC the memo stored, or the memo stored neither: once a namesake is deleted, the one left is not
 * the party of the deleted one's memos. Otherwise none.
 */
export function memoCustomer(
  customers: readonly Customer[],
  inv: Pick<Invoice, 'customer_name' | 'customer_dsl' | 'customer_cnic'>,
): Customer | undefined {
  const named = customersNamed(customers, inv.customer_name);
  const dsl = text(inv.customer_dsl);
  const cnic = text(inv.customer_cnic);
  if (named.length === 1 && dsl === '' && cnic === '') return named[0];
  const stored = named.filter(
    (c) => (dsl !== '' && text(c.drug_license) === dsl) || (cnic !== '' && text(c.cnic) === cnic),
  );
  return stored.length === 1 ? stored[0] : undefined;
}

// ---- print documents ----

export interface PrintLine {
  id: number;
  item_name: string;
  sku: string;
  batch_number: string;
  expiry_date: string;
  quantity: number;
  bonus_quantity: number;
  packing: string;
  unit_price: number;
  disc1_rate: number;
  disc2_rate: number;
  sales_tax: number;
  total_price: number;
  vendor_name: string;
}

export interface PrintDocument {
  invoice_number: string;
  /** UTC date-time text: "YYYY-MM-DD HH:MM:SS" (or with T). */
  date: string;
  customer_name: string;
  customer_code: string;
  customer_phone: string;
  customer_address: string;
  customer_city: string;
  town_name: string;
  customer_license: string;
  customer_license_exp: string;
  customer_dsl: string;
  customer_cnic: string;
  customer_ntn: string;
  customer_ntc: string;
  is_filer: boolean;
  salesman_name: string;
  salesman_phone: string;
  booker_name: string;
  store_name: string;
  items: PrintLine[];
  subtotal: number;
  tax_amount: number;
  further_tax_amount: number;
  advance_tax_amount: number;
  discount_amount: number;
  net_amount: number;
  payment_method: string;
  paid_amount: number;
  due_balance: number;
  due_date: string;
  credit_note_amount?: number;
  previous_balance?: number;
}

const p2 = (n: number) => String(n).padStart(2, '0');

/** The current UTC time as "YYYY-MM-DD HH:MM:SS". */
export function utcStamp(now: Date = new Date()): string {
  return (
    `${now.getUTCFullYear()}-${p2(now.getUTCMonth() + 1)}-${p2(now.getUTCDate())} ` +
    `${p2(now.getUTCHours())}:${p2(now.getUTCMinutes())}:${p2(now.getUTCSeconds())}`
  );
}

/** A stored UTC timestamp read as a Date, or null when it does not parse. */
export function parseUtc(text: string): Date | null {
  const m = /^(\d{4})-(\d{2})-(\d{2})[ T](\d{2}):(\d{2})(?::(\d{2}))?/.exec(text.trim());
  if (!m) return null;
  const d = new Date(Date.UTC(+m[1], +m[2] - 1, +m[3], +m[4], +m[5], m[6] ? +m[6] : 0));
  return Number.isNaN(d.getTime()) ? null : d;
}

/** A stored UTC timestamp as local "YYYY-MM-DD HH:MM:SS"; unparsable text comes back unchanged. */
export function localStamp(text: string): string {
  const d = parseUtc(text);
  if (!d) return text;
  return (
    `${d.getFullYear()}-${p2(d.getMonth() + 1)}-${p2(d.getDate())} ` +
    `${p2(d.getHours())}:${p2(d.getMinutes())}:${p2(d.getSeconds())}`
  );
}

const DAYS = ['Sunday', 'Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday'];

export interface DateParts {
  date: string;
  day: string;
  time: string;
}

/** Date, weekday and time of a document's UTC date text, in local time. */
export function dateParts(text: string): DateParts {
  const d = parseUtc(text);
  if (!d) return { date: text.slice(0, 10) || NOT_SET, day: NOT_SET, time: NOT_SET };
  return {
    date: `${p2(d.getDate())}/${p2(d.getMonth() + 1)}/${d.getFullYear()}`,
    day: DAYS[d.getDay()],
    time: `${p2(d.getHours())}:${p2(d.getMinutes())}`,
  };
}

const text = (v: string | null | undefined) => (v ?? '').trim();
const or = (...values: (string | null | undefined)[]) => values.map(text).find((v) => v !== '') ?? '';
const orNotSet = (...values: (string | null | undefined)[]) => or(...values) || NOT_SET;

/**
 * The batches the sale actually drew, per memo line: the stored rows come in
 * line order and each line's rows hold its quantity plus bonus.
 */
export function drawnBatches(lines: { quantity: number; bonus_quantity: number }[], rows: InvoiceItemRow[]) {
  const out: { batch_number: string; expiry_date: string }[] = [];
  let r = 0;
  for (const l of lines) {
    let need = l.quantity + l.bonus_quantity;
    const numbers: string[] = [];
    const expiries: string[] = [];
    while (need > 0 && r < rows.length) {
      const row = rows[r++];
      need -= row.quantity;
      if (row.batch_id !== null) {
        numbers.push(row.batch_number);
        expiries.push(row.expiry_date);
      }
    }
    out.push({
      batch_number: numbers.length ? numbers.join(', ') : NOT_SET,
      expiry_date: expiries.length ? expiries.join(', ') : NOT_SET,
    });
  }
  return out;
}

export interface SavedSaleContext {
  reply: Invoice;
  lines: MemoLine[];
  figures: MemoFigures;
  customer: Customer | undefined;
  customerName: string;
  identity: Identity;
  salesman: Salesman | undefined;
  store: Store | undefined;
  method: string;
  paid: number;
  discount: number;
  settings: Settings;
  /** The stored rows of the saved invoice, when they could be read. */
  rows: InvoiceItemRow[] | null;
}

/** The master lists a reprint reads beside what the invoice stored. */
export interface MemoLists {
  customers: readonly Customer[];
  items: readonly Item[];
  salesmen: readonly Salesman[];
  stores: readonly Store[];
}

/** A line's packing: its item's unit, as the line adder takes it and a reprint shows it. */
export function itemPacking(item: Pick<Item, 'unit'> | undefined): string {
  return text(item?.unit) || 'PCS';
}

/** A line's maker: its item's company, else the firm's own name. */
const lineVendor = (company: string | null | undefined, settings: Settings) => or(company, settings.company_name);

/** What a memo's paper is made of, at posting and on a reprint alike. */
interface MemoPaper {
  /** The stored invoice: the sale's reply, or the record read back. Its money figures print. */
  invoice: Invoice;
  date: string;
  customerName: string;
  /** The customer whose record (code, phone, address, town, licence expiry, route) prints, or none. */
  customer: Customer | undefined;
  /** The identity printed; an empty field prints as not set. */
  identity: Identity;
  salesman: Salesman | undefined;
  store: Store | undefined;
  /** The method printed for an invoice that carries none. */
  method: string;
  items: PrintLine[];
}

/**
 * The one builder of a memo's paper. "Sales Tax" is the GST, further and advance tax the invoice
 * stored, so the lines add up to the net; the salesman is the one the invoice names.
 */
function memoDocument(m: MemoPaper): PrintDocument {
  const inv = m.invoice;
  const c = m.customer;
  const further = inv.further_tax_amount ?? 0;
  const advance = inv.advance_tax_amount ?? 0;
  const stored = { ...inv, payment_method: inv.payment_method || m.method };
  return {
    invoice_number: inv.invoice_number,
    date: m.date,
    customer_name: m.customerName,
    customer_code: text(c?.code),
    customer_phone: text(c?.phone),
    customer_address: text(c?.address),
    customer_city: text(c?.town),
    town_name: text(c?.town),
    customer_license: orNotSet(m.identity.dsl),
    customer_license_exp: orNotSet(c?.license_expiry),
    customer_dsl: orNotSet(m.identity.dsl),
    customer_cnic: orNotSet(m.identity.cnic),
    customer_ntn: orNotSet(m.identity.ntn),
    customer_ntc: orNotSet(m.identity.ntc),
    is_filer: m.identity.filer,
    salesman_name: text(m.salesman?.name),
    salesman_phone: text(m.salesman?.phone),
    booker_name: or(c?.route, m.salesman?.name),
    store_name: or(m.store?.name) || 'Main Sales Warehouse',
    items: m.items,
    subtotal: inv.total_amount,
    tax_amount: (inv.tax_amount ?? 0) + further + advance,
    further_tax_amount: further,
    advance_tax_amount: advance,
    discount_amount: inv.discount_amount,
    net_amount: inv.net_amount,
    payment_method: stored.payment_method,
    paid_amount: collectedOf(stored),
    due_balance: memoDue(stored),
    due_date: 'On Supply',
  };
}

/** The money a memo's paper prints, each in rupees rounded to paisas as the host writes money. */
export interface PaperFigures {
  subtotal: number;
  discount: number;
  /** The discount's halves ("Disc1", "Disc2"): they add up to it, an odd paisa going to the first. */
  disc1: number;
  disc2: number;
  /** "Sales Tax": the GST, further and advance tax. */
  tax: number;
  advance: number;
  net: number;
}

/**
 * The money of a memo's paper, at posting and on a reprint alike. The net is the host's; rounded one
 * by one, the gross, the discount and the taxes need not add up to it (1 × 10.2375 at 18% + 3% +
 * 2.5% gives 10.24 + 2.41 against a net of 12.64), so the Sales Tax prints as what the net leaves it
 * (net − gross + discount), which lies within a paisa of the taxes' own rounding, and the paper adds
 * up. A remainder further off (a net held at 0 under a larger discount, a row another tool stored)
 * prints the taxes as stored.
 */
export function paperFigures(doc: PrintDocument): PaperFigures {
  const subtotal = hundredths(doc.subtotal);
  const discount = hundredths(doc.discount_amount);
  const net = hundredths(doc.net_amount);
  const taxes = hundredths(doc.tax_amount);
  const left = net - subtotal + discount;
  const tax = Math.abs(left - taxes) <= 1 ? left : taxes;
  const disc2 = Math.floor(discount / 2);
  const rupees = (paisas: number) => paisas / 100;
  return {
    subtotal: rupees(subtotal),
    discount: rupees(discount),
    disc1: rupees(discount - disc2),
    disc2: rupees(disc2),
    tax: rupees(tax),
    advance: rupees(hundredths(doc.advance_tax_amount)),
    net: rupees(net),
  };
}

/** The document printed right after a save: its money figures are the ones the host stored. */
export function documentAfterSave(s: SavedSaleContext): PrintDocument {
  const c = s.customer;
  const drawn = s.rows ? drawnBatches(s.lines, s.rows) : null;
  return memoDocument({
    invoice: s.reply,
    date: utcStamp(),
    customerName: s.customerName,
    customer: c,
    identity: {
      dsl: or(s.identity.dsl, c?.drug_license),
      cnic: or(s.identity.cnic, c?.cnic),
      ntn: or(s.identity.ntn, c?.ntn_strn),
      ntc: or(s.identity.ntc, c?.ntc_no),
      filer: s.identity.filer,
    },
    salesman: s.salesman,
    store: s.store,
    method: s.method,
    items: s.lines.map((l, i) => ({
      id: i + 1,
      item_name: l.item_name,
      sku: l.sku,
      batch_number: drawn ? drawn[i].batch_number : NOT_SET,
      expiry_date: drawn ? drawn[i].expiry_date : NOT_SET,
      quantity: l.quantity,
      bonus_quantity: l.bonus_quantity,
      packing: l.packing,
      unit_price: l.unit_price,
      disc1_rate: l.disc1_rate,
      disc2_rate: l.disc2_rate,
      sales_tax: 0,
      total_price: l.total_price,
      vendor_name: lineVendor(l.vendor_name, s.settings),
    })),
  });
}

/**
 * The document of a stored invoice, from the detail dialog: the figures of the print at posting, from
 * what the invoice stored (its taxes, its salesman, its store) and its items' packing. It prints the
 * identity the invoice stored (an empty one stays empty) and the rest of the record (code, address,
 * town, licence expiry, phone, route) only from the customer the invoice identifies: a namesake's
 * would print as this party's.
 */
export function documentFromDetails(d: InvoiceDetails, lists: MemoLists, settings: Settings): PrintDocument {
  const inv = d.invoice;
  const items = new Map(lists.items.map((i) => [i.id, i]));
  return memoDocument({
    invoice: inv,
    date: inv.created_at,
    customerName: inv.customer_name,
    customer: memoCustomer(lists.customers, inv),
    identity: {
      dsl: text(inv.customer_dsl),
      cnic: text(inv.customer_cnic),
      ntn: text(inv.customer_ntn),
      ntc: text(inv.customer_ntc),
      filer: inv.is_filer !== 0,
    },
    salesman: inv.salesman_id === null ? undefined : lists.salesmen.find((s) => s.id === inv.salesman_id),
    store: lists.stores.find((s) => s.id === inv.store_id),
    method: 'CASH',
    items: d.items.map((l) => {
      const item = items.get(l.item_id);
      return {
        id: l.id,
        item_name: l.item_name,
        sku: l.sku || `SKU-${l.id}`,
        batch_number: l.batch_id === null ? NOT_SET : l.batch_number,
        expiry_date: l.batch_id === null ? NOT_SET : l.expiry_date,
        // A row that drew stock holds its bonus among its units; a dummy memo row (no batch) holds the
        // charged units alone, its bonus kept apart.
        quantity: l.batch_id === null ? l.quantity : Math.max(0, l.quantity - (l.bonus_quantity ?? 0)),
        bonus_quantity: l.bonus_quantity ?? 0,
        packing: itemPacking(item),
        unit_price: l.unit_price,
        disc1_rate: l.disc1_rate ?? 0,
        disc2_rate: l.disc2_rate ?? 0,
        sales_tax: 0,
        total_price: l.total_price,
        vendor_name: lineVendor(item?.company_name, settings),
      };
    }),
  });
}

// ---- catalogue dialog ----

/** The catalogue's searched fields: name, SKU, generic name and company. */
export const catalogFields: SearchFields<Item> = (i) => [i.name, i.sku, i.generic_name, i.company_name];

/** The typed text as the catalogue and the memo search take it: trimmed and lower-cased. */
export const trimmedNeedle = (search: string) => search.trim().toLowerCase();

/** Every item whose name, SKU, generic name or company holds the search text (case ignored). */
export function catalogFilter(items: readonly Item[], search: string): readonly Item[] {
  return filterByTexts(items, searchTexts(items, catalogFields), trimmedNeedle(search));
}

// ---- memo search and party ledger ----

export type PostingFilter = 'ALL' | 'POSTED' | 'UNPOSTED';

/** A memo's searched fields: its number and its customer. */
export const memoFields: SearchFields<Invoice> = (inv) => [inv.invoice_number, inv.customer_name];

/** The memo list and the lowered search text of each memo, position by position. */
export interface MemoIndex {
  list: readonly Invoice[];
  texts: readonly string[];
}

export const NO_MEMOS: MemoIndex = { list: [], texts: [] };

/**
 * The search texts of `list`. A list that extends the one indexed before (the next window of the
 * same load) keeps the texts it has and makes only the new rows' texts, so each window costs its own
 * rows and no key pays for the whole list.
 */
export function indexMemos(prev: MemoIndex, list: readonly Invoice[]): MemoIndex {
  const n = prev.list.length;
  const grows = n > 0 && list.length >= n && list[0] === prev.list[0] && list[n - 1] === prev.list[n - 1];
  if (!grows) return { list, texts: searchTexts(list, memoFields) };
  return { list, texts: prev.texts.concat(searchTexts(list.slice(n), memoFields)) };
}

/** The memos found for a search: the rows shown and the narrowing a longer search can start from. */
export interface MemoMatches {
  memos: readonly Invoice[];
  narrowed: Narrowed | null;
}

/**
 * The memos whose number or customer name holds the search text (case ignored) and whose posting
 * fits. `last` is the previous search's narrowing: a text that extends it looks only among its rows.
 */
export function filterMemos(
  index: MemoIndex,
  search: string,
  status: PostingFilter,
  last: Narrowed | null = null,
): MemoMatches {
  const q = trimmedNeedle(search);
  const fits = (inv: Invoice) =>
    status === 'ALL' || (status === 'UNPOSTED' ? inv.is_posted === 0 : inv.is_posted === 1);
  if (q === '') return { memos: status === 'ALL' ? index.list : index.list.filter(fits), narrowed: null };
  const narrowed = narrow(index.texts, q, last);
  const memos: Invoice[] = [];
  for (const i of narrowed.kept) if (fits(index.list[i])) memos.push(index.list[i]);
  return { memos, narrowed };
}

/** The first window of the memo list: small, so the newest memos show at once. */
export const MEMO_FIRST_WINDOW = 100;
/** Each later window, read while the page stays in use: small enough that reading its reply stays a short task. */
export const MEMO_WINDOW = 2000;
/**
 * The list so far is shown again once this many more memos came in (and at the end): every showing
 * lays out the whole list's row places again, which for 75 windows of a 150,000-memo list made up
 * most of the load and tasks of 100-400 ms.
 */
export const MEMO_SHOW_ROWS = 20000;

export type MemoWindow = { limit: number; beforeId?: number };

/**
 * Reads the whole memo list, newest first, one window after another, handing the list so far to
 * `show` after the first window, after every MEMO_SHOW_ROWS more memos and at the end (each time a
 * new array that extends the one shown before). Stops without showing anything more once `live()`
 * is false (a newer load has begun). A failing window fails the load.
 */
export async function loadMemoWindows(
  fetchWindow: (args: MemoWindow) => Promise<Invoice[]>,
  show: (list: Invoice[]) => void,
  live: () => boolean,
): Promise<void> {
  const list: Invoice[] = [];
  let shown = -1;
  let args: MemoWindow = { limit: MEMO_FIRST_WINDOW };
  for (;;) {
    const rows = await fetchWindow(args);
    if (!live()) return;
    for (const row of rows) list.push(row);
    // A window shorter than asked for is the end of the list.
    const end = rows.length < args.limit;
    if (end || shown < 0 || list.length - shown >= MEMO_SHOW_ROWS) {
      show(list.slice());
      shown = list.length;
    }
    if (end) return;
    args = { beforeId: rows[rows.length - 1].id, limit: MEMO_WINDOW };
  }
}

/** What a memo counts as collected: its paid amount, or the whole net of an unpaid cash memo. */
export function collectedOf(inv: Invoice): number {
  if (inv.paid_amount) return inv.paid_amount;
  return (inv.payment_method || 'CASH') === 'CASH' ? inv.net_amount : 0;
}

/** The balance still due on one memo of the ledger (a due below half a paisa is none). */
export function memoDue(inv: Invoice): number {
  return dueOf(inv.net_amount, collectedOf(inv));
}

export interface LedgerSummary {
  invoices: Invoice[];
  billed: number;
  collected: number;
  balance: number;
}

/**
 * The statement figures of a party's invoices. The host's list also holds every name that contains the
 * party's; the statement keeps those the party ledger counts (`namesParty`), so the two agree. Dummy
 * memos and invoices locked as dummies bill nothing: they are left out as the party ledger leaves them
 * out.
 */
export function ledgerSummary(list: Invoice[], name: string): LedgerSummary {
  const invoices = list.filter((i) => namesParty(name, i.customer_name) && (i.is_dummy ?? 0) === 0);
  const billed = invoices.reduce((s, i) => s + i.net_amount, 0);
  const collected = invoices.reduce((s, i) => s + collectedOf(i), 0);
  return { invoices, billed, collected, balance: dueOf(billed, collected) };
}

/** The printable party statement: one line for each of the first ten invoices. */
export function statementDocument(
  name: string,
  customer: Customer | undefined,
  summary: LedgerSummary,
  now: Date = new Date(),
): PrintDocument {
  return {
    invoice_number: `STMT-${String(now.getTime()).slice(-6)}`,
    date: utcStamp(now),
    customer_name: name,
    customer_code: orNotSet(customer?.code),
    customer_phone: orNotSet(customer?.phone),
    customer_address: orNotSet(customer?.address),
    customer_city: orNotSet(customer?.town),
    town_name: orNotSet(customer?.town),
    customer_license: orNotSet(customer?.drug_license),
    customer_license_exp: orNotSet(customer?.license_expiry),
    customer_dsl: orNotSet(customer?.drug_license),
    customer_cnic: orNotSet(customer?.cnic),
    customer_ntn: orNotSet(customer?.ntn_strn),
    customer_ntc: orNotSet(customer?.ntc_no),
    is_filer: (customer?.is_filer ?? 1) !== 0,
    salesman_name: 'Field Sales Booker',
    salesman_phone: '',
    booker_name: 'Order Booker',
    store_name: 'Main Sales Warehouse',
    items: summary.invoices.slice(0, 10).map((inv, i) => ({
      id: i + 1,
      item_name: `Sale Memo #${inv.invoice_number}`,
      sku: inv.invoice_number,
      batch_number: inv.payment_method || 'CASH',
      expiry_date: localStamp(inv.created_at).slice(0, 10),
      quantity: 1,
      bonus_quantity: 0,
      packing: 'MEMO',
      unit_price: inv.net_amount,
      disc1_rate: 0,
      disc2_rate: 0,
      sales_tax: 0,
      total_price: inv.net_amount,
      vendor_name: '',
    })),
    subtotal: summary.billed,
    tax_amount: 0,
    further_tax_amount: 0,
    advance_tax_amount: 0,
    discount_amount: 0,
    net_amount: summary.billed,
    payment_method: 'STATEMENT',
    paid_amount: summary.collected,
    due_balance: summary.balance,
    due_date: 'On Demand',
  };
}

/**
 * The file name of a saved invoice: "Invoice_", the number, "_" and the customer with its runs of
 * white space as "_"; both parts lose their path separators and "..", so a customer named
 * "x/important" cannot save over another file.
 */
export function invoiceFileName(invoiceNumber: string, customerName: string): string {
  const number = fileNamePart(invoiceNumber) || 'Doc';
  const customer = fileNamePart(customerName.trim().replace(/\s+/g, '_')) || 'Client';
  return `Invoice_${number}_${customer}.html`;
}
