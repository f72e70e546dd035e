import { act, render, screen, waitFor } from '@testing-library/react';
import InventoryPage from './index';
import { Harness } from '../../testSupport/harness';
import { installFakeBridge } from '../../testSupport/fakeBridge';
import { useNavigate } from '../../shared/navigation';

const item = (id: number, sku: string, name: string, total_stock: number) => ({
  id,
  sku,
  name,
  total_stock,
  unit: 'Box',
  supplier_id: null,
  base_price: 10,
  generic_name: null,
  strength: null,
  trade_price: 10,
  retail_price: 12,
});
const batch = (id: number, item_sku: string, item_name: string, batch_number: string) => ({
  id,
  item_id: id,
  store_id: 1,
  item_sku,
  item_name,
  batch_number,
  expiry_date: '2030-01-01',
  quantity: 5,
  purchase_price: 8,
});

let navigate: (to: string) => void = () => {};
function Navigator() {
  navigate = useNavigate();
  return null;
}

// What the page shows: the chosen tab, the search text, the rows listed and the open dialog.
function view() {
  const rows = [...document.querySelectorAll('tbody tr[data-sku], tbody tr[data-batch]')].map(
    (r) => r.getAttribute('data-sku') ?? r.getAttribute('data-batch'),
  );
  return {
    tab: document.querySelector('[role="tab"][aria-selected="true"]')?.getAttribute('data-tab'),
    search: (document.querySelector('input[name="search"]') as HTMLInputElement).value,
    rows,
    dialog: screen.queryByRole('dialog')?.getAttribute('aria-label') ?? null,
  };
}

describe('the inventory address', () => {
  it('decides the view both ways through the history: a parameter left out resets its part', async () => {
    installFakeBridge({
      get_items: [item(1, 'AUG-625', 'Augmentin 625', 20), item(2, 'PAN-500', 'Panadol 500', 100)],
      get_batches: [batch(1, 'AUG-625', 'Augmentin 625', 'AG-1'), batch(2, 'PAN-500', 'Panadol 500', 'PN-1')],
      get_suppliers: [],
      get_store_reports: [],
      get_system_settings: {},
    });
    const both = ['AUG-625', 'PAN-500'];
    const steps: [string, ReturnType<typeof view>][] = [
      ['/inventory/', { tab: 'products', search: '', rows: both, dialog: null }],
      ['/inventory/?tab=batches&sku=AUG-625', { tab: 'batches', search: 'AUG-625', rows: ['AG-1'], dialog: null }],
      [
        '/inventory/?search=pan&action=add_item',
        { tab: 'products', search: 'pan', rows: ['PAN-500'], dialog: 'add-product' },
      ],
      ['/inventory/?tab=low_stock', { tab: 'low_stock', search: '', rows: ['AUG-625'], dialog: null }],
      ['/inventory/?action=add_batch', { tab: 'products', search: '', rows: both, dialog: 'add-batch' }],
      ['/inventory/?search=aug&tab=batches', { tab: 'batches', search: 'aug', rows: ['AG-1'], dialog: null }],
      ['/inventory/', { tab: 'products', search: '', rows: both, dialog: null }],
    ];
    window.history.replaceState(null, '', steps[0][0]);
    render(
      <Harness>
        <Navigator />
        <InventoryPage />
      </Harness>,
    );
    await waitFor(() => expect(view()).toEqual(steps[0][1]));
    for (const [address, shown] of steps.slice(1)) {
      act(() => navigate(address));
      await waitFor(() => expect({ address, ...view() }).toEqual({ address, ...shown }));
    }
    for (const [address, shown] of steps.slice(0, -1).reverse()) {
      act(() => window.history.back());
      await waitFor(() => expect({ address, ...view() }).toEqual({ address, ...shown }));
    }
    for (const [address, shown] of steps.slice(1)) {
      act(() => window.history.forward());
      await waitFor(() => expect({ address, ...view() }).toEqual({ address, ...shown }));
    }
  });
});
