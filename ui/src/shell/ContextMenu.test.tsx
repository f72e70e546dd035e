import { fireEvent, render, screen } from '@testing-library/react';
import type { ReactNode } from 'react';
import { takePendingPrintPreview } from '../shared/events';
import { SpecializedContextMenuProvider } from './ContextMenu';
import { installFakeBridge, type FakeInvoke } from '../testSupport/fakeBridge';
import { flush, Harness as ShellHarness, wholeText } from '../testSupport/harness';

function Harness({ children }: { children: ReactNode }) {
  return (
    <ShellHarness>
      <SpecializedContextMenuProvider>{children}</SpecializedContextMenuProvider>
    </ShellHarness>
  );
}

function rightClick(el: Element) {
  fireEvent.contextMenu(el, { clientX: 50, clientY: 50 });
}

const toasts = () => screen.queryAllByRole('alert').map((el) => el.textContent);

let invoke: FakeInvoke;

beforeEach(() => {
  window.history.replaceState(null, '', '/');
  invoke = installFakeBridge(async () => ({}));
});

describe('context menu entries', () => {
  it('posting toggle sends the numeric row id and refreshes list then alerts', async () => {
    const events: string[] = [];
    const listen = (n: string) => window.addEventListener(n, () => events.push(n));
    listen('refresh-invoices-list');
    listen('refresh-alerts');
    render(
      <Harness>
        <div data-context-type="invoice" data-context-id="SOB-2026-0042" data-context-raw='{"id":42}'>
          row
        </div>
      </Harness>,
    );
    rightClick(screen.getByText('row'));
    expect(screen.getByText('#SOB-2026-0042')).toBeTruthy();
    fireEvent.click(screen.getByText('Toggle Post / Un-Post State'));
    await flush();
    expect(invoke).toHaveBeenCalledWith('toggle_invoice_posting', { invoiceId: 42 });
    expect(toasts()).toEqual(['STATUS UPDATEDInvoice #SOB-2026-0042 posting state toggled.']);
    expect(events).toEqual(['refresh-invoices-list', 'refresh-alerts']);
    expect(screen.queryByRole('menu')).toBeNull();
  });

  it('voucher toggle failure shows the failure text; a row whose number finds no record offers the toggle disabled', async () => {
    invoke.mockImplementation(async () => Promise.reject('Voucher #9 not found'));
    render(
      <Harness>
        <div data-context-type="voucher" data-context-id="CRV-1" data-context-raw='{"id":9}'>
          v1
        </div>
        <div data-context-type="voucher" data-context-id="CRV-2">
          v2
        </div>
      </Harness>,
    );
    rightClick(screen.getByText('v1'));
    fireEvent.click(screen.getByText('Toggle Post / Un-Post'));
    await flush();
    expect(toasts()).toEqual(['VOUCHER ERRORError toggling voucher posting: Voucher #9 not found']);
    rightClick(screen.getByText('v2'));
    await flush();
    const toggle = screen.getByText('Toggle Post / Un-Post').closest('[role="menuitem"]')!;
    expect(toggle.getAttribute('aria-disabled')).toBe('true');
    fireEvent.click(toggle);
    await flush();
    expect(invoke.mock.calls.map(([n]) => n)).toEqual(['toggle_voucher_posting', 'get_vouchers']);
    expect(toasts()).toHaveLength(1);
  });

  it.each([
    ['invoice', 'SOB-7', 'Toggle Post / Un-Post State', 'toggle_invoice_posting', { invoiceId: 31 }],
    ['voucher', 'CRV-7', 'Toggle Post / Un-Post', 'toggle_voucher_posting', { voucherId: 12 }],
  ])(
    'a %s row listed by number alone acts on the record found by that number',
    async (type, number, entry, command, args) => {
      invoke.mockImplementation(async (name: string, a: Record<string, unknown>) => {
        // A partial match by the query is not the row's record.
        if (name === 'get_invoice_details')
          return { invoice: { id: a.invoiceQuery === 'SOB-7' ? 31 : 2, invoice_number: 'SOB-7' }, items: [] };
        if (name === 'get_vouchers')
          return [
            { id: 11, voucher_number: 'CRV-70' },
            { id: 12, voucher_number: 'CRV-7' },
          ];
        return {};
      });
      render(
        <Harness>
          {/* A ledger row: its position in the list is no record id. */}
          <div data-context-type={type} data-context-id={number}>
            row
          </div>
        </Harness>,
      );
      rightClick(screen.getByText('row'));
      const item = screen.getByText(entry).closest('[role="menuitem"]')!;
      expect(item.getAttribute('aria-disabled')).toBe('true');
      await flush();
      expect(item.getAttribute('aria-disabled')).toBeNull();
      fireEvent.click(item);
      await flush();
      expect(invoke).toHaveBeenLastCalledWith(command, args);
    },
  );

  it('an invoice number the query matches only in part leaves the record entries disabled', async () => {
    invoke.mockImplementation(async () => ({ invoice: { id: 4, invoice_number: 'SOB-77' }, items: [] }));
    render(
      <Harness>
        <div data-context-type="invoice" data-context-id="SOB-7">
          row
        </div>
      </Harness>,
    );
    rightClick(screen.getByText('row'));
    await flush();
    for (const entry of ['Toggle Post / Un-Post State', 'Lock & Isolate as Dummy Memo']) {
      const item = screen.getByText(entry).closest('[role="menuitem"]')!;
      expect(item.getAttribute('aria-disabled')).toBe('true');
      fireEvent.click(item);
    }
    await flush();
    expect(invoke.mock.calls.map(([n]) => n)).toEqual(['get_invoice_details']);
    expect(screen.queryByText('Lock & Isolate Record')).toBeNull();
  });

  it.each([
    ['an inventory product row', 'product', 'PAN-500', undefined, { type: 'ITEM', id: 'PAN-500' }],
    ['a memo line (item id, SKU alongside)', 'product', '7', '{"sku":"PAN-500"}', { type: 'ITEM', id: 'PAN-500' }],
    ['a batch row', 'batch', 'B-77', undefined, { type: 'BATCH', id: 'B-77' }],
  ])('price and batch history of %s asks for the audit rows its record is kept under', (_row, type, id, raw, asked) => {
    const seen: unknown[] = [];
    const onOpen = (e: Event) => seen.push((e as CustomEvent).detail);
    window.addEventListener('open-audit-history', onOpen);
    render(
      <Harness>
        <div data-context-type={type} data-context-id={id} data-context-raw={raw}>
          row
        </div>
      </Harness>,
    );
    rightClick(screen.getByText('row'));
    fireEvent.click(screen.getByText('Product Price & Batch History'));
    window.removeEventListener('open-audit-history', onOpen);
    expect(seen).toEqual([asked]);
  });

  it('dummy lock asks first (Cancel focused); confirming sends the row id and reason', async () => {
    render(
      <Harness>
        <div data-context-type="invoice" data-context-id="SOB-1" data-context-raw='{"id":5}'>
          inv
        </div>
      </Harness>,
    );
    rightClick(screen.getByText('inv'));
    fireEvent.click(screen.getByText('Lock & Isolate as Dummy Memo'));
    await flush();
    expect(screen.queryByRole('menu')).toBeNull();
    expect(document.activeElement?.textContent).toBe('Cancel');
    fireEvent.click(screen.getByText('Cancel'));
    await flush();
    expect(invoke).not.toHaveBeenCalled();

    rightClick(screen.getByText('inv'));
    fireEvent.click(screen.getByText('Lock & Isolate as Dummy Memo'));
    await flush();
    fireEvent.click(screen.getByText('Lock & Isolate Record'));
    await flush();
    expect(invoke).toHaveBeenCalledWith('flag_dummy_invoice', {
      invoiceId: 5,
      reason: 'Operator locked via Context Menu',
    });
    expect(toasts()).toEqual(['RECORD LOCKEDInvoice #SOB-1 isolated into Immutable Dummy Vault.']);
  });

  it('COPIED shows only after the clipboard write succeeded', async () => {
    const writeText = vi.fn().mockResolvedValueOnce(undefined).mockRejectedValueOnce(new Error('denied'));
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    render(
      <Harness>
        <div data-context-type="invoice" data-context-id="SOB-3">
          inv
        </div>
      </Harness>,
    );
    rightClick(screen.getByText('inv'));
    fireEvent.click(screen.getByText('Copy Invoice Number'));
    await flush();
    rightClick(screen.getByText('inv'));
    fireEvent.click(screen.getByText('Copy Invoice Number'));
    await flush();
    expect(writeText).toHaveBeenCalledWith('SOB-3');
    expect(toasts()).toEqual(['COPIEDCopied to clipboard: SOB-3', 'COPY FAILEDCould not copy to clipboard: denied']);
  });

  it('print duplicate from another page opens the invoices page with a pending preview', async () => {
    render(
      <Harness>
        <div data-context-type="invoice" data-context-id="SOB 9" data-context-raw='{"id":9}'>
          inv
        </div>
      </Harness>,
    );
    rightClick(screen.getByText('inv'));
    fireEvent.click(screen.getByText('Print Duplicate Cash Memo'));
    expect(window.location.pathname + window.location.search).toBe('/invoices/?tab=search&search=SOB%209');
    expect(takePendingPrintPreview()).toEqual({ invoiceNumber: 'SOB 9', invoiceId: 9 });
    expect(takePendingPrintPreview()).toBeNull();
  });

  it('input entries fill the field as typed input', async () => {
    const seen: string[] = [];
    render(
      <Harness>
        <input placeholder="Expiry" onInput={(e) => seen.push((e.target as HTMLInputElement).value)} />
      </Harness>,
    );
    const field = screen.getByPlaceholderText('Expiry') as HTMLInputElement;
    rightClick(field);
    expect(screen.getByText('Expiry')).toBeTruthy();
    fireEvent.click(screen.getByText("Insert Today's Date"));
    expect(field.value).toMatch(/^\d{4}-\d{2}-\d{2}$/);
    rightClick(field);
    fireEvent.click(screen.getByText('Clear Field'));
    expect(seen).toEqual([expect.stringMatching(/^\d{4}-/), '']);
  });

  it('generic section differs on the dashboard; a click elsewhere closes the menu', () => {
    render(
      <Harness>
        <p>page</p>
      </Harness>,
    );
    rightClick(screen.getByText('page'));
    expect(screen.getByText('GENERIC ACTIONS')).toBeTruthy();
    expect(screen.getByText('Stock & Batch Finder [F9]')).toBeTruthy();
    expect(screen.queryByText('Dashboard Overview')).toBeNull();
    fireEvent.click(screen.getByText('page'));
    expect(screen.queryByRole('menu')).toBeNull();
  });
});

describe('context menu sections and language', () => {
  const labels = () => screen.getAllByRole('menuitem').map((el) => el.textContent);

  it('on another route the generic section offers the dashboard instead of the finders', async () => {
    window.history.replaceState(null, '', '/invoices/');
    render(
      <Harness>
        <p>page</p>
      </Harness>,
    );
    rightClick(screen.getByText('page'));
    expect(labels()).toEqual([
      'Go BackEsc',
      'Go Forward',
      'Reload ERP DataF5',
      'Dashboard OverviewEsc',
      'New Sale Memo [F2]F2',
      'Operator Help GuideF1',
      'System Settings & NetworkF10',
      'Print ScreenCtrl+P',
    ]);
    fireEvent.click(screen.getByText('Dashboard Overview'));
    expect(window.location.pathname).toBe('/');
    expect(screen.queryByRole('menu')).toBeNull();
  });

  it('a type without a section shows the header alone; Escape does not close the box', () => {
    render(
      <Harness>
        <div data-context-type="vendor" data-context-id="17" data-context-name="Getz Pharma">
          supplier
        </div>
      </Harness>,
    );
    rightClick(screen.getByText('supplier'));
    const menu = screen.getByRole('menu');
    expect(menu.textContent).toBe('Getz Pharma#17');
    expect(screen.queryAllByRole('menuitem')).toHaveLength(0);
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(screen.queryByRole('menu')).not.toBeNull();
  });

  it('in Urdu the box runs right to left; keyed labels translate, the others stay English', async () => {
    localStorage.setItem('orvanta_language', 'ur');
    render(
      <Harness>
        <div data-context-type="invoice" data-context-id="SOB-1">
          inv
        </div>
        <p>page</p>
      </Harness>,
    );
    await flush();
    rightClick(screen.getByText('inv'));
    expect(screen.getByRole('menu').getAttribute('dir')).toBe('rtl');
    expect(screen.getByText('بل کی تفصیل دیکھیں و ایڈٹ کریں')).toBeTruthy();
    expect(screen.getByText('AML Forensic Inspection & Hash')).toBeTruthy();
    rightClick(screen.getByText('page'));
    expect(screen.getByText(wholeText('کھاتہ بک لیجر [F8]'))).toBeTruthy();
    expect(screen.getByText('New Sale Memo [F2]')).toBeTruthy();
    localStorage.clear();
  });

  it('declining the dummy lock shows no toast; the alert entry refreshes the counters', async () => {
    const refreshed = vi.fn();
    window.addEventListener('refresh-alerts', refreshed);
    render(
      <Harness>
        <div data-context-type="invoice" data-context-id="SOB-2" data-context-raw='{"id":2}'>
          inv
        </div>
        <aside data-context-type="alert" data-context-title="Live Distribution Alerts">
          alerts
        </aside>
      </Harness>,
    );
    rightClick(screen.getByText('inv'));
    fireEvent.click(screen.getByText('Lock & Isolate as Dummy Memo'));
    await flush();
    fireEvent.keyDown(screen.getByRole('dialog').parentElement!, { key: 'Escape' });
    await flush();
    expect(invoke).not.toHaveBeenCalled();
    expect(toasts()).toEqual([]);
    rightClick(screen.getByText('alerts'));
    expect(screen.getByText('Live Distribution Alerts')).toBeTruthy();
    fireEvent.click(screen.getByText('Refresh Alert Counters'));
    expect(refreshed).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole('menu')).toBeNull();
    window.removeEventListener('refresh-alerts', refreshed);
  });

  it.each([
    ['customer', 'Open Customer Account Ledger', '/reports/?tab=ledger&party=Al%20Shifa%20%26%20Co'],
    ['customer', 'Quick Cash Receipt Voucher (CRV)', '/vouchers/?type=CRV&party=Al%20Shifa%20%26%20Co'],
    ['salesman', 'Daily Recovery Sheet', '/reports/?tab=salesman&id=S%201'], // the address bar encodes the blank
    ['product', 'View Live Stock Batches (FEFO)', '/inventory/?tab=batches&sku=S%201'],
    ['batch', 'Record Stock Inward (F6)', '/purchases/?sku=S%201'],
    ['purchase', 'Supplier Procurement Ledger', '/reports/?tab=company'],
    ['invoice', 'AML Forensic Inspection & Hash', '/audit/?tab=records&search=S%201'],
    ['alert', 'View Un-Printed Bills', '/invoices/?tab=search'],
  ])('%s: "%s" goes to %s', (type, label, address) => {
    render(
      <Harness>
        <div data-context-type={type} data-context-id="S 1" data-context-name="Al Shifa & Co">
          row
        </div>
      </Harness>,
    );
    rightClick(screen.getByText('row'));
    fireEvent.click(screen.getByText(label));
    expect(decodeURI(window.location.pathname) + window.location.search).toBe(address);
  });
});
