// The stored memo shown in the details dialog, and the stored memos asked to print: by the page's
// address (`tab`, `search`, `action`), by the context menu, or by a request left before the page opened.
import { useCallback, useEffect, useState } from 'react';
import { APP_EVENTS, takePendingPrintPreview, type PrintInvoicePreviewDetail } from '../../shared/events';
import { failureText, invokeCommand } from '../../shared/invokeCommand';
import { useToast } from '../../shared/toast/NotificationProvider';
import { useSearchParams } from '../../shell/router';
import {
  documentFromDetails,
  type Customer,
  type Invoice,
  type InvoiceDetails,
  type PrintDocument,
  type Settings,
} from './model';

export type InvoicesMode = 'create' | 'search';

/** A memo in the details dialog; its rows are null when they could not be read. */
export interface InspectedMemo {
  invoice: Invoice;
  items: InvoiceDetails['items'] | null;
}

export function useMemoInspection({
  setMode,
  setSearch,
  customers,
  settings,
  showDocument,
}: {
  setMode: (mode: InvoicesMode) => void;
  setSearch: (search: string) => void;
  customers: Customer[];
  settings: Settings;
  showDocument: (doc: PrintDocument) => void;
}) {
  const toast = useToast();
  const params = useSearchParams();
  const [inspected, setInspected] = useState<InspectedMemo | null>(null);

  // ---- page address ----
  const inspect = useCallback(async (inv: Invoice | string) => {
    const number = typeof inv === 'string' ? inv : inv.invoice_number;
    try {
      const d = await invokeCommand('get_invoice_details', { invoiceQuery: number });
      setInspected({ invoice: d.invoice, items: d.items });
    } catch {
      if (typeof inv !== 'string') setInspected({ invoice: inv, items: null });
    }
  }, []);

  const inspectRow = useCallback((inv: Invoice) => void inspect(inv), [inspect]);

  const queryTab = params.get('tab');
  const querySearch = params.get('search');
  const queryAction = params.get('action');
  useEffect(() => {
    if (queryTab === 'search' || querySearch) setMode('search');
    if (querySearch) {
      setSearch(querySearch);
      void inspect(querySearch);
    }
    if (queryAction === 'new') setMode('create');
  }, [queryTab, querySearch, queryAction, inspect, setMode, setSearch]);

  // ---- print preview asked for by the context menu ----
  const previewStored = useCallback(
    async (detail: PrintInvoicePreviewDetail) => {
      try {
        const query = detail.invoiceId !== undefined ? String(detail.invoiceId) : detail.invoiceNumber;
        const d = await invokeCommand('get_invoice_details', { invoiceQuery: query });
        setInspected(null);
        showDocument(documentFromDetails(d, customers, settings));
      } catch (err) {
        toast.error(`Invoice ${detail.invoiceNumber}: ${failureText(err)}`, 'PRINT ERROR');
      }
    },
    [customers, settings, toast, showDocument],
  );

  useEffect(() => {
    const pending = takePendingPrintPreview();
    if (pending) void previewStored(pending);
    // Once, when the page mounts.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  useEffect(() => {
    const onPreview = (e: Event) => {
      const detail = (e as CustomEvent<PrintInvoicePreviewDetail>).detail;
      if (detail && typeof detail.invoiceNumber === 'string') void previewStored(detail);
    };
    window.addEventListener(APP_EVENTS.printInvoicePreview, onPreview);
    return () => window.removeEventListener(APP_EVENTS.printInvoicePreview, onPreview);
  }, [previewStored]);

  return { inspected, setInspected, inspectRow };
}
