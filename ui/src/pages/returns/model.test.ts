import { describe, expect, it } from 'vitest';
import type { StockRow } from '../../shared/records';
import { batchesInStore, postProblem, returnItems } from './model';

describe('return note', () => {
  it("offers only the chosen item's batches in the chosen store", () => {
    const b = (id: number, item: number, store: number) => ({ id, item_id: item, store_id: store }) as StockRow;
    expect(batchesInStore([b(1, 7, 1), b(2, 7, 3), b(3, 8, 1), b(4, 7, 1)], 7, 1).map((x) => x.id)).toEqual([1, 4]);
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
