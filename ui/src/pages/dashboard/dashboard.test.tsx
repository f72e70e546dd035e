import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import DashboardPage, { ledgerTarget } from './index';
import { Harness } from '../../testSupport/harness';
import { SpecializedContextMenuProvider } from '../../shell/ContextMenu';
import { callsOf, installFakeBridge } from '../../testSupport/fakeBridge';

const STATS = {
  total_revenue: 1234.5,
  total_invoices: 7,
  total_purchases: 500,
  total_sales_returns: 20,
  total_items: 3,
  total_stores: 4,
  low_stock_count: 2,
  near_expiry_count: 0,
  system_status: 'ONLINE (REZ-IREDAV SQLITE)',
};
const HEAD = (id: number, posted = 1, net = 100) => ({
  id,
  invoice_number: `SOB-${id}`,
  customer_name: `Shop ${id}`,
  created_at: '2026-03-09 18:45:00',
  is_posted: posted,
  net_amount: net,
});

function open() {
  window.history.replaceState(null, '', '/');
  return render(
    <Harness>
      <DashboardPage />
    </Harness>,
  );
}

afterEach(() => vi.unstubAllEnvs());

describe('dashboard page', () => {
  it('shows the figures, the newest invoices and the company, reading them in order', async () => {
    vi.stubEnv('TZ', 'UTC');
    const invoke = installFakeBridge({
      get_dashboard_stats: STATS,
      get_latest_invoices: [HEAD(9, 0, 0), HEAD(8)],
      get_system_settings: { currency_symbol: 'PKR', company_name: 'city pharma' },
    });
    open();
    await waitFor(() => expect(screen.getByTestId('company-title').textContent).toBe('CITY PHARMA'));
    expect(invoke.mock.calls.map(([n]) => n)).toEqual([
      'get_dashboard_stats',
      'get_latest_invoices',
      'get_system_settings',
    ]);
    expect(callsOf(invoke, 'get_latest_invoices')).toEqual([{ limit: 8 }]);
    expect(screen.getByTestId('kpi-invoices').textContent).toBe('7 Memos');
    expect(screen.getByTestId('low-stock').textContent).toBe('2 SKUs');
    expect(screen.getByTestId('stores').textContent).toBe('4 Stores');
    const rows = document.querySelectorAll('tr[data-context-type="invoice"]');
    expect(rows).toHaveLength(2);
    expect(rows[0].getAttribute('data-context-id')).toBe('SOB-9');
    expect(rows[0].getAttribute('data-context-name')).toBe('Shop 9');
    expect(rows[0].textContent).toContain('UN-POSTED');
    expect(rows[0].querySelector('[data-col="net"]')?.textContent).toBe('PKR -');
    expect(rows[1].querySelector('[data-col="net"]')?.textContent).toBe('PKR 100.00');
    expect(rows[1].textContent).toContain('09-Mar-2026');
  });

  it('shows every money figure with two decimals, rounded as the host rounds', async () => {
    installFakeBridge({
      get_dashboard_stats: {
        ...STATS,
        total_revenue: 4409.681,
        total_purchases: 14824.981,
        total_sales_returns: 297.635,
      },
      get_latest_invoices: [HEAD(8, 1, 4409.681), HEAD(7, 1, 297.635)],
      get_system_settings: { currency_symbol: 'Rs.' },
    });
    open();
    await waitFor(() => expect(document.querySelectorAll('tr[data-context-type="invoice"]')).toHaveLength(2));
    // The cards group digits as the display locale does.
    expect(screen.getByTestId('kpi-revenue').textContent).toMatch(/^Rs\. 4\D?409[.,]68$/);
    expect(screen.getByTestId('kpi-purchases').textContent).toMatch(/^Rs\. 14\D?824[.,]98$/);
    expect(screen.getByTestId('kpi-returns').textContent).toMatch(/^Rs\. 297[.,]63$/);
    const nets = [...document.querySelectorAll('tr[data-context-type="invoice"] [data-col="net"]')].map(
      (td) => td.textContent,
    );
    expect(nets).toEqual(['Rs. 4,409.68', 'Rs. 297.63']);
  });

  it('falls back to zeros when a read fails, and keeps the defaults', async () => {
    installFakeBridge((name) => {
      if (name === 'get_dashboard_stats') return STATS;
      throw 'Command get_latest_invoices not found';
    });
    open();
    await waitFor(() => expect(screen.getByTestId('kpi-invoices').textContent).toBe('0 Memos'));
    expect(screen.getByTestId('company-title').textContent).toBe('ORVANTA');
    expect(screen.getByText('No transactions recorded. Press [F5] to issue the first cash memo.')).toBeTruthy();
  });

  it('a row posted or unposted from its context menu shows the state and the figures read again', async () => {
    let posted = 1;
    const invoke = installFakeBridge({
      get_dashboard_stats: () => ({ ...STATS, total_invoices: posted ? 7 : 6 }),
      get_latest_invoices: () => [HEAD(9, posted)],
      get_system_settings: {},
      toggle_invoice_posting: () => {
        posted = 0;
        return HEAD(9, 0);
      },
    });
    window.history.replaceState(null, '', '/');
    render(
      <Harness>
        <SpecializedContextMenuProvider>
          <DashboardPage />
        </SpecializedContextMenuProvider>
      </Harness>,
    );
    const row = () => document.querySelector('tr[data-context-id="SOB-9"]')!;
    await waitFor(() => expect(row().textContent).toContain('POSTED'));
    expect(row().textContent).not.toContain('UN-POSTED');
    fireEvent.contextMenu(row(), { clientX: 20, clientY: 20 });
    fireEvent.click(screen.getByText('Toggle Post / Un-Post State'));
    await waitFor(() => expect(row().textContent).toContain('UN-POSTED'));
    expect(callsOf(invoke, 'toggle_invoice_posting')).toEqual([{ invoiceId: 9 }]);
    await waitFor(() => expect(screen.getByTestId('kpi-invoices').textContent).toBe('6 Memos'));
  });

  it('F8 opens the ledger of the typed party', async () => {
    installFakeBridge({ get_dashboard_stats: STATS, get_latest_invoices: [], get_system_settings: {} });
    open();
    const field = screen.getByPlaceholderText('Quick Party Ledger Lookup (e.g. Customer Name or Code)...');
    fireEvent.change(field, { target: { value: '  CUST-002 ' } });
    fireEvent.keyDown(window, { key: 'F8' });
    await waitFor(() => expect(window.location.search).toBe('?tab=ledger&party=CUST-002'));
    expect(ledgerTarget('   ')).toBe('/reports?tab=ledger');
  });
});
