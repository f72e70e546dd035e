import type { Item, StockRow } from '../../shared/records';
import { batchArgs, expiryStatus, filterBatches, filterItems, lowStock, productArgs } from './stock';

const item = (over: Partial<Item>): Item => ({
  id: 1,
  name: 'Panadol 500mg',
  sku: '1101',
  unit: 'Box',
  supplier_id: null,
  base_price: 100,
  total_stock: 0,
  generic_name: null,
  strength: null,
  trade_price: 100,
  retail_price: 115,
  ...over,
});

describe('expiry status', () => {
  const now = Date.parse('2026-06-01T15:00:00Z');
  it.each([
    ['2026-05-31', 'EXPIRED'],
    ['2026-06-01', 'NEAR EXPIRY'], // -0.6 days round up to 0
    ['2026-06-02', 'NEAR EXPIRY'],
    ['2026-08-29', 'NEAR EXPIRY'],
    ['2026-08-31', 'OK'],
    ['not a date', null],
  ])('%s is %s', (date, status) => {
    expect(expiryStatus(date, now)).toBe(status);
  });

  it('a batch expiring on a day turns EXPIRED a full day after that midnight', () => {
    expect(expiryStatus('2026-06-01', Date.parse('2026-06-01T23:59:59Z'))).toBe('NEAR EXPIRY');
    expect(expiryStatus('2026-06-01', Date.parse('2026-06-02T00:00:00Z'))).toBe('EXPIRED');
  });
});

describe('views', () => {
  const items = [
    item({ id: 1, name: 'Panadol', sku: 'P-1', total_stock: 49 }),
    item({ id: 2, name: 'Amoxil', sku: 'A-2', total_stock: 50 }),
  ];

  it('products match the search in name or SKU, case-insensitively', () => {
    expect(filterItems(items, 'pana').map((i) => i.id)).toEqual([1]);
    expect(filterItems(items, 'a-2').map((i) => i.id)).toEqual([2]);
    expect(filterItems(items, '').length).toBe(2);
  });

  it('low stock is below 50 units', () => {
    expect(lowStock(items).map((i) => i.id)).toEqual([1]);
  });

  it('batches match item name, batch number or SKU', () => {
    const rows: StockRow[] = [
      {
        id: 1,
        item_id: 1,
        item_name: 'Panadol',
        item_sku: 'P-1',
        store_id: 1,
        batch_number: 'LOT-9',
        expiry_date: '2027-01-01',
        quantity: 5,
        purchase_price: 1,
      },
    ];
    expect(filterBatches(rows, 'lot-9').length).toBe(1);
    expect(filterBatches(rows, 'p-1').length).toBe(1);
    expect(filterBatches(rows, 'amox').length).toBe(0);
  });
});

describe('save arguments', () => {
  it('a product without supplier sends null and the entered price, 0 included', () => {
    expect(productArgs({ name: 'X', sku: 'y', unit: 'Box', supplierId: '', basePrice: '0' })).toEqual({
      name: 'X',
      sku: 'y',
      unit: 'Box',
      supplierId: null,
      basePrice: 0,
    });
  });

  it('a batch carries no store, so it lands in store 1', () => {
    const args = batchArgs({
      itemId: '7',
      batchNumber: 'b1',
      expiryDate: '2027-06-30',
      quantity: '120',
      purchasePrice: '9.5',
    });
    expect(args).toEqual({ itemId: 7, batchNumber: 'b1', expiryDate: '2027-06-30', quantity: 120, purchasePrice: 9.5 });
    expect(args && 'storeId' in args).toBe(false);
  });

  // A text that is no number was sent as NaN, or as its leading digits (a fraction cut off).
  it.each<[Partial<{ basePrice: string; quantity: string; purchasePrice: string }>, object | null, object | null]>([
    [
      { basePrice: '1,250.50', quantity: '1,200', purchasePrice: '727.25' },
      { basePrice: 1250.5 },
      { quantity: 1200, purchasePrice: 727.25 },
    ],
    [{ basePrice: '727,25', quantity: '12.5', purchasePrice: '9.5' }, null, null],
    [{ basePrice: '12a', quantity: '120', purchasePrice: '1.2.3' }, null, null],
  ])('typed %o: the product sends %o, the batch %o', (typed, product, batch) => {
    const p = productArgs({ name: 'X', sku: 'y', unit: 'Box', supplierId: '', basePrice: typed.basePrice ?? '' });
    const b = batchArgs({
      itemId: '7',
      batchNumber: 'b1',
      expiryDate: '2027-06-30',
      quantity: typed.quantity ?? '',
      purchasePrice: typed.purchasePrice ?? '',
    });
    if (product === null) expect(p).toBeNull();
    else expect(p).toMatchObject(product);
    if (batch === null) expect(b).toBeNull();
    else expect(b).toMatchObject(batch);
  });
});
