// The invoices page as a clerk uses it with the shell's context menu: sale lines, stored memos, the
// party statement, the duplicate memo and the stock shown after a sale.
import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import type { ReactNode } from 'react';
import InvoicesPage from './index';
import MemoLinesTable from './MemoLinesTable';
import type { Invoice, InvoiceItemRow, MemoLine } from './model';
import { SpecializedContextMenuProvider } from '../../shell/ContextMenu';
import HotkeyBar from '../../shell/HotkeyBar';
import { APP_EVENTS, emit } from '../../shared/events';
import { Harness, flush } from '../../testSupport/harness';
import { callsOf, installFakeBridge, type FakeReplies } from '../../testSupport/fakeBridge';

function Shell({ children }: { children: ReactNode }) {
  return (
    <Harness>
      <SpecializedContextMenuProvider>{children}</SpecializedContextMenuProvider>
    </Harness>
  );
}

const CUSTOMER = {
  id: 1,
  code: 'C-001',
  name: 'Green Leaf Pharmacy',
  drug_license: 'DL-GREEN-01',
  license_expiry: '2030-01-01',
  credit_limit: 50000,
  is_filer: 1,
};

const memo = (over: Partial<Invoice>): Invoice =>
  ({
    id: 1,
    invoice_number: 'SOB-1',
    customer_name: CUSTOMER.name,
    created_at: '2026-05-14 04:30:15',
    total_amount: 1000,
    tax_amount: 0,
    discount_amount: 0,
    net_amount: 1000,
    paid_amount: 0,
    payment_method: 'CREDIT',
    is_posted: 1,
    is_dummy: 0,
    is_voided: 0,
    created_quarter: 2,
    ...over,
  }) as Invoice;

const storedRow = (over: Partial<InvoiceItemRow>): InvoiceItemRow => ({
  id: 1,
  item_id: 7,
  item_name: 'Panadol',
  sku: 'PAN-1',
  batch_id: 4,
  batch_number: 'B-4',
  expiry_date: '2027-01-31',
  quantity: 1,
  bonus_quantity: 0,
  unit_price: 100,
  disc1_rate: 0,
  disc2_rate: 0,
  total_price: 100,
  ...over,
});

/** The page's opening reads, with `over` on top. */
function host(over: FakeReplies) {
  return installFakeBridge({
    get_items: [],
    get_item_batches: [],
    get_salesmen: [{ id: 1, name: 'Asif', phone: '' }],
    get_stores: [{ id: 1, name: 'Main', license_expiry: '2099-01-01', drug_license: 'DL-S' }],
    get_customers: [CUSTOMER],
    get_system_settings: {},
    get_recent_invoices: [],
    get_customer_risk_profile: null,
    ...over,
  });
}

function openPage(address: string) {
  window.history.replaceState(null, '', address);
  render(
    <Shell>
      <InvoicesPage />
    </Shell>,
  );
}

const rightClick = (el: Element) => fireEvent.contextMenu(el, { clientX: 40, clientY: 40 });
const memoRow = (number: string) => document.querySelector(`tr[data-context-id="${number}"]`)!;

describe('a sale line in the context menu', () => {
  const line: MemoLine = {
    item_id: 1,
    item_name: 'Panadol 500mg',
    sku: 'PAN-500',
    quantity: 2,
    bonus_quantity: 0,
    packing: 'Box',
    batch_number: 'B-7',
    expiry_date: '2027-01-31',
    unit_price: 10,
    disc1_rate: 0,
    disc2_rate: 0,
    total_price: 20,
    vendor_name: '',
  };

  it.each([
    ['View Live Stock Batches (FEFO)', '/inventory/?tab=batches&sku=PAN-500'],
    ['Record Stock Inward (F6)', '/purchases/?sku=PAN-500'],
    ['Copy Product SKU & Details', 'copied: Panadol 500mg [SKU: PAN-500]'],
  ])('"%s" goes by the line\'s SKU, not its item id', async (entry, outcome) => {
    const copied: string[] = [];
    Object.defineProperty(navigator, 'clipboard', {
      value: { writeText: async (text: string) => void copied.push(text) },
      configurable: true,
    });
    window.history.replaceState(null, '', '/invoices/');
    render(
      <Shell>
        <MemoLinesTable lines={[line]} symbol="Rs." onRemove={() => {}} />
      </Shell>,
    );
    rightClick(document.querySelector('tr[data-context-type="product"]')!);
    expect(screen.getByRole('menu').textContent).toContain('Panadol 500mg (Batch: B-7)#PAN-500');
    fireEvent.click(screen.getByText(entry));
    await flush();
    const seen = copied.length > 0 ? `copied: ${copied[0]}` : window.location.pathname + window.location.search;
    expect(seen).toBe(outcome);
  });
});

describe('stored memos', () => {
  it('"View / Inspect Invoice Details" opens the memo every time, also the one the address already names', async () => {
    const invoke = host({
      get_recent_invoices: [memo({ id: 12, invoice_number: 'SOB-12' }), memo({})],
      get_invoice_details: (args: Record<string, unknown>) => ({
        invoice: memo({ invoice_number: String(args.invoiceQuery) }),
        items: [],
      }),
    });
    openPage('/invoices?tab=search&search=SOB-1');
    await waitFor(() => expect(screen.getByText('Invoice Details: SOB-1')).toBeTruthy());

    for (const number of ['SOB-1', 'SOB-1', 'SOB-12']) {
      fireEvent.click(screen.getByText('Close (Esc)'));
      expect(screen.queryByText(/^Invoice Details:/)).toBeNull();
      rightClick(memoRow(number));
      fireEvent.click(screen.getByText('View / Inspect Invoice Details'));
      await waitFor(() => expect(screen.getByText(`Invoice Details: ${number}`)).toBeTruthy());
    }
    // Each memo read once per asking: the address it also went to asks nothing more.
    await flush();
    expect(callsOf(invoke, 'get_invoice_details').map((a) => a.invoiceQuery)).toEqual([
      'SOB-1',
      'SOB-1',
      'SOB-1',
      'SOB-12',
    ]);
    expect(window.location.search).toBe('?tab=search&search=SOB-12');
  });

  // "SOB-12" typed over "SOB-11", and SOB-11's button, still on view, clicked before the list has
  // caught up (in the same turn as the key).
  it('Inspect Details on a memo of the last search, still on view, opens nothing; on the memo typed, that memo', async () => {
    const invoke = host({
      get_recent_invoices: [memo({ id: 12, invoice_number: 'SOB-12' }), memo({ id: 11, invoice_number: 'SOB-11' })],
      get_invoice_details: (args: Record<string, unknown>) => ({
        invoice: memo({ invoice_number: String(args.invoiceQuery) }),
        items: [],
      }),
    });
    openPage('/invoices?tab=search');
    const search = await screen.findByLabelText('Search memos');
    await waitFor(() => expect(memoRow('SOB-11')).toBeTruthy());
    fireEvent.change(search, { target: { value: 'SOB-11' } });
    await waitFor(() => expect(memoRow('SOB-12')).toBeNull());
    const inspect = (number: string) =>
      fireEvent.click(within(memoRow(number) as HTMLElement).getByText('Inspect Details'));
    act(() => {
      fireEvent.change(search, { target: { value: 'SOB-12' } });
      inspect('SOB-11');
    });
    await flush();
    expect(memoRow('SOB-11')).toBeNull();
    expect(callsOf(invoke, 'get_invoice_details')).toEqual([]);

    inspect('SOB-12');
    await waitFor(() => expect(screen.getByText('Invoice Details: SOB-12')).toBeTruthy());
  });

  it.each([
    // Dummy rows took no stock: their quantity is the charged units, the bonus kept apart.
    ['a dummy memo', storedRow({ batch_id: null, batch_number: 'DEFAULT-BATCH', quantity: 10, bonus_quantity: 2 })],
    // A row that drew stock holds its bonus among its units.
    ['a memo that drew stock', storedRow({ quantity: 12, bonus_quantity: 2 })],
  ])('the duplicate of %s prints 10 charged + 2 bonus at 100 as Qty 10, Gross 1,000', async (_case, row) => {
    host({
      get_invoice_details: {
        invoice: memo({ invoice_number: 'DUM-5', is_dummy: 1, payment_method: 'CASH', paid_amount: 1000 }),
        items: [{ ...row, total_price: 1000 }],
      },
    });
    openPage('/invoices?tab=search');
    await flush();
    emit(APP_EVENTS.printInvoicePreview, { invoiceNumber: 'DUM-5' });
    await waitFor(() => expect(document.querySelector('[data-layout="pharma_memo"]')).not.toBeNull());
    const cells = [...document.querySelectorAll('[data-layout="pharma_memo"] tbody tr')[0].children].map(
      (td) => td.textContent,
    );
    const [qty, bonus] = cells;
    expect([qty, bonus, cells[7], cells[11]]).toEqual(['10', '2', '1000.00', '1000.00']);
  });
});

describe('one memo, one set of figures on both prints', () => {
  /** The figures of the memo paper shown: each labelled line's value, and the first line's packing. */
  function paperFigures() {
    const paper = document.querySelector<HTMLElement>('[data-layout="pharma_memo"]')!;
    const value = (label: string) =>
      within(paper)
        .getAllByText(label)
        .map((el) => el.parentElement!.textContent!.slice(el.textContent!.length).trim())
        .join(' | ');
    const packing = paper.querySelectorAll('tbody tr')[0].children[3].textContent;
    return {
      salesTax: value('Sales Tax:'),
      advance: value('A/Tax 236H:'),
      net: value('Net Amount:'),
      salesman: value('Salesman:'),
      phone: value('Cell #:'),
      booker: value('Booker:'),
      packing,
    };
  }

  it.each([
    [
      'the invoice dialog',
      async () => {
        emit(APP_EVENTS.inspectInvoice, { invoiceNumber: 'SOB-31' });
        fireEvent.click(await screen.findByText('Print / Spool Memo'));
      },
    ],
    ['the context menu', async () => emit(APP_EVENTS.printInvoicePreview, { invoiceNumber: 'SOB-31' })],
  ])('a non-filer sale reprinted from %s shows the figures printed at posting', async (_case, reprint) => {
    let stored: Invoice | null = null;
    host({
      get_items: [{ id: 7, name: 'Panadol', sku: 'PAN-1', unit: 'Strip', trade_price: 100, total_stock: 50 }],
      get_item_batches: [{ id: 4, batch_number: 'B-4', expiry_date: '2027-01-31', quantity: 50 }],
      get_salesmen: [
        { id: 1, name: 'Asif', phone: '' },
        { id: 3, name: 'Bilal', phone: '0300-1234567' },
      ],
      // The host stores what the sale sent, and answers the stored invoice with its one drawn row.
      create_invoice_atomic: (a: Record<string, unknown>) => {
        const n = (k: string) => a[k] as number;
        stored = memo({
          id: 31,
          invoice_number: 'SOB-31',
          salesman_id: n('salesmanId'),
          store_id: n('storeId'),
          total_amount: 100,
          tax_amount: n('taxAmount'),
          further_tax_amount: n('furtherTaxAmount'),
          advance_tax_amount: n('advanceTaxAmount'),
          net_amount: 100 + n('taxAmount') + n('furtherTaxAmount') + n('advanceTaxAmount'),
          payment_method: a.paymentMethod as string,
          paid_amount: n('paidAmount'),
          customer_dsl: a.customerDsl as string,
          is_filer: n('isFiler'),
        });
        return stored;
      },
      get_invoice_details: () => (stored ? { invoice: stored, items: [storedRow({})] } : Promise.reject('none')),
    });
    openPage('/invoices?action=new');
    await waitFor(() => expect(screen.getByRole('option', { name: /B-4/ })).toBeTruthy());
    fireEvent.click(screen.getByRole('combobox', { name: 'Salesman' }));
    const search = screen.getByPlaceholderText(/Type to search/);
    fireEvent.change(search, { target: { value: 'Bilal' } });
    fireEvent.keyDown(search, { key: 'Enter' });
    fireEvent.click(screen.getByRole('button', { name: /^Non-Filer Buyer/ }));
    fireEvent.click(screen.getByText('Add Line'));
    fireEvent.click(screen.getByText('Post & Issue Cash Memo [F5]'));
    await waitFor(() => expect(document.querySelector('[data-layout="pharma_memo"]')?.textContent).toContain('SOB-31'));
    const atPosting = paperFigures();
    expect(atPosting).toEqual({
      salesTax: '23.50', // GST 18 + further 3 + advance 2.5 on 100
      advance: '2.50',
      net: '123.50 | Rupees one hundred and twenty-three and fifty paisas Only',
      salesman: 'Bilal',
      phone: '0300-1234567',
      booker: 'Bilal',
      packing: 'Strip',
    });

    fireEvent.click(screen.getByText('Close'));
    await waitFor(() => expect(document.querySelector('[data-layout]')).toBeNull());
    await reprint();
    await waitFor(() => expect(document.querySelector('[data-layout="pharma_memo"]')).not.toBeNull());
    expect(paperFigures()).toEqual(atPosting);
  });
});

describe('the money of a memo adds up on paper, at posting and on the reprint', () => {
  /** The money printed on each layout of the preview shown: gross, tax and net as each line prints them. */
  function printedMoney() {
    const paper = (layout: string) => document.querySelector<HTMLElement>(`[data-layout="${layout}"]`)!;
    const labelled = (el: HTMLElement, label: string) =>
      within(el)
        .getAllByText(label)
        .map((l) => l.parentElement!.textContent!.slice(l.textContent!.length).trim());
    const line = (el: HTMLElement, head: string) =>
      [...el.querySelectorAll('div')]
        .map((d) => d.textContent!.trim())
        .filter((t) => t.startsWith(head) && !t.slice(head.length).includes(':'))
        .map((t) => t.slice(head.length).trim());
    const memo = paper('pharma_memo');
    const rows = memo.querySelectorAll('tbody tr');
    const closing = rows[rows.length - 1].children;
    const [net, words] = labelled(memo, 'Net Amount:');
    const figures = {
      memo: {
        closing: [closing[1], closing[4], closing[5]].map((td) => td.textContent),
        gross: labelled(memo, 'Gross Amount:')[0],
        tax: labelled(memo, 'Sales Tax:')[0],
        less: labelled(memo, 'Less:')[0],
        net,
        total: labelled(memo, 'Total:')[0],
        words,
      },
      a4: {},
      thermal: {},
    };
    fireEvent.click(screen.getByText('A4 Commercial Dual-Copy'));
    const a4 = paper('a4');
    figures.a4 = {
      gross: line(a4, 'Gross Subtotal:'),
      tax: line(a4, 'Sales Tax (GST): +'),
      net: line(a4, 'TOTAL AMOUNT DUE:'),
    };
    fireEvent.click(screen.getByText('80mm Thermal POS'));
    const thermal = paper('80mm');
    figures.thermal = {
      gross: line(thermal, 'SUBTOTAL:'),
      tax: line(thermal, 'TAX / GST: +'),
      net: line(thermal, 'NET PAYABLE:'),
    };
    return figures;
  }

  // One line of the price at 18% GST, 3% further and 2.5% advance tax (a non-filer), as the host adds
  // them. Rounded one by one, 10.2375's gross and taxes (10.24 + 2.41) overshoot its net of 12.64.
  it.each([
    [241, '241.00', '56.63', '297.63', 'Rupees two hundred and ninety-seven and sixty-three paisas Only'],
    [10.2375, '10.24', '2.40', '12.64', 'Rupees twelve and sixty-four paisas Only'],
  ])('a sale at %d prints %s + %s = %s', async (price, gross, tax, net, words) => {
    let stored: Invoice | null = null;
    host({
      get_items: [{ id: 7, name: 'Panadol', sku: 'PAN-1', unit: 'Strip', trade_price: price, total_stock: 50 }],
      get_item_batches: [{ id: 4, batch_number: 'B-4', expiry_date: '2027-01-31', quantity: 50 }],
      create_invoice_atomic: (a: Record<string, unknown>) => {
        const n = (k: string) => a[k] as number;
        const subtotal = (a.items as { total_price: number }[])[0].total_price;
        let sum = subtotal + n('taxAmount');
        sum += n('furtherTaxAmount');
        sum += n('advanceTaxAmount');
        sum -= n('discountAmount');
        stored = memo({
          id: 31,
          invoice_number: 'SOB-31',
          total_amount: subtotal,
          tax_amount: n('taxAmount'),
          further_tax_amount: n('furtherTaxAmount'),
          advance_tax_amount: n('advanceTaxAmount'),
          net_amount: sum,
          payment_method: 'CREDIT',
          paid_amount: 0,
          is_filer: 0,
        });
        return stored;
      },
      get_invoice_details: () =>
        stored
          ? { invoice: stored, items: [storedRow({ unit_price: price, total_price: price })] }
          : Promise.reject('none'),
    });
    openPage('/invoices?action=new');
    await waitFor(() => expect(screen.getByRole('option', { name: /B-4/ })).toBeTruthy());
    // The customer read last fills in its filer status: the choice below comes after it.
    await waitFor(() => expect(screen.getByRole('combobox', { name: 'Customer' }).textContent).toContain('Green Leaf'));
    await flush();
    fireEvent.click(screen.getByRole('button', { name: /^Non-Filer Buyer/ }));
    fireEvent.click(screen.getByText('Add Line'));
    fireEvent.click(screen.getByText('Post & Issue Cash Memo [F5]'));
    await waitFor(() => expect(document.querySelector('[data-layout="pharma_memo"]')?.textContent).toContain('SOB-31'));
    const atPosting = printedMoney();
    const grouped = (t: string) => t.replace(/\B(?=(\d{3})+\.)/g, ',');
    expect(atPosting).toEqual({
      memo: { closing: [gross, tax, net], gross, tax, less: '0.00', net: grouped(net), total: grouped(net), words },
      a4: { gross: [`Rs. ${gross}`], tax: [`Rs. ${tax}`], net: [`Rs. ${net}`] },
      thermal: { gross: [gross], tax: [tax], net: [net] },
    });
    expect(Math.round(Number(gross) * 100) + Math.round(Number(tax) * 100)).toBe(Math.round(Number(net) * 100));

    fireEvent.click(screen.getByText('Close'));
    await waitFor(() => expect(document.querySelector('[data-layout]')).toBeNull());
    emit(APP_EVENTS.inspectInvoice, { invoiceNumber: 'SOB-31' });
    fireEvent.click(await screen.findByText('Print / Spool Memo'));
    await waitFor(() => expect(document.querySelector('[data-layout="pharma_memo"]')).not.toBeNull());
    expect(printedMoney()).toEqual(atPosting);
  });
});

describe('the party statement (Khata)', () => {
  const STATEMENT = [
    memo({ id: 4, invoice_number: 'SOB-4', net_amount: 400, total_amount: 400 }),
    memo({ id: 3, invoice_number: 'SOB-3', payment_method: 'CASH', paid_amount: 1000 }),
    memo({ id: 2, invoice_number: 'DUM-2', payment_method: 'CASH', is_dummy: 1 }),
    memo({ id: 1, invoice_number: 'SOB-1' }),
  ];
  const lockedSob4 = [{ ...STATEMENT[0], is_dummy: 1, is_voided: 1 }, ...STATEMENT.slice(1)];

  /** The statement of the page's first customer; each reading answers the next reply (a function: its result). */
  async function openStatement(replies: (Invoice[] | (() => unknown))[]) {
    let reading = 0;
    const invoke = host({
      get_customer_invoices_sorted: () => {
        const reply = replies[Math.min(reading++, replies.length - 1)];
        return typeof reply === 'function' ? reply() : reply;
      },
    });
    openPage('/invoices?action=new');
    await waitFor(() => expect(screen.getByRole('combobox', { name: 'Customer' }).textContent).toContain('Green'));
    fireEvent.click(screen.getByText('Khata'));
    await waitFor(() => expect(callsOf(invoke, 'get_customer_invoices_sorted')).toHaveLength(1));
    await flush();
    return screen.getByRole('dialog', { name: 'Party Ledger' });
  }
  const listed = () =>
    [...document.querySelectorAll('[data-testid="ledger-table"] tbody tr')].map((r) =>
      r.getAttribute('data-context-id'),
    );
  /** Prints the open statement: the memo lines on paper, and the paper's text. */
  async function printStatement(dialog: HTMLElement) {
    fireEvent.click(within(dialog).getByText('Print Party Statement'));
    await waitFor(() => expect(document.querySelector('[data-layout="pharma_memo"]')).not.toBeNull());
    const paper = document.querySelector('[data-layout="pharma_memo"]')!;
    const lines = [...paper.querySelectorAll('tbody tr')].map((r) => r.children[2]?.textContent);
    return { memos: lines.filter((l) => l?.startsWith('Sale Memo')), text: paper.textContent };
  }

  it('bills neither a dummy memo nor an invoice locked as a dummy, on screen or on paper', async () => {
    const dialog = await openStatement([lockedSob4]);
    expect(dialog.textContent).toContain('Total Billed Volume: Rs. 2,000.00 (2)');
    expect(dialog.textContent).toContain('Payments Recovered: Rs. 1,000.00');
    expect(dialog.textContent).toContain('Net Balance Receivable (بقایا): Rs. 1,000.00');
    expect(listed()).toEqual(['SOB-3', 'SOB-1']);

    const paper = await printStatement(dialog);
    expect(paper.memos).toEqual(['Sale Memo #SOB-3', 'Sale Memo #SOB-1']);
    expect(paper.text).not.toMatch(/DUM-2|SOB-4/);
    expect(paper.text).toContain('2,000.00');
  });

  it('an open statement is read again when one of its memos is locked as a dummy from the menu', async () => {
    const dialog = await openStatement([STATEMENT, lockedSob4]);
    expect(dialog.textContent).toContain('Total Billed Volume: Rs. 2,400.00 (3)');
    emit(APP_EVENTS.refreshInvoicesList);
    await waitFor(() => expect(dialog.textContent).toContain('Total Billed Volume: Rs. 2,000.00 (2)'));
    expect(listed()).toEqual(['SOB-3', 'SOB-1']);
  });

  it('bills every invoice the host answers for the party, one stored in another letter case too', async () => {
    // The host answers the party's invoices as its ledger takes them: the name whole, ASCII case aside.
    const dialog = await openStatement([
      [
        memo({ id: 2, invoice_number: 'SOB-2', customer_name: 'green leaf PHARMACY', net_amount: 250 }),
        memo({ id: 1, invoice_number: 'SOB-1' }),
      ],
    ]);
    expect(dialog.textContent).toContain('Total Billed Volume: Rs. 1,250.00 (2)');
    expect(dialog.textContent).toContain('Net Balance Receivable (بقایا): Rs. 1,250.00');
    expect(listed()).toEqual(['SOB-2', 'SOB-1']);

    const paper = await printStatement(dialog);
    expect(paper.memos).toEqual(['Sale Memo #SOB-2', 'Sale Memo #SOB-1']);
    expect(paper.text).toContain('1,250.00');
  });

  it('shows a failed reading as the failure, with no figures and nothing to print', async () => {
    const dialog = await openStatement([() => Promise.reject('database disk image is malformed')]);
    await waitFor(() =>
      expect(within(dialog).getByRole('alert').textContent).toContain('database disk image is malformed'),
    );
    expect(dialog.textContent).not.toMatch(/Total Billed Volume|Payments Recovered|Net Balance Receivable|Rs\. 0\.00/);
    expect(within(dialog).queryByText('No invoice transactions recorded yet for this customer account.')).toBeNull();
    expect(within(dialog).queryByText('Print Party Statement')).toBeNull();
  });
});

// Two customers of one name: only the code tells them apart.
const NAMESAKES = [
  { ...CUSTOMER, id: 1, code: 'OC-1', name: 'Other Chemist', drug_license: 'DL-OC-1', credit_limit: 1000 },
  {
    ...CUSTOMER,
    id: 2,
    code: 'CUST-001',
    address: 'Mall Rd',
    town: 'Lahore',
    is_filer: 0,
    ntn_strn: 'NTN-1234567-8',
    cnic: '35202-1234567-1',
    drug_license: 'DL-GREEN-01',
    license_expiry: '2028-01-01',
    credit_limit: 5000,
  },
  {
    ...CUSTOMER,
    id: 3,
    code: 'GL-9',
    address: 'Saddar',
    town: 'Karachi',
    is_filer: 1,
    ntn_strn: null,
    cnic: '99999-9999999-9',
    drug_license: 'DL-GL-KHI-99',
    license_expiry: '2030-12-31',
    credit_limit: 900000,
  },
];
const paperText = () => (document.querySelector('[data-layout="pharma_memo"]')?.textContent ?? '').replace(/\s+/g, ' ');
const WITHOUT_GL_9 = NAMESAKES.filter((c) => c.code !== 'GL-9');
const CUST_001_MARKS = /CUST-001|Mall Rd|Lahore|DL-GREEN-01|2028-01-01/;
const GL_9_MARKS = /GL-9|Saddar|Karachi|DL-GL-KHI-99|2030-12-31/;

describe('namesakes', () => {
  it("the Khata of the customer picked by code shows and prints that customer's record", async () => {
    host({ get_customers: NAMESAKES, get_customer_invoices_sorted: [memo({})] });
    openPage('/invoices?action=new');
    await waitFor(() => expect(screen.getByRole('combobox', { name: 'Customer' }).textContent).toContain('Other'));
    fireEvent.click(screen.getByRole('button', { name: /Search \[F3\]/ }));
    fireEvent.click(document.querySelector('[data-testid="customer-search-table"] tr[data-customer-id="3"]')!);
    // The pick reads the customer's row as stored now before it takes it.
    await screen.findByText('Selected customer: Green Leaf Pharmacy (GL-9)');
    fireEvent.click(screen.getByText('Khata'));
    const dialog = await screen.findByRole('dialog', { name: 'Party Ledger' });
    await waitFor(() => expect(dialog.textContent).toContain('Total Billed Volume'));
    expect(dialog.textContent).toContain('Green Leaf Pharmacy [GL-9]');
    expect(dialog.textContent).toContain('Credit Limit: Rs. 900,000.00');

    fireEvent.click(within(dialog).getByText('Print Party Statement'));
    await waitFor(() => expect(paperText()).toContain('Saddar'));
    expect(paperText()).toContain('Code GL-9');
    for (const mark of ['Karachi', 'DL-GL-KHI-99', '2030-12-31']) expect(paperText()).toContain(mark);
    expect(paperText()).not.toMatch(CUST_001_MARKS);
  });

  const storedMemo = (over: Partial<Invoice>) =>
    memo({ id: 9, invoice_number: 'SOB-9', customer_cnic: null, customer_ntn: null, customer_dsl: null, ...over });
  // The memo prints the identity it stored (an empty licence stays empty) and the rest of the record
  // (code, address, town, licence expiry) of the one customer it identifies, or none.
  it.each([
    [
      "GL-9's memo, by its licence",
      storedMemo({ customer_dsl: 'DL-GL-KHI-99' }),
      ['Code GL-9', 'Saddar', 'Karachi', 'Licence#: DL-GL-KHI-99', 'Expiry: 2030-12-31'],
      CUST_001_MARKS,
    ],
    [
      "CUST-001's memo, by its CNIC",
      storedMemo({ customer_cnic: '35202-1234567-1' }),
      ['Code CUST-001', 'Mall Rd', 'Lahore', 'Licence#: NOT SET', 'Expiry: 2028-01-01'],
      GL_9_MARKS,
    ],
    [
      'a memo naming neither',
      storedMemo({ customer_dsl: 'DL-OTHER' }),
      ['Code NOT SET', 'Licence#: DL-OTHER', 'Expiry: NOT SET'],
      /GL-9|CUST-001|Saddar|Mall Rd|Karachi|Lahore/,
    ],
    // GL-9 deleted: CUST-001 is left alone with the name, and is the party of its own memos only.
    [
      "deleted GL-9's memo, by its licence",
      storedMemo({ customer_dsl: 'DL-GL-KHI-99' }),
      ['Code NOT SET', 'Licence#: DL-GL-KHI-99', 'Expiry: NOT SET'],
      CUST_001_MARKS,
      WITHOUT_GL_9,
    ],
    [
      "CUST-001's memo after GL-9 was deleted, by its CNIC",
      storedMemo({ customer_cnic: '35202-1234567-1' }),
      ['Code CUST-001', 'Mall Rd', 'Lahore', 'Licence#: NOT SET', 'Expiry: 2028-01-01'],
      GL_9_MARKS,
      WITHOUT_GL_9,
    ],
  ])(
    "the reprint of %s carries that customer's record",
    async (_case, stored, shown, absent, customers = NAMESAKES) => {
      host({ get_customers: customers, get_invoice_details: { invoice: stored, items: [storedRow({})] } });
      openPage('/invoices?tab=search&search=SOB-9');
      fireEvent.click(await screen.findByText('Print / Spool Memo'));
      await waitFor(() => expect(paperText()).toContain('SOB-9'));
      for (const mark of shown) expect(paperText()).toContain(mark);
      expect(paperText()).not.toMatch(absent);
    },
  );
});

describe('after a sale', () => {
  it('the product picker, the catalogue and the batch list show the stock the sale left', async () => {
    let sold = false;
    const item = () => ({
      id: 7,
      name: 'Panadol',
      sku: 'PAN-1',
      unit: 'PCS',
      trade_price: 100,
      total_stock: sold ? 194 : 195,
    });
    host({
      get_items: () => [item()],
      get_item_batches: () => [{ id: 4, batch_number: 'B-4', expiry_date: '2027-01-31', quantity: sold ? 94 : 95 }],
      create_invoice_atomic: () => {
        sold = true;
        return memo({ id: 31, invoice_number: 'SOB-31' });
      },
      get_invoice_details: () => Promise.reject('not read'),
    });
    openPage('/invoices?action=new');
    await waitFor(() => expect(screen.getByRole('option', { name: /Qty: 95/ })).toBeTruthy());
    fireEvent.click(screen.getByText('Add Line'));
    fireEvent.click(screen.getByText('Post & Issue Cash Memo [F5]'));
    await waitFor(() => expect(screen.getByRole('option', { name: /Qty: 94/ })).toBeTruthy());
    await flush();

    fireEvent.click(screen.getByText('Catalog Lookup'));
    expect(screen.getByText('194 PCS')).toBeTruthy();
    fireEvent.keyDown(document.activeElement ?? document.body, { key: 'Escape' });
    fireEvent.click(screen.getByRole('combobox', { name: 'Product' }));
    expect(screen.getByText(/Stock 194 PCS/)).toBeTruthy();
    expect(screen.queryByText(/Stock 195 PCS/)).toBeNull();
  });
});

describe('a memo reads its own lines by its number, never by an id another invoice is numbered as', () => {
  it("at posting it prints the sale's own batches", async () => {
    // Invoice "31" was stored before; the sale is stored as id 31 with its own number.
    const lines = {
      '31': [storedRow({ id: 90, batch_number: 'OLD-31', expiry_date: '2026-08-31' })],
      'SOB-31': [storedRow({ id: 91, batch_number: 'B-4', expiry_date: '2027-01-31' })],
    } as Record<string, InvoiceItemRow[]>;
    const invoke = host({
      get_items: [{ id: 7, name: 'Panadol', sku: 'PAN-1', unit: 'PCS', trade_price: 100, total_stock: 50 }],
      get_item_batches: [{ id: 4, batch_number: 'B-4', expiry_date: '2027-01-31', quantity: 50 }],
      create_invoice_atomic: memo({ id: 31, invoice_number: 'SOB-31' }),
      get_invoice_details: (a: Record<string, unknown>) => {
        const query = String(a.invoiceQuery);
        const items = lines[query];
        if (!items) return Promise.reject(`Invoice "${query}" not found`);
        return { invoice: memo({ id: query === '31' ? 5 : 31, invoice_number: query }), items };
      },
    });
    openPage('/invoices?action=new');
    await waitFor(() => expect(screen.getByRole('option', { name: /B-4/ })).toBeTruthy());
    fireEvent.click(screen.getByText('Add Line'));
    fireEvent.click(screen.getByText('Post & Issue Cash Memo [F5]'));
    await waitFor(() => expect(document.querySelector('[data-layout="pharma_memo"]')?.textContent).toContain('SOB-31'));
    await flush();
    const row = [...document.querySelectorAll('[data-layout="pharma_memo"] tbody tr')[0].children].map(
      (td) => td.textContent,
    );
    expect([row[4], row[5]]).toEqual(['B-4', '2027-01-31']);
    expect(callsOf(invoke, 'get_invoice_details').map((a) => a.invoiceQuery)).toEqual(['SOB-31']);
  });

  it('the duplicate asked for from the context menu prints that memo', async () => {
    const invoke = host({
      get_invoice_details: (a: Record<string, unknown>) => {
        const query = String(a.invoiceQuery);
        if (query === '9')
          return {
            invoice: memo({ id: 2, invoice_number: '9', customer_name: 'Other Party' }),
            items: [storedRow({ batch_number: 'OLD-9' })],
          };
        if (query === 'SOB-9')
          return { invoice: memo({ id: 9, invoice_number: 'SOB-9' }), items: [storedRow({ batch_number: 'B-4' })] };
        return Promise.reject(`Invoice "${query}" not found`);
      },
    });
    openPage('/invoices?tab=search');
    await flush();
    emit(APP_EVENTS.printInvoicePreview, { invoiceNumber: 'SOB-9', invoiceId: 9 });
    await waitFor(() => expect(document.querySelector('[data-layout="pharma_memo"]')).not.toBeNull());
    const paper = document.querySelector('[data-layout="pharma_memo"]')!.textContent;
    expect(paper).toContain('SOB-9');
    expect(paper).toContain('B-4');
    expect(paper).not.toContain('Other Party');
    expect(callsOf(invoke, 'get_invoice_details').map((a) => a.invoiceQuery)).toEqual(['SOB-9']);
  });
});

describe('what another window changed', () => {
  // The file as another window leaves it: `flag` marks GL-9 suspicious with an expired licence,
  // `remove` deletes the customer DEL-1, `recode` deletes the customer coded 2 and gives its code to a
  // new customer, `sell` takes stock. Reads answer as stored now, windows too; a sale is refused, as
  // the host refuses it, for a code no customer has or a name that is not its customer's.
  function otherWindow() {
    let customers = [
      { id: 1, code: 'DEL-1', name: 'Gone Chemist', license_expiry: '2030-01-01', is_filer: 1 },
      { id: 3, code: '2', name: 'Numeric Two Pharmacy', license_expiry: '2030-01-01', is_filer: 1 },
      {
        id: 7,
        code: 'GL-9',
        name: 'Green Leaf Pharmacy',
        license_expiry: '2030-12-31',
        credit_limit: 5000,
        is_filer: 1,
      },
    ];
    let stock = 95;
    const refuse = (text: string) => Promise.reject(text);
    const invoke = host({
      get_customers: (a: Record<string, unknown>) => {
        const after = typeof a.afterId === 'number' ? a.afterId : 0;
        const rows = customers.filter((c) => c.id > after);
        return typeof a.limit === 'number' ? rows.slice(0, a.limit) : rows;
      },
      get_items: () => [{ id: 7, name: 'Panadol', sku: 'PAN-1', unit: 'PCS', trade_price: 100, total_stock: stock }],
      get_item_batches: () => [{ id: 4, batch_number: 'B-4', expiry_date: '2027-01-31', quantity: stock }],
      create_invoice_atomic: (a: Record<string, unknown>) => {
        const coded = customers.find((c) => c.code === a.customerCode);
        if (!coded)
          return refuse(
            `INVALID_CUSTOMER: No customer has the code "${String(a.customerCode)}". Choose the customer again; nothing was saved.`,
          );
        if (coded.name !== a.customerName)
          return refuse(
            `INVALID_CUSTOMER: The customer with the code "${coded.code}" is "${coded.name}", not "${String(a.customerName)}". Choose the customer again; nothing was saved.`,
          );
        return refuse('INSUFFICIENT STOCK: Item ID 7 lacks 1 requested units in Store ID 1.');
      },
    });
    return {
      invoke,
      flag: () =>
        (customers = customers.map((c) =>
          c.code === 'GL-9'
            ? { ...c, is_suspicious: 1, suspicious_reason: 'Cheques returned twice', license_expiry: '2020-01-31' }
            : c,
        )),
      remove: () => (customers = customers.filter((c) => c.code !== 'DEL-1')),
      recode: () =>
        (customers = [
          ...customers.filter((c) => c.code !== '2'),
          { id: 9, code: '2', name: 'Al-Noor Medicos', license_expiry: '2030-01-01', is_filer: 1 },
        ]),
      sell: () => (stock = 0),
    };
  }

  async function openSale() {
    window.history.replaceState(null, '', '/invoices?action=new');
    render(
      <Shell>
        <InvoicesPage />
        <HotkeyBar />
      </Shell>,
    );
    await waitFor(() => expect(screen.getByRole('option', { name: /Qty: 95/ })).toBeTruthy());
    await waitFor(() =>
      expect(screen.getByRole('combobox', { name: 'Customer' }).textContent).toContain('Gone Chemist'),
    );
    await flush();
  }

  const customerPicker = () => screen.getByRole('combobox', { name: 'Customer' });
  /** The customers the picker offers. */
  function offered(): string[] {
    fireEvent.click(customerPicker());
    const names = within(screen.getByRole('listbox'))
      .queryAllByRole('option')
      .map((o) => o.textContent ?? '');
    fireEvent.keyDown(screen.getByPlaceholderText(/Type to search/), { key: 'Escape' });
    return names;
  }

  it.each([
    [
      'the picker',
      () => {
        fireEvent.click(customerPicker());
        const search = screen.getByPlaceholderText(/Type to search/);
        fireEvent.change(search, { target: { value: 'GL-9' } });
        fireEvent.keyDown(search, { key: 'Enter' });
      },
    ],
    [
      'the customer search',
      () => {
        fireEvent.click(screen.getByRole('button', { name: 'Search [F3]' }));
        fireEvent.click(document.querySelector('[data-testid="customer-search-table"] tr[data-customer-id="7"]')!);
      },
    ],
  ])('a customer picked through %s shows the flag and licence stored now', async (_case, pick) => {
    const file = otherWindow();
    await openSale();
    file.flag();
    pick();
    await waitFor(() => expect(screen.getByText(/RISK \/ SPAM ALERT/)).toBeTruthy());
    expect(screen.getByText(/Cheques returned twice/)).toBeTruthy();
    expect(screen.getByText(/DRAP STATUTORY WARNING/).parentElement!.textContent).toContain('expired on 2020-01-31');
    expect(screen.getByText(/Validity: 2020-01-31/).textContent).toContain('[EXPIRED]');
  });

  it('a customer deleted since is refused at the pick and no longer offered', async () => {
    const file = otherWindow();
    await openSale();
    fireEvent.click(screen.getByRole('combobox', { name: 'Customer' }));
    const search = screen.getByPlaceholderText(/Type to search/);
    fireEvent.change(search, { target: { value: 'GL-9' } });
    fireEvent.keyDown(search, { key: 'Enter' });
    await waitFor(() => expect(customerPicker().textContent).toContain('Green Leaf'));
    file.remove();
    fireEvent.click(customerPicker());
    fireEvent.change(screen.getByPlaceholderText(/Type to search/), { target: { value: 'DEL-1' } });
    fireEvent.keyDown(screen.getByPlaceholderText(/Type to search/), { key: 'Enter' });
    await waitFor(() => expect(screen.getByTestId('sale-error').textContent).toContain('DEL-1'));
    expect(screen.getByTestId('sale-error').textContent).toContain('no longer on file');
    expect(customerPicker().textContent).toContain('Green Leaf');
    expect(offered().join('|')).not.toContain('Gone Chemist');
  });

  // Window 1 deleted code 2 "Numeric Two Pharmacy" and coded a new customer "Al-Noor Medicos" 2. Once
  // the page learns of it (a pick of the old customer refused, a sale to it refused), it offers code 2
  // as Al-Noor Medicos, and a party it had chosen as Numeric Two Pharmacy is dropped, never sold to as
  // Al-Noor Medicos's code under the old name.
  it.each([
    ['a pick of the deleted customer', false],
    ['a sale to the deleted customer', true],
  ])('after %s the code shows its customer as stored now', async (_case, post) => {
    const file = otherWindow();
    await openSale();
    fireEvent.click(customerPicker());
    fireEvent.change(screen.getByPlaceholderText(/Type to search/), { target: { value: 'Numeric' } });
    fireEvent.keyDown(screen.getByPlaceholderText(/Type to search/), { key: 'Enter' });
    await waitFor(() => expect(customerPicker().textContent).toContain('Numeric Two Pharmacy'));
    file.recode();
    const listReads = () => callsOf(file.invoke, 'get_customers').filter((a) => a.afterId === undefined).length;
    const readBefore = listReads();
    if (post) {
      fireEvent.click(screen.getByText('Add Line'));
      fireEvent.click(screen.getByText('Post & Issue Cash Memo [F5]'));
      await waitFor(() => expect(screen.getByTestId('sale-error').textContent).toContain('Al-Noor Medicos'));
    } else {
      fireEvent.click(customerPicker());
      fireEvent.change(screen.getByPlaceholderText(/Type to search/), { target: { value: 'Numeric' } });
      fireEvent.keyDown(screen.getByPlaceholderText(/Type to search/), { key: 'Enter' });
      await waitFor(() => expect(screen.getByTestId('sale-error').textContent).toContain('no longer on file'));
    }
    await waitFor(() => expect(listReads()).toBeGreaterThan(readBefore));
    await flush();
    expect(offered().join('|')).toContain('Al-Noor Medicos');
    expect(offered().join('|')).not.toContain('Numeric Two');
    expect(customerPicker().textContent).toContain('Select customer');
  });

  it.each([
    ['a sale refused for its party', false, () => fireEvent.click(screen.getByText('Post & Issue Cash Memo [F5]'))],
    ['a sale refused for its stock', true, () => fireEvent.click(screen.getByText('Post & Issue Cash Memo [F5]'))],
    ['"New Bill" (F2) at the sale page', false, () => fireEvent.keyDown(window, { key: 'F2' })],
  ])('after %s the customers and the stock are those stored now', async (_case, pickGl9, act) => {
    const file = otherWindow();
    await openSale();
    if (pickGl9) {
      fireEvent.click(customerPicker());
      const search = screen.getByPlaceholderText(/Type to search/);
      fireEvent.change(search, { target: { value: 'GL-9' } });
      fireEvent.keyDown(search, { key: 'Enter' });
      await waitFor(() => expect(customerPicker().textContent).toContain('Green Leaf'));
    }
    fireEvent.click(screen.getByText('Add Line'));
    file.remove();
    file.sell();
    act();
    await waitFor(() => expect(screen.getByRole('option', { name: /Qty: 0/ })).toBeTruthy());
    await flush();
    expect(offered().join('|')).not.toContain('Gone Chemist');
    // The party chosen at opening is gone from the file: the page shows none and sells to none.
    expect(customerPicker().textContent).toContain(pickGl9 ? 'Green Leaf' : 'Select customer');
    fireEvent.click(screen.getByText('Catalog Lookup'));
    expect(screen.getByText('0 PCS')).toBeTruthy();
  });
});
