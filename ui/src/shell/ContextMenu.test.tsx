import { act, fireEvent, render, screen } from '@testing-library/react';
import type { ReactNode } from 'react';
import { LanguageProvider } from '../shared/i18n/LanguageProvider';
import { NotificationProvider } from '../shared/toast/NotificationProvider';
import { clearReplyCache } from '../shared/invokeCommand';
import { takePendingPrintPreview } from '../shared/events';
import { SpecializedContextMenuProvider } from './ContextMenu';
import { RouterProvider } from './router';

function Harness({ children }: { children: ReactNode }) {
  return (
    <RouterProvider>
      <LanguageProvider>
        <NotificationProvider>
          <SpecializedContextMenuProvider>{children}</SpecializedContextMenuProvider>
        </NotificationProvider>
      </LanguageProvider>
    </RouterProvider>
  );
}

const flush = () => act(async () => {});

function rightClick(el: Element) {
  fireEvent.contextMenu(el, { clientX: 50, clientY: 50 });
}

const toasts = () => screen.queryAllByRole('alert').map((el) => el.textContent);

let invoke: ReturnType<typeof vi.fn>;

beforeEach(() => {
  clearReplyCache();
  window.history.replaceState(null, '', '/');
  invoke = vi.fn(async () => ({}));
  window.__ORVANTA__ = { invoke };
});

afterEach(() => {
  delete window.__ORVANTA__;
});

describe('context menu entries', () => {
  it('posting toggle sends the numeric row id and refreshes list then alerts', async () => {
    const events: string[] = [];
    const listen = (n: string) => window.addEventListener(n, () => events.push(n));
    listen('refresh-invoices-list');
    listen('refresh-alerts');
    render(
      <Harness>
        <div data-context-type="invoice" data-context-id="SOB-2026-0042" data-context-raw='{"id":42}'>row</div>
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

  it('voucher toggle failure shows the failure text; a row without a record id sends nothing', async () => {
    invoke.mockImplementation(async () => Promise.reject('Voucher #9 not found'));
    render(
      <Harness>
        <div data-context-type="voucher" data-context-id="CRV-1" data-context-raw='{"id":9}'>v1</div>
        <div data-context-type="voucher" data-context-id="CRV-2">v2</div>
      </Harness>,
    );
    rightClick(screen.getByText('v1'));
    fireEvent.click(screen.getByText('Toggle Post / Un-Post'));
    await flush();
    expect(toasts()).toEqual(['VOUCHER ERRORError toggling voucher posting: Voucher #9 not found']);
    rightClick(screen.getByText('v2'));
    fireEvent.click(screen.getByText('Toggle Post / Un-Post'));
    await flush();
    expect(invoke).toHaveBeenCalledTimes(1);
    expect(toasts()[1]).toMatch(/^VOUCHER ERRORError toggling voucher posting: Voucher #CRV-2/);
  });

  it('dummy lock asks first (Cancel focused); confirming sends the row id and reason', async () => {
    render(
      <Harness>
        <div data-context-type="invoice" data-context-id="SOB-1" data-context-raw='{"id":5}'>inv</div>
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
    expect(invoke).toHaveBeenCalledWith('flag_dummy_invoice', { invoiceId: 5, reason: 'Operator locked via Context Menu' });
    expect(toasts()).toEqual(['RECORD LOCKEDInvoice #SOB-1 isolated into Immutable Dummy Vault.']);
  });

  it('COPIED shows only after the clipboard write succeeded', async () => {
    const writeText = vi.fn().mockResolvedValueOnce(undefined).mockRejectedValueOnce(new Error('denied'));
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    render(
      <Harness>
        <div data-context-type="invoice" data-context-id="SOB-3">inv</div>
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
        <div data-context-type="invoice" data-context-id="SOB 9" data-context-raw='{"id":9}'>inv</div>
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
