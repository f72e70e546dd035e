import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import ReturnsPage from './index';
import { clearReplyCache } from '../../shared/invokeCommand';
import type { Customer, Item, Salesman, StockRow, Store, Supplier } from '../../shared/records';
import { field, offered, pick, picker, type } from '../../testSupport/documentForm';
import { Harness, flush } from '../../testSupport/harness';
import { callsOf, installFakeBridge } from '../../testSupport/fakeBridge';

const customers = [
  { id: 1, code: 'CUST-001', name: 'Green Leaf Pharmacy', town: 'Lahore' },
  { id: 2, code: 'GL-9', name: 'Green Leaf Pharmacy', town: 'Karachi' },
] as Customer[];
const salesmen = [
  { id: 1, name: 'Asif', phone: null },
  { id: 2, name: 'Bilal', phone: null },
] as Salesman[];
const stores = [
  { id: 1, name: 'Main Warehouse', store_type: 'WAREHOUSE' },
  { id: 2, name: 'Cold Room', store_type: 'WAREHOUSE' },
] as Store[];
const items = [
  { id: 1, name: 'Panadol', sku: 'PN-1', base_price: 105 },
  { id: 2, name: 'Augmentin', sku: 'AG-2', base_price: 300 },
] as Item[];
const batch = (id: number, item_id: number, store_id: number, quantity: number) =>
  ({ id, item_id, store_id, batch_number: `B-${id}`, expiry_date: '2030-12-31', quantity }) as StockRow;
// Augmentin in the cold room: B-21 emptied by sales (listed for a sales return only), B-22 and B-23 in stock.
const batches = [batch(11, 1, 1, 10), batch(21, 2, 2, 0), batch(22, 2, 2, 40), batch(23, 2, 2, 5), batch(24, 2, 1, 3)];

/** The page on the fake host; the store reads after the first answer through `laterStores`. */
function renderPage(laterStores: () => Store[] | Promise<Store[]> = () => stores) {
  const invoke = installFakeBridge({
    get_customers: customers,
    get_salesmen: salesmen,
    get_suppliers: [],
    get_stores: () => (callsOf(invoke, 'get_stores').length === 1 ? stores : laterStores()),
    get_items: items,
    get_system_settings: {},
    get_sales_returns: [],
    get_purchase_returns: [],
    get_item_batches: (args: Record<string, unknown>) =>
      batches.filter((b) => b.item_id === args.itemId && (args.includeEmpty === true || b.quantity > 0)),
    create_sales_return_atomic: () => {
      clearReplyCache(); // every read after the post reaches the host
      return true;
    },
  });
  window.history.replaceState(null, '', '/returns/');
  render(
    <Harness>
      <ReturnsPage />
    </Harness>,
  );
  return invoke;
}

/**
 * GL-9 (a namesake) with Bilal, the cold room's Augmentin at 280 from `batchId`, one unit on the note;
 * then 33.50 and 7 typed for the next line.
 */
async function draft(batchId: string) {
  await waitFor(() => expect(picker('product').textContent).toContain('PN-1'));
  await pick('customer', 'GL-9');
  await pick('salesman', 'Bilal');
  await pick('store', 'Cold Room');
  await pick('product', 'AG-2');
  await waitFor(() => expect(field('batch').value).toBe('21'));
  type('batch', batchId);
  type('rate', '280');
  fireEvent.click(screen.getByRole('button', { name: /Add Item/ }));
  await waitFor(() => expect(screen.getByTestId('return-lines').textContent).toContain(`B-${batchId}`));
  type('rate', '33.50');
  type('quantity', '7');
}

describe('returns page: a reload and the draft', () => {
  // The nature's batch list is read again on each switch; the one chosen stays while the list holds it.
  it.each([
    ['a batch in stock stays through a switch to purchase and back', '23', ['23', '23']],
    ['an emptied batch, not listed for a purchase return, gives way to the first in stock', '21', ['22', '22']],
  ])('%s', async (_name, chosen, [asPurchase, asSales]) => {
    renderPage();
    await draft(chosen);
    const form = () => [
      picker('store').textContent,
      picker('product').textContent,
      field('rate').value,
      field('quantity').value,
      screen.getByTestId('return-lines').textContent,
    ];
    const before = form();

    type('nature', 'purchase');
    await waitFor(() => expect(field('batch').value).toBe(asPurchase));
    expect(form()).toEqual(before);
    type('nature', 'sales');
    await waitFor(() => expect(screen.getByRole('option', { name: /B-21/ })).toBeTruthy());
    expect(field('batch').value).toBe(asSales);
    expect(form()).toEqual(before);
    expect([picker('customer').textContent, picker('salesman').textContent]).toEqual([
      'GL-9Green Leaf Pharmacy(Karachi)',
      'Bilal',
    ]);
  });

  it('a post starts the next note on the first store and product, parties kept; a store picked while the reload reads stays', async () => {
    let holdStores: ((s: Store[]) => void) | null = null;
    const invoke = renderPage(() => new Promise<Store[]>((resolve) => (holdStores = resolve)));
    await draft('22');

    fireEvent.click(screen.getByRole('button', { name: /Post Return Note/ }));
    await waitFor(() => expect(holdStores).not.toBeNull());
    expect(callsOf(invoke, 'create_sales_return_atomic')[0]).toEqual({
      invoiceId: null,
      customerName: 'Green Leaf Pharmacy',
      salesmanId: 2,
      storeId: 2,
      reason: '',
      items: [{ item_id: 2, batch_id: 22, quantity: 1, unit_price: 280 }],
    });
    await waitFor(() => expect(screen.getByTestId('return-lines').textContent).not.toContain('B-22'));
    await waitFor(() => expect(field('batch').value).toBe('11'));
    expect([picker('product').textContent, field('rate').value]).toEqual(['PN-1Panadol', '105']);

    await pick('store', 'Cold Room');
    holdStores!(stores);
    await waitFor(() => expect(callsOf(invoke, 'get_system_settings')).toHaveLength(2));
    await flush();
    expect(picker('store').textContent).toBe('Cold Room');
    expect([picker('customer').textContent, picker('salesman').textContent]).toEqual([
      'GL-9Green Leaf Pharmacy(Karachi)',
      'Bilal',
    ]);
  });
});

describe('returns page: a post refused for what another window deleted', () => {
  const suppliers = [
    { id: 1, name: 'Getz Pharma' },
    { id: 2, name: 'Searle' },
  ] as Supplier[];
  // A supplier return of 3 units of Augmentin from the cold room's B-22 to Searle; another window has
  // deleted the supplier, or the batch with the purchase that brought it, since the lists were read.
  // The suppliers are still in the reply cache: only a read past it shows the deletion.
  it.each([
    {
      gone: 'supplier',
      refusal:
        'INVALID_SUPPLIER: The supplier SUP-2 is no longer on file. Choose the supplier again; nothing was saved.',
      after: { suppliers: [suppliers[0]], stores, batches },
    },
    {
      gone: 'store',
      refusal: 'INVALID_STORE: The store #2 is no longer on file. Choose the store again; nothing was saved.',
      after: { suppliers, stores: [stores[0]], batches: batches.filter((b) => b.store_id !== 2) },
    },
    {
      gone: 'batch',
      refusal:
        'INVALID_BATCH: The batch of line 1 (batch #22) is no longer on file. Choose the batch again; nothing was saved.',
      after: { suppliers, stores, batches: batches.filter((b) => b.id !== 22) },
    },
  ])('a refusal for a $gone no longer on file reads the lists again and stops offering it', async (c) => {
    let host = { suppliers, stores, batches };
    const invoke = installFakeBridge({
      get_customers: customers,
      get_salesmen: salesmen,
      get_suppliers: () => host.suppliers,
      get_stores: () => host.stores,
      get_items: items,
      get_system_settings: {},
      get_sales_returns: [],
      get_purchase_returns: [],
      get_item_batches: (args: Record<string, unknown>) =>
        host.batches.filter((b) => b.item_id === args.itemId && (args.includeEmpty === true || b.quantity > 0)),
      create_purchase_return_atomic: () => {
        host = c.after;
        throw c.refusal;
      },
    });
    window.history.replaceState(null, '', '/returns/');
    render(
      <Harness>
        <ReturnsPage />
      </Harness>,
    );
    await waitFor(() => expect(picker('product').textContent).toContain('PN-1'));
    type('nature', 'purchase');
    await pick('supplier', 'Searle');
    await pick('store', 'Cold Room');
    await pick('product', 'AG-2');
    await waitFor(() => expect(field('batch').value).toBe('22'));
    type('quantity', '3');
    fireEvent.click(screen.getByRole('button', { name: /Add Item/ }));
    await waitFor(() => expect(screen.getByTestId('return-lines').textContent).toContain('B-22'));
    const batchReads = callsOf(invoke, 'get_item_batches').length;

    fireEvent.click(screen.getByRole('button', { name: /Post Return Note/ }));
    await waitFor(() => expect(screen.getByTestId('status-message').textContent).toContain(c.refusal));
    // The items are the last list the form reads; the batches follow the form.
    await waitFor(() => expect(callsOf(invoke, 'get_items')).toHaveLength(2));
    await waitFor(() => expect(callsOf(invoke, 'get_item_batches').length).toBeGreaterThan(batchReads));
    await flush();

    if (c.gone === 'supplier') {
      expect(offered('supplier').some((o) => o.includes('Searle'))).toBe(false);
      expect(picker('supplier').textContent).not.toContain('Searle');
    } else if (c.gone === 'store') {
      // Dropped, not replaced: a second post must not go to a warehouse the clerk never chose.
      expect(offered('store').some((o) => o.includes('Cold Room'))).toBe(false);
      expect(picker('store').textContent).toBe('Select store...');
    } else {
      const batchOptions = [...(field('batch') as HTMLSelectElement).options].map((o) => o.textContent ?? '');
      expect(batchOptions.some((o) => o.includes('B-22'))).toBe(false);
      expect(field('batch').value).toBe('23');
    }
    // The note stays for the clerk to mend.
    expect(screen.getByTestId('return-lines').textContent).toContain('B-22');
  });
});
