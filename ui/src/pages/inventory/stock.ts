// Pure helpers of the inventory page: filters, expiry status and the save arguments.
import type { CommandArgs } from '../../shared/commands';
import { moneyText } from '../../shared/format';
import type { Item, StockRow } from '../../shared/records';
import { numberOr } from '../../shared/typedNumber';

export type ExpiryStatus = 'EXPIRED' | 'NEAR EXPIRY' | 'OK';

const DAY_MS = 86_400_000;

/** Days until expiry, the expiry date read as midnight UTC, rounded up from the current instant. */
export function daysToExpiry(expiryDate: string, now: number = Date.now()): number {
  const at = Date.parse(`${expiryDate}T00:00:00Z`);
  return Math.ceil((at - now) / DAY_MS);
}

/** EXPIRED below 0 days, NEAR EXPIRY below 90, else OK; null for a text that is no date. */
export function expiryStatus(expiryDate: string, now: number = Date.now()): ExpiryStatus | null {
  const days = daysToExpiry(expiryDate, now);
  if (Number.isNaN(days)) return null;
  if (days < 0) return 'EXPIRED';
  if (days < 90) return 'NEAR EXPIRY';
  return 'OK';
}

export const LOW_STOCK_BELOW = 50;
export const STOCK_WARNING_BELOW = 10;

function contains(field: string | null | undefined, needle: string): boolean {
  return (field ?? '').toLowerCase().includes(needle);
}

/** The fields the page's search looks in (as filterItems and filterBatches do). */
export const itemSearchFields = (i: Item) => [i.name, i.sku];
export const batchSearchFields = (b: StockRow) => [b.item_name, b.batch_number, b.item_sku];

export function filterItems(items: Item[], search: string): Item[] {
  const needle = search.toLowerCase();
  if (needle === '') return items;
  return items.filter((i) => contains(i.name, needle) || contains(i.sku, needle));
}

export function filterBatches(batches: StockRow[], search: string): StockRow[] {
  const needle = search.toLowerCase();
  if (needle === '') return batches;
  return batches.filter(
    (b) => contains(b.item_name, needle) || contains(b.batch_number, needle) || contains(b.item_sku, needle),
  );
}

export function lowStock(items: Item[]): Item[] {
  return items.filter((i) => i.total_stock < LOW_STOCK_BELOW);
}

export interface ProductForm {
  name: string;
  sku: string;
  unit: string;
  supplierId: string;
  basePrice: string;
}

export interface BatchForm {
  itemId: string;
  batchNumber: string;
  expiryDate: string;
  quantity: string;
  purchasePrice: string;
}

/**
 * `add_item` arguments from the product form: what was entered, the supplier or null; null while the
 * base price is no number (its field says so).
 */
export function productArgs(f: ProductForm): CommandArgs<'add_item'> | null {
  const basePrice = numberOr(f.basePrice, 0);
  if (basePrice === null) return null;
  return {
    name: f.name,
    sku: f.sku,
    unit: f.unit,
    supplierId: f.supplierId === '' ? null : Number(f.supplierId),
    basePrice,
  };
}

/**
 * `add_batch` arguments from the batch form; no store, so the batch goes to store 1. Null while the
 * quantity is no whole number or the price no number (their fields say so); a blank one goes as 0,
 * which the host answers for.
 */
export function batchArgs(f: BatchForm): CommandArgs<'add_batch'> | null {
  const quantity = numberOr(f.quantity, 0, true);
  const purchasePrice = numberOr(f.purchasePrice, 0);
  if (quantity === null || purchasePrice === null) return null;
  return {
    itemId: Number(f.itemId),
    batchNumber: f.batchNumber,
    expiryDate: f.expiryDate,
    quantity,
    purchasePrice,
  };
}

/** Money with two decimals and digit grouping. */
export function money(value: number): string {
  return moneyText(value);
}
