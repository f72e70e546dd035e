// The coding page's forms and the command arguments made from them. The forms may start with
// default values, but what the operator entered is sent as entered: a 0 stays 0, an emptied
// licence stays empty. An optional field left empty is sent as null, so the command's own
// default applies.
import type { CommandArgs } from '../../shared/commands';
import { anyRefused, readTypedNumber } from '../../shared/typedNumber';

export interface CustomerForm {
  name: string;
  code: string;
  phone: string;
  address: string;
  town: string;
  creditLimit: string;
  drugLicense: string;
  licenseExpiry: string;
  ntnStrn: string;
  cnic: string;
  isFiler: string;
  contactPerson: string;
  remarks: string;
}

export interface ProductForm {
  vendorId: string;
  sku: string;
  name: string;
  genericName: string;
  strength: string;
  unit: string;
  basePrice: string;
  tradePrice: string;
  retailPrice: string;
  packing: string;
  group: string;
}

export interface VendorForm {
  code: string;
  name: string;
  contactPerson: string;
  phone: string;
  address: string;
}

export interface SalesmanForm {
  name: string;
  phone: string;
  commissionRate: string;
  cnic: string;
  route: string;
}

export interface StoreForm {
  name: string;
  location: string;
  storeType: string;
  drugLicense: string;
  licenseExpiry: string;
}

export interface BatchForm {
  sku: string;
  storeId: string;
  batchNumber: string;
  expiryDate: string;
  quantity: string;
  purchasePrice: string;
  salePrice: string;
}

export function emptyCustomer(town: string): CustomerForm {
  return {
    name: '',
    code: '',
    phone: '',
    address: '',
    town,
    creditLimit: '',
    drugLicense: '',
    licenseExpiry: '2029-02-22',
    ntnStrn: '',
    cnic: '',
    isFiler: '1',
    contactPerson: '',
    remarks: '',
  };
}

export function emptyProduct(vendorId: string, unit: string): ProductForm {
  return {
    vendorId,
    sku: '',
    name: '',
    genericName: '',
    strength: '',
    unit,
    basePrice: '100',
    tradePrice: '',
    retailPrice: '',
    packing: '',
    group: '',
  };
}

export const EMPTY_VENDOR: VendorForm = { code: '', name: '', contactPerson: '', phone: '', address: '' };

export const EMPTY_SALESMAN: SalesmanForm = {
  name: '',
  phone: '0300-0000000',
  commissionRate: '2.5',
  cnic: '',
  route: '',
};

export const EMPTY_STORE: StoreForm = {
  name: '',
  location: 'Central Distribution Hub',
  storeType: 'sales',
  drugLicense: 'DSL-WH-2026-BRK',
  licenseExpiry: '2027-12-31',
};

export const EMPTY_BATCH: BatchForm = {
  sku: '',
  storeId: '1',
  batchNumber: '',
  expiryDate: '',
  quantity: '',
  purchasePrice: '',
  salePrice: '',
};

/** The trimmed text, or null when nothing is left. */
export function trimmedOrNull(text: string): string | null {
  const t = text.trim();
  return t === '' ? null : t;
}

/** The text as typed, or null when the field is empty. */
function typedOrNull(text: string): string | null {
  return text === '' ? null : text;
}

/** A typed number; null for an empty field (a text that is no number is turned away before). */
function numberOrNull(text: string, whole = false): number | null {
  const read = readTypedNumber(text, whole);
  return read.kind === 'number' ? read.value : null;
}

// Whether a form's number field holds a text that is no number (the field says so beside it): the
// form is then not sent, and its arguments are null. A blank field is not refused here.
export const customerRefused = (f: CustomerForm) => anyRefused([[f.creditLimit, false]]);
export const productRefused = (f: ProductForm) =>
  anyRefused([
    [f.basePrice, false],
    [f.tradePrice, false],
    [f.retailPrice, false],
  ]);
export const salesmanRefused = (f: SalesmanForm) => anyRefused([[f.commissionRate, false]]);
export const batchRefused = (f: BatchForm) =>
  anyRefused([
    [f.quantity, true],
    [f.purchasePrice, false],
    [f.salePrice, false],
  ]);

/** `add_customer` arguments; null while the credit limit is no number. */
export function customerArgs(f: CustomerForm): CommandArgs<'add_customer'> | null {
  if (customerRefused(f)) return null;
  return {
    name: f.name.trim(),
    code: trimmedOrNull(f.code),
    phone: typedOrNull(f.phone),
    address: trimmedOrNull(f.address),
    town: typedOrNull(f.town),
    route: 'R-01',
    creditLimit: numberOrNull(f.creditLimit) ?? 0,
    drugLicense: trimmedOrNull(f.drugLicense),
    licenseExpiry: typedOrNull(f.licenseExpiry),
    ntnStrn: trimmedOrNull(f.ntnStrn),
    cnic: trimmedOrNull(f.cnic),
    ntcNo: null,
    isFiler: f.isFiler === '0' ? 0 : 1,
  };
}

/** `add_item` arguments; null while a price is no number or the base price is blank (the form then refuses). */
export function productArgs(f: ProductForm): CommandArgs<'add_item'> | null {
  if (productRefused(f)) return null;
  const basePrice = numberOrNull(f.basePrice);
  if (basePrice === null) return null;
  return {
    name: f.name.trim(),
    sku: f.sku.trim().toUpperCase(),
    unit: f.unit,
    supplierId: f.vendorId === '' ? null : Number(f.vendorId),
    basePrice,
    genericName: trimmedOrNull(f.genericName),
    strength: trimmedOrNull(f.strength),
    tradePrice: numberOrNull(f.tradePrice),
    retailPrice: numberOrNull(f.retailPrice),
  };
}

export function vendorArgs(f: VendorForm): CommandArgs<'add_supplier'> {
  return {
    name: f.name.trim(),
    contact: trimmedOrNull(f.phone) ?? trimmedOrNull(f.contactPerson),
  };
}

/** `add_salesman` arguments; null while the commission is no number. */
export function salesmanArgs(f: SalesmanForm): CommandArgs<'add_salesman'> | null {
  if (salesmanRefused(f)) return null;
  return {
    name: f.name.trim(),
    phone: typedOrNull(f.phone),
    commissionRate: numberOrNull(f.commissionRate),
  };
}

export function storeArgs(f: StoreForm): CommandArgs<'add_store'> {
  return {
    name: f.name.trim(),
    location: f.location,
    storeType: f.storeType,
    drugLicense: f.drugLicense.trim(),
    licenseExpiry: typedOrNull(f.licenseExpiry),
  };
}

/** The loaded item whose SKU the batch form names (trimmed, case-insensitive). */
export function itemForSku<T extends { sku: string }>(items: T[], sku: string): T | undefined {
  const wanted = sku.trim().toUpperCase();
  if (wanted === '') return undefined;
  return items.find((i) => i.sku.toUpperCase() === wanted);
}

/**
 * `add_batch` arguments for a found item; null while a number field is no number (a fraction of a
 * quantity included) or the purchase price is blank.
 */
export function batchArgs(f: BatchForm, itemId: number): CommandArgs<'add_batch'> | null {
  if (batchRefused(f)) return null;
  const purchasePrice = numberOrNull(f.purchasePrice);
  if (purchasePrice === null) return null;
  const quantity = numberOrNull(f.quantity, true);
  const storeId = numberOrNull(f.storeId);
  return {
    itemId,
    storeId: storeId === null ? null : Math.trunc(storeId),
    batchNumber: f.batchNumber.trim(),
    expiryDate: f.expiryDate,
    // An empty quantity goes as 0, which the command refuses with its own text.
    quantity: quantity === null ? 0 : quantity,
    purchasePrice,
  };
}

function pad4(n: number): string {
  return String(n).padStart(4, '0');
}

/** Local code proposals, used when the proposing command fails. */
export function localCustomerCode(customerCount: number): string {
  return `26-05-${pad4(customerCount + 1)}`;
}

export function localVendorCode(vendorCount: number): string {
  return `01-04-${pad4(vendorCount + 1)}`;
}

export function localVendorSku(vendorId: number): string {
  if (vendorId === 1) return '1101';
  if (vendorId === 2) return '2001';
  if (vendorId === 3) return '51';
  return String(1000 * vendorId + 1);
}

/** Today's date in UTC as "YYYY-MM-DD". */
export function todayUtc(now: Date = new Date()): string {
  return now.toISOString().slice(0, 10);
}

/** True when a licence expiry date lies before today (text comparison of "YYYY-MM-DD" dates). */
export function isExpired(expiry: string | null | undefined, today: string): boolean {
  return !!expiry && expiry < today;
}
