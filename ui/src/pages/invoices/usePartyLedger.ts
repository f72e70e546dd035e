// The party ledger: the composer's party (or the first customer when none is named) and its invoices.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { APP_EVENTS } from '../../shared/events';
import { invokeCommand } from '../../shared/invokeCommand';
import { ledgerSummary, type Invoice } from './model';
import type { InvoiceComposer } from './useInvoiceComposer';

export function usePartyLedger({
  customers,
  customerName,
  customerCode,
  setCustomerCode,
  setCustomerName,
}: Pick<InvoiceComposer, 'customers' | 'customerName' | 'customerCode' | 'setCustomerCode' | 'setCustomerName'>) {
  const [open, setOpen] = useState(false);
  const [list, setList] = useState<Invoice[]>([]);
  const [party, setParty] = useState<{ name: string; code: string }>({ name: '', code: '' });

  // Only the newest reading is shown.
  const readings = useRef(0);
  const readInvoices = useCallback(async (name: string) => {
    const mine = ++readings.current;
    let rows: Invoice[] = [];
    try {
      const reply = await invokeCommand('get_customer_invoices_sorted', { customerName: name });
      rows = Array.isArray(reply) ? reply : [];
    } catch {
      rows = [];
    }
    if (mine === readings.current) setList(rows);
  }, []);

  const openLedger = async () => {
    let name = customerName.trim();
    let code = customerCode;
    if (!name) {
      const byCode = customers.find((c) => c.code === customerCode) ?? customers[0];
      if (byCode) {
        name = byCode.name;
        code = byCode.code;
        if (!customers.find((c) => c.code === customerCode)) setCustomerCode(byCode.code);
        setCustomerName(byCode.name);
      }
    }
    setParty({ name, code });
    setOpen(true);
    await readInvoices(name);
  };

  // A memo of the statement posted or locked as a dummy from its context menu: the statement is read
  // again while it is open.
  useEffect(() => {
    if (!open) return;
    const onRefresh = () => void readInvoices(party.name);
    window.addEventListener(APP_EVENTS.refreshInvoicesList, onRefresh);
    return () => window.removeEventListener(APP_EVENTS.refreshInvoicesList, onRefresh);
  }, [open, party.name, readInvoices]);

  const ledger = useMemo(() => ledgerSummary(list, party.name), [list, party.name]);

  return { open, close: () => setOpen(false), party, ledger, openLedger };
}

export type PartyLedger = ReturnType<typeof usePartyLedger>;
