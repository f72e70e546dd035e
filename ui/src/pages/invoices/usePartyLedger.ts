// The party ledger: the composer's party (or the first customer when none is named) and its invoices.
import { useMemo, useState } from 'react';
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
    try {
      const rows = await invokeCommand('get_customer_invoices_sorted', { customerName: name });
      setList(Array.isArray(rows) ? rows : []);
    } catch {
      setList([]);
    }
  };
  const ledger = useMemo(() => ledgerSummary(list, party.name), [list, party.name]);

  return { open, close: () => setOpen(false), party, ledger, openLedger };
}

export type PartyLedger = ReturnType<typeof usePartyLedger>;
