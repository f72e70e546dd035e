// The return note being built, the batch each line goes to or leaves, and the
// claims registers' search.
import type { PurchaseReturnView, ReturnItemInput, SalesReturnView, StockRow, Store } from '../../shared/records';

export type Nature = 'sales' | 'purchase';

export interface ReturnLine {
  itemId: number;
  itemName: string;
  sku: string;
  batchId: number;
  batchNumber: string;
  quantity: number;
  rate: number;
}

/** The batches a line of this item may name: the item's own batches in the chosen store. */
export function batchesInStore(rows: readonly StockRow[], itemId: number, storeId: number): StockRow[] {
  return rows.filter((b) => b.item_id === itemId && b.store_id === storeId);
}

/**
 * What the batch field says when the chosen store holds no batch of the item: so, and which
 * stores do (a sales return's list includes the emptied batches, a purchase return's only those
 * holding stock). Null while the store holds one.
 */
export function noBatchNote(
  rows: readonly StockRow[],
  itemId: number,
  storeId: number,
  stores: readonly Store[],
  nature: Nature,
): string | null {
  const held = new Set(rows.filter((b) => b.item_id === itemId).map((b) => b.store_id));
  if (held.has(storeId)) return null;
  const names = stores.filter((s) => held.has(s.id)).map((s) => s.name);
  for (const id of held) if (!stores.some((s) => s.id === id)) names.push(`Store #${id}`);
  const none =
    nature === 'sales' ? 'No batch of this product in this store.' : 'No stock of this product in this store.';
  if (names.length === 0) return `${none} No store holds ${nature === 'sales' ? 'a batch' : 'any'} of it.`;
  return `${none} ${nature === 'sales' ? 'Its batches are in' : 'It is held in'}: ${names.join(', ')}.`;
}

export function returnTotals(lines: readonly ReturnLine[]): { total: number; units: number } {
  let total = 0;
  let units = 0;
  for (const l of lines) {
    total += l.quantity * l.rate;
    units += l.quantity;
  }
  return { total, units };
}

export function returnItems(lines: readonly ReturnLine[]): ReturnItemInput[] {
  return lines.map((l) => ({ item_id: l.itemId, batch_id: l.batchId, quantity: l.quantity, unit_price: l.rate }));
}

/** Why the note cannot be posted yet, or null when it can. */
export function postProblem(
  nature: Nature,
  form: { customerCode: string; salesmanId: string; supplierId: string; storeId: string },
  lineCount: number,
): string | null {
  if (form.storeId === '' || lineCount === 0) return 'Please select warehouse and at least one return product.';
  if (nature === 'sales' && (form.customerCode === '' || form.salesmanId === ''))
    return 'Please choose the customer and the salesman of this return.';
  if (nature === 'purchase' && form.supplierId === '') return 'Please choose the supplier of this return.';
  return null;
}

function contains(needle: string, ...texts: (string | null | undefined)[]): boolean {
  return texts.some((t) => (t ?? '').toLowerCase().includes(needle));
}

export function filterSalesReturns(rows: readonly SalesReturnView[], search: string): readonly SalesReturnView[] {
  const needle = search.toLowerCase();
  if (needle === '') return rows;
  return rows.filter((r) => contains(needle, r.return_number, r.customer_name, r.reason));
}

export function filterPurchaseReturns(
  rows: readonly PurchaseReturnView[],
  search: string,
): readonly PurchaseReturnView[] {
  const needle = search.toLowerCase();
  if (needle === '') return rows;
  return rows.filter((r) => contains(needle, r.return_number, r.supplier_name, r.reason));
}
