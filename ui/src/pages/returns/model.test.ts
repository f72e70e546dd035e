import { describe, expect, it } from 'vitest';
import type { StockRow, Store } from '../../shared/records';
import { batchesInStore, noBatchNote, postProblem, returnItems } from './model';

describe('return note', () => {
  it("offers only the chosen item's batches in the chosen store", () => {
    const b = (id: number, item: number, store: number) => ({ id, item_id: item, store_id: store }) as StockRow;
    expect(batchesInStore([b(1, 7, 1), b(2, 7, 3), b(3, 8, 1), b(4, 7, 1)], 7, 1).map((x) => x.id)).toEqual([1, 4]);
  });

  it('says when the store holds no batch of the item and names the stores that do', () => {
    const b = (id: number, item: number, store: number, quantity = 0) =>
      ({ id, item_id: item, store_id: store, quantity }) as StockRow;
    const stores = [
      { id: 1, name: 'Main Sales Warehouse' },
      { id: 2, name: 'Quarantine & Returns Store' },
      { id: 3, name: 'Regional Distribution Depot' },
    ] as Store[];
    const rows = [b(1, 7, 3), b(2, 7, 1, 5), b(3, 8, 2), b(4, 7, 9)];
    const cases: [string, number, number, 'sales' | 'purchase', string | null][] = [
      ['an emptied batch still counts as held', 7, 3, 'sales', null],
      [
        'held elsewhere, in store order; a store not listed by its id',
        7,
        2,
        'sales',
        'No batch of this product in this store. Its batches are in: Main Sales Warehouse, Regional Distribution Depot, Store #9.',
      ],
      ['held nowhere', 5, 1, 'sales', 'No batch of this product in this store. No store holds a batch of it.'],
      [
        'a purchase return speaks of stock',
        8,
        1,
        'purchase',
        'No stock of this product in this store. It is held in: Quarantine & Returns Store.',
      ],
    ];
    for (const [name, item, store, nature, want] of cases)
      expect(noBatchNote(rows, item, store, stores, nature), name).toBe(want);
  });

  it('names the party it still needs, never choosing one', () => {
    const form = { customerCode: '', salesmanId: '', supplierId: '', storeId: '1' };
    expect(postProblem('sales', form, 0)).toBe('Please select warehouse and at least one return product.');
    expect(postProblem('sales', { ...form, storeId: '' }, 2)).toBe(
      'Please select warehouse and at least one return product.',
    );
    expect(postProblem('sales', { ...form, customerCode: 'C-1' }, 1)).toBe(
      'Please choose the customer and the salesman of this return.',
    );
    expect(postProblem('sales', { ...form, customerCode: 'C-1', salesmanId: '2' }, 1)).toBeNull();
    expect(postProblem('purchase', form, 1)).toBe('Please choose the supplier of this return.');
    expect(postProblem('purchase', { ...form, supplierId: '4' }, 1)).toBeNull();
  });

  it('sends each line with the batch it names', () => {
    expect(
      returnItems([{ itemId: 7, itemName: 'X', sku: 'X', batchId: 4, batchNumber: 'B-4', quantity: 5, rate: 12.5 }]),
    ).toEqual([{ item_id: 7, batch_id: 4, quantity: 5, unit_price: 12.5 }]);
  });
});
