import { describe, expect, it } from 'vitest';
import type { PurchaseView } from '../../shared/records';
import { filterByTexts, lowerNeedle, searchTexts } from '../../shared/useSearchFilter';
import { lineComplete, nextBatchNumber, orderTotals, proposedCost, purchaseItems, purchaseSearchFields } from './model';

describe('purchase order', () => {
  it('proposes 70 % of the base price, halves rounding up', () => {
    expect([105, 100, 15, 0.5, 0].map(proposedCost)).toEqual([74, 70, 11, 0, 0]);
  });

  it('offers B- and four digits as the next batch number', () => {
    expect(nextBatchNumber(() => 0)).toBe('B-1000');
    expect(nextBatchNumber(() => 0.99999)).toBe('B-9999');
  });

  it('adds a line only with product, batch, expiry and a quantity above 0', () => {
    expect(lineComplete('1', 'B-1', '2030-01-31', 1)).toBe(true);
    expect(lineComplete('', 'B-1', '2030-01-31', 1)).toBe(false);
    expect(lineComplete('1', '', '2030-01-31', 1)).toBe(false);
    expect(lineComplete('1', 'B-1', '', 1)).toBe(false);
    expect(lineComplete('1', 'B-1', '2030-01-31', 0)).toBe(false);
  });

  it('totals the lines and sends them as typed', () => {
    const lines = [
      { itemId: 1, itemName: 'A', sku: 'A', batchNumber: ' b-1 ', expiryDate: '2030-01-31', quantity: 3, cost: 2.5 },
      { itemId: 2, itemName: 'B', sku: 'B', batchNumber: 'B-2', expiryDate: '2031-01-31', quantity: 10, cost: 1 },
    ];
    expect(orderTotals(lines)).toEqual({ total: 17.5, units: 13 });
    expect(purchaseItems(lines)[0]).toEqual({
      item_id: 1,
      batch_number: ' b-1 ',
      expiry_date: '2030-01-31',
      quantity: 3,
      purchase_price: 2.5,
    });
  });

  it('finds register rows by number, supplier or store in any letter case', () => {
    const row = (n: string, s: string, st: string) =>
      ({ purchase_number: n, supplier_name: s, store_name: st }) as PurchaseView;
    const rows = [row('PO-20260101', 'GETZ PHARMA', 'MAIN'), row('PO-20260202', 'Searle', 'Depot')];
    const filterPurchases = (rs: PurchaseView[], search: string) =>
      filterByTexts(rs, searchTexts(rs, purchaseSearchFields), lowerNeedle(search));
    expect(filterPurchases(rows, 'getz').map((r) => r.purchase_number)).toEqual(['PO-20260101']);
    expect(filterPurchases(rows, 'depot').map((r) => r.purchase_number)).toEqual(['PO-20260202']);
    expect(filterPurchases(rows, '0202').length).toBe(1);
    expect(filterPurchases(rows, '')).toBe(rows);
  });
});
