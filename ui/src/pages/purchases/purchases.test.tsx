import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import PurchasesPage from './index';
import { clearReplyCache } from '../../shared/invokeCommand';
import type { Item, PurchaseView, Store, Supplier } from '../../shared/records';
import { field, offered, pick, picker, type } from '../../testSupport/documentForm';
import { Harness, flush } from '../../testSupport/harness';
import { callsOf, installFakeBridge } from '../../testSupport/fakeBridge';

const supplier = (id: number, name: string) =>
  ({ id, name, contact: null, is_suspicious: 0, suspicious_reason: null }) as Supplier;
const store = (id: number, name: string) => ({ id, name, location: '', store_type: 'WAREHOUSE' }) as Store;
const item = (id: number, name: string, sku: string, base_price: number) =>
  ({ id, name, sku, unit: 'Box', base_price, total_stock: 0 }) as Item;

// Two suppliers of one name: only the code tells them apart.
const suppliers = [supplier(1, 'Getz Pharma'), supplier(2, 'Getz Pharma'), supplier(3, 'Green Leaf Pharmacy')];
const stores = [store(1, 'Main Warehouse'), store(2, 'Cold Room')];
const items = [item(1, 'Panadol', 'PN-1', 105), item(2, 'Augmentin', 'AG-2', 300)];
const greenLeafOrder = {
  id: 9,
  purchase_number: 'PO-9',
  supplier_id: 3,
  supplier_name: 'Green Leaf Pharmacy',
  store_id: 1,
  store_name: 'Main Warehouse',
  total_amount: 500,
  created_at: '2026-05-14 04:30:15',
  item_count: 1,
} as PurchaseView;

/** The purchases page on the fake host, once its lists are in. */
async function openPage() {
  window.history.replaceState(null, '', '/purchases/');
  render(
    <Harness>
      <PurchasesPage />
    </Harness>,
  );
  await waitFor(() => expect(picker('product').textContent).toContain('PN-1'));
}

interface Case {
  name: string;
  /** What the host's lists hold once the register's delete or the post is through. */
  after: { suppliers: Supplier[]; stores: Store[]; items: Item[] };
  trigger: 'delete' | 'post';
  /** The form after the reload: picker texts and the cost field. */
  supplier: string;
  store: string;
  product: string;
  cost: string;
  /** The order a post then sends (after a delete: the draft's line). */
  sent?: { supplierId: number; storeId: number };
}

describe('purchases page: a reload and the draft', () => {
  // The clerk picks SUP-2, the cold room and Augmentin, adds a line (1,000 at 1,250.50) and types
  // 727.25 as the next cost; then a Green Leaf order is deleted from the register, or the order posted.
  it.each<Case>([
    {
      name: 'a delete keeps the namesake supplier, store, product and typed cost',
      after: { suppliers, stores, items },
      trigger: 'delete',
      supplier: 'SUP-2Getz Pharma',
      store: 'Cold Room',
      product: 'AG-2Augmentin',
      cost: '727.25',
      sent: { supplierId: 2, storeId: 2 },
    },
    {
      name: 'a delete after the chosen supplier, store and product are gone falls back to the first, cost as typed',
      after: { suppliers: [suppliers[0], suppliers[2]], stores: [stores[0]], items: [items[0]] },
      trigger: 'delete',
      supplier: 'SUP-1Getz Pharma',
      store: 'Main Warehouse',
      product: 'PN-1Panadol',
      cost: '727.25',
      sent: { supplierId: 1, storeId: 1 },
    },
    {
      name: 'a post starts the next order on the first entries and their cost',
      after: { suppliers, stores, items },
      trigger: 'post',
      supplier: 'SUP-1Getz Pharma',
      store: 'Main Warehouse',
      product: 'PN-1Panadol',
      cost: '74',
    },
  ])('$name', async (c) => {
    let lists = { suppliers, stores, items };
    let register = [greenLeafOrder];
    const changed = (then: () => void) => () => {
      then();
      lists = c.after;
      clearReplyCache(); // every read after the change reaches the host
      return true;
    };
    const invoke = installFakeBridge({
      get_suppliers: () => lists.suppliers,
      get_stores: () => lists.stores,
      get_items: () => lists.items,
      get_system_settings: {},
      get_purchases: () => register,
      delete_purchase: changed(() => (register = [])),
      create_purchase_atomic: changed(() => {}),
    });
    // The settings are read after the pickers' lists: once asked again, the reload has set the form.
    const reloaded = async () => {
      await waitFor(() => expect(callsOf(invoke, 'get_system_settings')).toHaveLength(2));
      await flush();
    };

    await openPage();
    expect(field('cost').value).toBe('74');

    await pick('supplier', 'SUP-2');
    await pick('store', 'Cold Room');
    await pick('product', 'AG-2');
    expect(field('cost').value).toBe('210');
    type('cost', '1250.50');
    type('batchNumber', 'B-77');
    type('expiryDate', '12/31/2030');
    type('quantity', '1000');
    fireEvent.click(screen.getByRole('button', { name: /Add Line/ }));
    await waitFor(() => expect(screen.getByTestId('purchase-lines').textContent).toContain('B-77'));
    type('cost', '727.25');

    if (c.trigger === 'delete') {
      fireEvent.click(screen.getByText(/Inward Register/));
      fireEvent.click(await screen.findByRole('button', { name: /Delete/ }));
      fireEvent.click(await screen.findByRole('button', { name: 'Confirm' }));
      await reloaded();
      await waitFor(() => expect(screen.getByText(/Inward Register \(0\)/)).toBeTruthy());
      fireEvent.click(screen.getByText(/New Purchase Order \[F6\]/));
    } else {
      fireEvent.click(screen.getByRole('button', { name: /Post Inward Stock/ }));
      await reloaded();
      await waitFor(() => expect(screen.getByTestId('purchase-lines').textContent).not.toContain('B-77'));
    }

    await waitFor(() => expect(picker('supplier').textContent).toBe(c.supplier));
    expect([picker('store').textContent, picker('product').textContent, field('cost').value]).toEqual([
      c.store,
      c.product,
      c.cost,
    ]);

    if (c.sent) {
      fireEvent.click(screen.getByRole('button', { name: /Post Inward Stock/ }));
      await waitFor(() => expect(callsOf(invoke, 'create_purchase_atomic')).toHaveLength(1));
      expect(callsOf(invoke, 'create_purchase_atomic')[0]).toEqual({
        ...c.sent,
        items: [
          { item_id: 2, batch_number: 'B-77', expiry_date: '2030-12-31', quantity: 1000, purchase_price: 1250.5 },
        ],
      });
    }
  });

  it('a pick made while the reload after a post still reads stays', async () => {
    let holdStores: ((s: Store[]) => void) | null = null;
    const invoke = installFakeBridge({
      get_suppliers: suppliers,
      get_stores: () =>
        callsOf(invoke, 'get_stores').length === 1 ? stores : new Promise<Store[]>((r) => (holdStores = r)),
      get_items: items,
      get_system_settings: {},
      get_purchases: [],
      create_purchase_atomic: () => {
        clearReplyCache();
        return true;
      },
    });
    await openPage();
    type('batchNumber', 'B-77');
    type('expiryDate', '12/31/2030');
    fireEvent.click(screen.getByRole('button', { name: /Add Line/ }));
    fireEvent.click(await screen.findByRole('button', { name: /Post Inward Stock/ }));
    await waitFor(() => expect(holdStores).not.toBeNull());

    await pick('store', 'Cold Room');
    holdStores!(stores);
    await waitFor(() => expect(callsOf(invoke, 'get_system_settings')).toHaveLength(2));
    await flush();
    expect(picker('store').textContent).toBe('Cold Room');
  });
});

describe('purchases page: a post refused for what another window deleted', () => {
  // The clerk's order names SUP-2, the cold room and Augmentin; another window has deleted one of them
  // since the lists were read. The lists are still in the reply cache: only a read past it shows the
  // deletion.
  it.each([
    {
      gone: 'supplier',
      refusal:
        'INVALID_SUPPLIER: The supplier SUP-2 is no longer on file. Choose the supplier again; nothing was saved.',
      after: { suppliers: [suppliers[0], suppliers[2]], stores, items },
      goneEntry: 'SUP-2',
      // Dropped, not replaced: a second post must not go to a supplier the clerk never chose.
      shown: 'Search and select supplier / principal...',
      postsAgain: false,
    },
    {
      gone: 'store',
      refusal: 'INVALID_STORE: The store #2 is no longer on file. Choose the store again; nothing was saved.',
      after: { suppliers, stores: [stores[0]], items },
      goneEntry: 'Cold Room',
      shown: 'Select warehouse...',
      postsAgain: false,
    },
    {
      gone: 'product',
      refusal:
        'INVALID_ITEM: The product of line 1 (item #2) is no longer on file. Choose the product again; nothing was saved.',
      after: { suppliers, stores, items: [items[0]] },
      goneEntry: 'AG-2',
      // The next line's product: the first stands in, as after any read; the line stays for the clerk.
      shown: 'PN-1Panadol',
      postsAgain: true,
    },
  ])('a refusal for a $gone no longer on file reads the lists again and stops offering it', async (c) => {
    let lists = { suppliers, stores, items };
    const invoke = installFakeBridge({
      get_suppliers: () => lists.suppliers,
      get_stores: () => lists.stores,
      get_items: () => lists.items,
      get_system_settings: {},
      get_purchases: [],
      create_purchase_atomic: () => {
        lists = c.after;
        throw c.refusal;
      },
    });
    await openPage();
    await pick('supplier', 'SUP-2');
    await pick('store', 'Cold Room');
    await pick('product', 'AG-2');
    type('batchNumber', 'B-77');
    type('expiryDate', '12/31/2030');
    fireEvent.click(screen.getByRole('button', { name: /Add Line/ }));
    await waitFor(() => expect(screen.getByTestId('purchase-lines').textContent).toContain('B-77'));

    fireEvent.click(screen.getByRole('button', { name: /Post Inward Stock/ }));
    await waitFor(() => expect(screen.getByTestId('status-message').textContent).toContain(c.refusal));
    // The items are the last list the form reads.
    await waitFor(() => expect(callsOf(invoke, 'get_items')).toHaveLength(2));
    await flush();

    expect(offered(c.gone).some((o) => o.includes(c.goneEntry))).toBe(false);
    expect(picker(c.gone).textContent).toBe(c.shown);
    // The order stays for the clerk to mend.
    expect(screen.getByTestId('purchase-lines').textContent).toContain('B-77');
    // Posted again at once, it goes nowhere until a supplier and a store are chosen again.
    fireEvent.click(screen.getByRole('button', { name: /Post Inward Stock/ }));
    await flush();
    expect(callsOf(invoke, 'create_purchase_atomic')).toHaveLength(c.postsAgain ? 2 : 1);
  });
});
