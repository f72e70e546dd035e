// The party ledger: the composer's party (or the first customer when none is named) and its invoices.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { APP_EVENTS } from '../../shared/events';
import { failureText, invokeCommand } from '../../shared/invokeCommand';
import { customerByCode, ledgerSummary, partyName, type Invoice } from './model';
import type { InvoiceComposer } from './useInvoiceComposer';

/** The party's invoices: being read, read, or the failure of the reading (no figures stand for it). */
export type LedgerReading =
  { state: 'reading' } | { state: 'read'; invoices: Invoice[] } | { state: 'failed'; error: string };

export function usePartyLedger({
  customers,
  customerName,
  customerCode,
  setCustomerCode,
  setCustomerName,
}: Pick<InvoiceComposer, 'customers' | 'customerName' | 'customerCode' | 'setCustomerCode' | 'setCustomerName'>) {
  const [open, setOpen] = useState(false);
  const [reading, setReading] = useState<LedgerReading>({ state: 'reading' });
  const [party, setParty] = useState<{ name: string; code: string }>({ name: '', code: '' });

  // Only the newest reading is shown.
  const readings = useRef(0);
  const readInvoices = useCallback(async (name: string) => {
    const mine = ++readings.current;
    let next: LedgerReading;
    if (partyName(name) === '') {
      // No party named: the host's list without a name is every party's.
      next = { state: 'read', invoices: [] };
    } else {
      try {
        const reply = await invokeCommand('get_customer_invoices_sorted', { customerName: name });
        next = { state: 'read', invoices: Array.isArray(reply) ? reply : [] };
      } catch (err) {
        next = { state: 'failed', error: failureText(err) };
      }
    }
    if (mine === readings.current) setReading(next);
  }, []);

  const openLedger = async () => {
    let name = customerName.trim();
    let code = customerCode;
    if (!name) {
      const chosen = customerByCode(customers, customerCode);
      const byCode = chosen ?? customers[0];
      if (byCode) {
        name = byCode.name;
        code = byCode.code;
        if (!chosen) setCustomerCode(byCode.code);
        setCustomerName(byCode.name);
      }
    }
    setParty({ name, code });
    setReading({ state: 'reading' });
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

  const ledger = useMemo(
    () => (reading.state === 'read' ? ledgerSummary(reading.invoices, party.name) : null),
    [reading, party.name],
  );

  return { open, close: () => setOpen(false), party, reading, ledger, openLedger };
}

export type PartyLedger = ReturnType<typeof usePartyLedger>;
