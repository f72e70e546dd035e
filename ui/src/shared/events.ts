// Window events by which the frame, the dialogs and the pages signal each other.

export const APP_EVENTS = {
  openSettings: 'open-settings',
  openHelp: 'open-help',
  openFirstRunWizard: 'open-first-run-wizard',
  openAuditHistory: 'open-audit-history',
  openSuspiciousModal: 'open-suspicious-modal',
  refreshAlerts: 'refresh-alerts',
  refreshInvoicesList: 'refresh-invoices-list',
  refreshVouchersList: 'refresh-vouchers-list',
  refreshCodingData: 'refresh-coding-data',
  refreshInventoryData: 'refresh-inventory-data',
  inAppToast: 'in-app-toast',
  printInvoicePreview: 'print-invoice-preview',
  inspectInvoice: 'inspect-invoice',
} as const;

export type AppEventName = (typeof APP_EVENTS)[keyof typeof APP_EVENTS];

export interface AuditHistoryDetail {
  type: string;
  id: string;
}

export interface SuspiciousDetail {
  type: string;
  id: string;
  name: string;
}

/** Detail of "print-invoice-preview": the invoice number, and its row id when the page marked one. */
export interface PrintInvoicePreviewDetail {
  invoiceNumber: string;
  invoiceId?: number;
}

/** Detail of "inspect-invoice": the memo the invoices page shown now is to open in its details dialog. */
export interface InspectInvoiceDetail {
  invoiceNumber: string;
}

export function emit(name: AppEventName, detail?: unknown): void {
  window.dispatchEvent(detail === undefined ? new CustomEvent(name) : new CustomEvent(name, { detail }));
}

// A print-preview request made while the invoices page was not shown; that page takes it when it mounts.
let pendingPrintPreview: PrintInvoicePreviewDetail | null = null;

export function setPendingPrintPreview(detail: PrintInvoicePreviewDetail | null): void {
  pendingPrintPreview = detail;
}

/** For the invoices page at mount: the print preview asked for from another page, once. */
export function takePendingPrintPreview(): PrintInvoicePreviewDetail | null {
  const detail = pendingPrintPreview;
  pendingPrintPreview = null;
  return detail;
}
