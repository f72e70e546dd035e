import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import ReportsPage, { askOpeningReads } from './index';
import { dropEarlyReads } from '../../shared/earlyReads';
import { stockRange } from './model';
import { Harness } from '../../testSupport/harness';
import { SpecializedContextMenuProvider } from '../../shell/ContextMenu';
import { callsOf, installFakeBridge } from '../../testSupport/fakeBridge';
import { flush } from '../../testSupport/harness';
import { blobText, captureDownloads, reportDownload, saveInWindow } from '../../testSupport/windowScheme';

function open(url: string) {
  window.history.replaceState(null, '', url);
  return render(
    <Harness>
      <ReportsPage />
    </Harness>,
  );
}

const ledgerRow = (party: string, balance: number) => ({
  id: 1,
  date: '2026-03-01 10:00:00',
  type: 'SALE_INVOICE',
  ref_no: `SOB-${party}`,
  description: `Sale to ${party}`,
  debit: 100,
  credit: 0,
  balance,
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
  localStorage.clear();
  dropEarlyReads();
});

describe('reports page', () => {
  // The document asks what the page's first effects would ask, so the page takes those replies
  // instead of asking again; the alert counters go before the ledger of every party and the lists of
  // megabytes.
  const now = new Date();
  it.each([
    ['?tab=ledger&party=%20City%20', [['get_party_ledger', { partyName: 'City', limit: 100 }]]],
    [
      '',
      [
        ['get_alerts_summary', {}],
        ['get_party_ledger', { partyName: null, limit: 100 }],
      ],
    ],
    [
      '?tab=ledger',
      [
        ['get_alerts_summary', {}],
        ['get_party_ledger', { partyName: null, limit: 100 }],
      ],
    ],
    [
      '?tab=cashbook',
      [
        ['get_alerts_summary', {}],
        ['get_cash_book', { limit: 100 }],
      ],
    ],
    ['?tab=salesman', [['get_salesman_reports', {}]]],
    ['?tab=company', [['get_company_reports', {}]]],
    [
      '?tab=expiry',
      [
        ['get_alerts_summary', {}],
        ['get_expiry_report', { limit: 100 }],
      ],
    ],
    ['?tab=dsp', [['get_stock_position', stockRange('dsp', now)]]],
    ['?tab=ssr', [['get_stock_position', stockRange('ssr', now)]]],
  ])('at %j asks the settings and then %j early', async (search, list) => {
    const invoke = installFakeBridge((name) => (name === 'get_system_settings' ? {} : []));
    askOpeningReads(search, now);
    expect(invoke.mock.calls).toEqual([['get_system_settings', {}], ...list]);
    open(`/reports/${search}`);
    await act(async () => {
      await new Promise((r) => setTimeout(r, 20));
    });
    // The page took the early replies: none of them was asked a second time.
    for (const [name, args] of list) expect(callsOf(invoke, name as never)).toEqual([args]);
    expect(callsOf(invoke, 'get_system_settings')).toHaveLength(1);
  });

  it('opens the tab of the address and presets the party', async () => {
    const invoke = installFakeBridge({
      get_salesman_reports: [],
      get_company_reports: [],
      get_system_settings: { currency_symbol: 'PKR' },
      get_expiry_report: [],
      get_customers: [{ name: 'City Pharmacy' }],
      get_party_ledger: [ledgerRow('City', -80)],
      get_cash_book: [],
    });
    open('/reports/?tab=ledger&party=%20City%20Pharmacy%20');
    await waitFor(() => expect(screen.getByTestId('closing-balance').textContent).toBe('PKR 80.00 CR'));
    expect(callsOf(invoke, 'get_party_ledger')).toEqual([{ partyName: 'City Pharmacy', limit: 100 }]);
    expect((screen.getByTestId('party-search') as HTMLInputElement).value).toBe(' City Pharmacy ');
    const row = document.querySelector('tr[data-context-type="invoice"]');
    expect(row?.getAttribute('data-context-id')).toBe('SOB-City');
  });

  it('waits for typing to pause and shows only the newest reading', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const pending: Record<string, (v: unknown) => void> = {};
    const invoke = installFakeBridge((name, args) => {
      if (name !== 'get_party_ledger') return [];
      const party = String(args.partyName ?? '');
      return new Promise((resolve) => {
        pending[party] = resolve;
      });
    });
    open('/reports/');
    await act(async () => {
      await vi.advanceTimersByTimeAsync(10);
    });
    const field = screen.getByTestId('party-search');
    for (const text of ['A', 'Ab', 'Abc']) fireEvent.change(field, { target: { value: text } });
    await act(async () => {
      await vi.advanceTimersByTimeAsync(400);
    });
    // One reading for the opening and one for the pause, not one per keystroke.
    expect(callsOf(invoke, 'get_party_ledger')).toEqual([
      { partyName: null, limit: 100 },
      { partyName: 'Abc', limit: 100 },
    ]);
    await act(async () => {
      pending['Abc']([ledgerRow('Abc', 300)]);
      pending['']([ledgerRow('old', 999)]);
    });
    expect(screen.getByTestId('closing-balance').textContent).toBe('Rs. 300.00 DR');
  });

  it('a ledger row locked as a dummy from its menu leaves the ledger; other tabs read afresh when shown', async () => {
    let locked = false;
    const invoke = installFakeBridge({
      get_system_settings: {},
      get_customers: [],
      get_party_ledger: () => (locked ? [ledgerRow('City', 0)] : [ledgerRow('Dummy', 100), ledgerRow('City', 0)]),
      get_cash_book: [],
      get_invoice_details: (args: Record<string, unknown>) => ({
        invoice: { id: 41, invoice_number: args.invoiceQuery },
        items: [],
      }),
      flag_dummy_invoice: () => {
        locked = true;
        return true;
      },
    });
    window.history.replaceState(null, '', '/reports/?tab=ledger&party=City');
    render(
      <Harness>
        <SpecializedContextMenuProvider>
          <ReportsPage />
        </SpecializedContextMenuProvider>
      </Harness>,
    );
    const refs = () =>
      [...document.querySelectorAll('tr[data-context-type="invoice"]')].map((r) => r.getAttribute('data-context-id'));
    await waitFor(() => expect(refs()).toEqual(['SOB-Dummy', 'SOB-City']));
    fireEvent.click(document.querySelector('[data-tab-id="cashbook"]')!);
    await waitFor(() => expect(callsOf(invoke, 'get_cash_book')).toHaveLength(1));
    fireEvent.click(document.querySelector('[data-tab-id="ledger"]')!);

    fireEvent.contextMenu(document.querySelector('tr[data-context-id="SOB-Dummy"]')!, { clientX: 20, clientY: 20 });
    const lock = screen.getByText('Lock & Isolate as Dummy Memo').closest('[role="menuitem"]')!;
    await waitFor(() => expect(lock.getAttribute('aria-disabled')).toBeNull());
    fireEvent.click(lock);
    fireEvent.click(await screen.findByText('Lock & Isolate Record'));
    await waitFor(() => expect(refs()).toEqual(['SOB-City']));
    expect(callsOf(invoke, 'flag_dummy_invoice')).toEqual([
      { invoiceId: 41, reason: 'Operator locked via Context Menu' },
    ]);
    fireEvent.click(document.querySelector('[data-tab-id="cashbook"]')!);
    await waitFor(() => expect(callsOf(invoke, 'get_cash_book')).toHaveLength(2));
  });

  it('shows the expiry rows without reading the ledger of every party', async () => {
    const invoke = installFakeBridge((name) => {
      if (name === 'get_party_ledger') return new Promise(() => {});
      if (name === 'get_expiry_report')
        return [
          {
            id: 7,
            item_name: 'Amoxil',
            sku: 'SKU-1',
            batch_number: 'AMX-1',
            expiry_date: '2026-01-31',
            quantity: 5,
            trade_price: 10,
            total_value: 50,
            days_remaining: 20,
          },
        ];
      return [];
    });
    open('/reports/?tab=expiry');
    await waitFor(() =>
      expect(document.querySelector('tr[data-context-type="batch"]')?.getAttribute('data-context-id')).toBe('AMX-1'),
    );
    expect(callsOf(invoke, 'get_party_ledger')).toEqual([]);
  });

  // A list that could not be read says so, rather than showing as an empty book or position.
  it.each([
    ['cashbook', 'get_cash_book', 'cashbook-table'],
    ['ssr', 'get_stock_position', 'stock-table'],
    ['expiry', 'get_expiry_report', 'expiry-table'],
  ] as const)('shows why the %s list could not be read', async (tab, command, table) => {
    installFakeBridge((name) => {
      if (name === command) throw 'database is locked';
      return [];
    });
    open(`/reports/?tab=${tab}`);
    await waitFor(() => expect(screen.getByTestId(table).textContent).toContain('database is locked'));
    expect(screen.getByTestId(table).textContent).not.toMatch(/No .* recorded/);
  });

  it('reads only the shown tab, empties just its list on a failure and shows the stock position', async () => {
    const invoke = installFakeBridge((name) => {
      if (name === 'get_expiry_report') throw 'no such table: batches';
      if (name === 'get_stock_position')
        return [
          {
            item_id: 1,
            sku: 'SKU-1',
            item_name: 'Amoxil',
            unit: 'box',
            opening_stock: 67,
            inward_qty: 43,
            dispatched_qty: 16,
            closing_stock: 94,
          },
        ];
      if (name === 'get_salesman_reports')
        return [
          {
            salesman_id: 3,
            salesman_name: 'Ali',
            total_sales: 10,
            total_returns: 0,
            net_sales: 10,
            commission_earned: 1,
          },
        ];
      return [];
    });
    open('/reports/?tab=ssr');
    await waitFor(() => expect(screen.getByTestId('stock-table').textContent).toContain('94 box'));
    expect(screen.getByTestId('stock-table').textContent).toContain('67');
    // Nothing of the other tabs is read: not the ledger of every party, not the cash book.
    for (const other of ['get_party_ledger', 'get_cash_book', 'get_expiry_report', 'get_salesman_reports'] as const)
      expect(callsOf(invoke, other)).toEqual([]);

    fireEvent.click(document.querySelector('[data-tab-id="expiry"]')!);
    await waitFor(() => expect(callsOf(invoke, 'get_expiry_report')).toHaveLength(1));
    expect(document.querySelectorAll('tr[data-context-type="batch"]')).toHaveLength(0);

    // Another tab's failure leaves this one's list alone; its reply is read once per visit.
    fireEvent.click(document.querySelector('[data-tab-id="salesman"]')!);
    await waitFor(() => expect(document.querySelectorAll('tr[data-context-type="salesman"]')).toHaveLength(1));
    expect(document.querySelector('tr[data-context-type="salesman"]')?.getAttribute('data-context-name')).toBe('Ali');
    fireEvent.click(document.querySelector('[data-tab-id="company"]')!);
    await waitFor(() => expect(screen.getByTestId('company-table')).toBeTruthy());
    await act(async () => {});
    fireEvent.click(document.querySelector('[data-tab-id="salesman"]')!);
    expect(callsOf(invoke, 'get_salesman_reports')).toHaveLength(1);
    expect(callsOf(invoke, 'get_party_ledger')).toEqual([]);
  });
});

// In the window a CSV says it is saved only once the window has written it, naming the file; a failure
// says why (in the page's language), and no success text shows.
describe('the CSV saves', () => {
  const dayBookRow = {
    id: 1,
    date: '2026-03-01 10:00:00',
    voucher_type: 'CRV',
    ref_no: 'CRV-1',
    party_name: 'City',
    description: 'Cash received',
    debit: 100,
    credit: 0,
    balance: 100,
  };
  it.each([
    {
      what: 'the ledger',
      url: '/reports/?tab=ledger&party=City',
      button: 'Export CSV',
      row: 'SOB-City',
      name: /^Khata_Statement_City_\d{4}-\d\d-\d\d\.csv$/,
      language: 'en',
      saved: 'FILE SAVEDSaved to ',
      failed: 'FILE NOT SAVEDNot saved: ',
    },
    {
      what: 'the day book',
      url: '/reports/?tab=cashbook',
      button: 'Export Day Book CSV',
      row: 'CRV-1',
      name: /^Cash_Day_Book_\d{4}-\d\d-\d\d\.csv$/,
      language: 'en',
      saved: 'FILE SAVEDSaved to ',
      failed: 'FILE NOT SAVEDNot saved: ',
    },
    {
      what: 'the ledger in Roman Urdu (these texts have no translation: English)',
      url: '/reports/?tab=ledger&party=City',
      button: 'Export CSV',
      row: 'SOB-City',
      name: /^Khata_Statement_City_\d{4}-\d\d-\d\d\.csv$/,
      language: 'roman_ur',
      saved: 'FILE SAVEDSaved to ',
      failed: 'FILE NOT SAVEDNot saved: ',
    },
  ])('$what waits for the window and shows the file written or why not', async (c) => {
    localStorage.setItem('orvanta_language', c.language);
    installFakeBridge({
      get_system_settings: {},
      get_customers: [],
      get_alerts_summary: {},
      get_party_ledger: [ledgerRow('City', 100)],
      get_cash_book: [dayBookRow],
    });
    const files = captureDownloads();
    open(c.url);
    const button = await screen.findByRole('button', { name: c.button });
    await waitFor(() => expect(document.querySelector('table')?.textContent).toContain(c.row));
    const toasts = () => screen.queryAllByRole('alert').map((el) => el.textContent);

    const refused = await saveInWindow(files, () => fireEvent.click(button));
    expect(refused.name).toMatch(c.name);
    expect(await blobText(refused.blob)).toContain(c.row);
    await flush();
    expect(toasts()).toEqual([]);
    const reason = 'The file could not be saved: the disk holding the folder /home/clerk/Downloads is full';
    reportDownload(refused.url, '', reason);
    await waitFor(() => expect(toasts()).toEqual([c.failed + reason]));

    const written = await saveInWindow(files, () => fireEvent.click(button));
    await flush();
    expect(toasts()).toHaveLength(1);
    const path = `/home/clerk/Downloads/${written.name.replace('.csv', ' (2).csv')}`;
    reportDownload(written.url, path);
    await waitFor(() => expect(toasts()).toEqual([c.failed + reason, c.saved + path]));
  });
});
