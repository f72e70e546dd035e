// The purchase order being built and the inward register's search.
import type { PurchaseItemInput, PurchaseView } from '../../shared/records';

export interface PurchaseLine {
  itemId: number;
  itemName: string;
  sku: string;
  batchNumber: string;
  expiryDate: string;
  quantity: number;
  cost: number;
}

/** The proposed cost of a product: 70 % of its base price to the nearest whole number, halves up. */
export function proposedCost(basePrice: number): number {
  // 7/10 rather than 0.7: 105 × 0.7 is 73.4999… in binary and would round down.
  return Math.round((basePrice * 7) / 10);
}

/** The batch number offered after a line is added: "B-" and four random digits. */
export function nextBatchNumber(random: () => number = Math.random): string {
  return `B-${1000 + Math.floor(random() * 9000)}`;
}

/** A line may be added with a product, a batch number, an expiry date and a quantity above 0. */
export function lineComplete(itemId: string, batchNumber: string, expiryDate: string, quantity: number): boolean {
  return itemId !== '' && batchNumber !== '' && expiryDate !== '' && quantity > 0;
}

export function orderTotals(lines: readonly PurchaseLine[]): { total: number; units: number } {
  let total = 0;
  let units = 0;
  for (const l of lines) {
    total += l.quantity * l.cost;
    units += l.quantity;
  }
  return { total, units };
}

export function purchaseItems(lines: readonly PurchaseLine[]): PurchaseItemInput[] {
  return lines.map((l) => ({
    item_id: l.itemId,
    batch_number: l.batchNumber,
    expiry_date: l.expiryDate,
    quantity: l.quantity,
    purchase_price: l.cost,
  }));
}

/** The fields the register's search looks in (any letter case): number, supplier and store. */
export const purchaseSearchFields = (p: PurchaseView) => [p.purchase_number, p.supplier_name, p.store_name];
