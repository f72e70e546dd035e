// The stored memo shown in the details dialog, and the stored memos asked to print: by the page's
// address (`tab`, `search`, `action`), by the context menu, or by a request left before the page opened.
import { useCallback, useEffect, useRef, useState } from 'react';
import {
  APP_EVENTS,
  takePendingPrintPreview,
  type InspectInvoiceDetail,
  type PrintInvoicePreviewDetail,
} from '../../shared/events';
import { failureText, invokeCommand } from '../../shared/invokeCommand';
import { useToast } from '../../shared/toast/NotificationProvider';
import { useSearchParams } from '../../shared/navigation';
import {
  documentFromDetails,
  type Invoice,
  type InvoiceDetails,
  type MemoLists,
  type PrintDocument,
  type Settings,
} from './model';

export type InvoicesMode = 'create' | 'search';

/** The parts of the page's address it acts on, as one text. */
const addressKey = (tab: string | null, search: string | null, action: string | null) =>
  JSON.stringify([tab, search, action]);

/** A memo in the details dialog; its rows are null when they could not be read. */
export interface InspectedMemo {
  invoice: Invoice;
  items: InvoiceDetails['items'] | null;
}

export function useMemoInspection({
  setMode,
  setSearch,
  lists,
  settings,
  loaded,
  showDocument,
}: {
  setMode: (mode: InvoicesMode) => void;
  setSearch: (search: string) => void;
  /** The customers, items, salesmen and stores a reprint reads beside what the invoice stored. */
  lists: MemoLists;
  settings: Settings;
  /** The master lists and settings have been read (or their reading has failed). */
  loaded: boolean;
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
  // The address as the effect below last took it.
  const takenAddress = useRef<string | null>(null);
  useEffect(() => {
    takenAddress.current = addressKey(queryTab, querySearch, queryAction);
    if (queryTab === 'search' || querySearch) setMode('search');
    if (querySearch) {
      setSearch(querySearch);
      void inspect(querySearch);
    }
    if (queryAction === 'new') setMode('create');
  }, [queryTab, querySearch, queryAction, inspect, setMode, setSearch]);

  // Asked by the context menu while the page is shown, after it went to the memo's address. When that
  // address is new to the page, the effect above opens the memo; when the page already stood there, it
  // reads nothing new, and the memo is opened here.
  useEffect(() => {
    const onInspect = (e: Event) => {
      const detail = (e as CustomEvent<InspectInvoiceDetail>).detail;
      if (!detail || typeof detail.invoiceNumber !== 'string') return;
      const now = new URLSearchParams(window.location.search);
      const key = addressKey(now.get('tab'), now.get('search'), now.get('action'));
      if (now.get('search') === detail.invoiceNumber && key !== takenAddress.current) return;
      setMode('search');
      setSearch(detail.invoiceNumber);
      void inspect(detail.invoiceNumber);
    };
    window.addEventListener(APP_EVENTS.inspectInvoice, onInspect);
    return () => window.removeEventListener(APP_EVENTS.inspectInvoice, onInspect);
  }, [inspect, setMode, setSearch]);

  // ---- print preview asked for by the context menu ----
  // The paper takes the party's code and licence from the customer list, the salesman and packing from
  // theirs: a request made as the page opens waits for the lists, else it would print none of them.
  const [toPrint, setToPrint] = useState<InvoiceDetails | null>(null);
  const previewStored = useCallback(
    async (detail: PrintInvoicePreviewDetail) => {
      try {
        // By its number: the host answers an invoice numbered as the query before the one of that id.
        const d = await invokeCommand('get_invoice_details', { invoiceQuery: detail.invoiceNumber });
        setInspected(null);
        setToPrint(d);
      } catch (err) {
        toast.error(`Invoice ${detail.invoiceNumber}: ${failureText(err)}`, 'PRINT ERROR');
      }
    },
    [toast],
  );

  useEffect(() => {
    if (!toPrint || !loaded) return;
    setToPrint(null);
    showDocument(documentFromDetails(toPrint, lists, settings));
  }, [toPrint, loaded, lists, settings, showDocument]);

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
