import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import InventoryPage from './index';
import { Harness, flush } from '../../testSupport/harness';
import { callsOf, installFakeBridge } from '../../testSupport/fakeBridge';

const BATCH = (id: number) => ({
  id,
  item_id: 1,
  item_name: 'Panadol',
  sku: 'PAN-1',
  batch_number: `B-${id}`,
  expiry_date: '2030-01-01',
  quantity: 5,
  purchase_price: 2,
});

describe('the batch tab count', () => {
  it("counts from the stores' totals until the batch list is read, then from the list", async () => {
    const invoke = installFakeBridge({
      get_items: [],
      get_suppliers: [],
      get_system_settings: {},
      // A store total that is not a number counts as none.
      get_store_reports: [{ total_batches: 3 }, { total_batches: 4 }, { total_batches: null }],
      get_batches: [BATCH(1), BATCH(2)],
    });
    window.history.replaceState(null, '', '/inventory');
    render(
      <Harness>
        <InventoryPage />
      </Harness>,
    );
    const tab = () => screen.getByRole('tab', { name: /Batch & Expiry Breakdown/ }).textContent;
    await waitFor(() => expect(tab()).toBe('Batch & Expiry Breakdown (7)'));
    expect(callsOf(invoke, 'get_batches')).toHaveLength(0);
    fireEvent.click(screen.getByRole('tab', { name: /Batch & Expiry Breakdown/ }));
    await waitFor(() => expect(tab()).toBe('Batch & Expiry Breakdown (2)'));
    await flush();
    expect(callsOf(invoke, 'get_store_reports')).toHaveLength(1);
  });
});
