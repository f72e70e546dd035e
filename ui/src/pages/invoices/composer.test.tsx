import type { ReactNode } from 'react';
import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import InvoicesPage from './index';
import HotkeyBar from '../../shell/HotkeyBar';
import { Harness, flush } from '../../testSupport/harness';
import { callsOf, installFakeBridge, type FakeInvoke } from '../../testSupport/fakeBridge';
import { setPendingPrintPreview } from '../../shared/events';

const CUSTOMERS = [
  {
    id: 1,
    code: 'C-001',
    name: 'Green Leaf Pharmacy',
    cnic: '35201-1111111-1',
    ntn_strn: 'NTN-1',
    ntc_no: 'NTC-1',
    drug_license: 'DL-GREEN-01',
    license_expiry: '2030-01-01',
    is_filer: 1,
  },
  {
    id: 2,
    code: 'C-002',
    name: 'Blue Cross Chemist',
    cnic: '',
    ntn_strn: '',
    ntc_no: '',
    drug_license: 'DL-BLUE-02',
    license_expiry: '2030-01-01',
    is_filer: 0,
  },
];

const ITEM = { id: 7, name: 'Panadol', sku: 'PAN-1', unit: 'PCS', trade_price: 100, total_stock: 50 };

// Two customers of one name, only their codes apart, and another customer the page opens on.
const NAMESAKES = [
  {
    id: 5,
    code: 'OC-1',
    name: 'Other Chemist',
    cnic: '35201-5555555-5',
    ntn_strn: 'NTN-OC',
    ntc_no: 'NTC-OC',
    drug_license: 'DL-OC-1',
    license_expiry: '2030-01-01',
    is_filer: 1,
  },
  {
    id: 6,
    code: 'CUST-001',
    name: 'Green Leaf Pharmacy',
    town: 'Lahore',
    cnic: '35202-1234567-1',
    ntn_strn: 'NTN-1234567-8',
    ntc_no: 'NTC-4455',
    drug_license: 'DL-GREEN-01',
    license_expiry: '2028-01-01',
    is_filer: 0,
  },
  {
    id: 7,
    code: 'GL-9',
    name: 'Green Leaf Pharmacy',
    town: 'Karachi',
    cnic: '99999-9999999-9',
    ntn_strn: null,
    ntc_no: null,
    drug_license: 'DL-GL-KHI-99',
    license_expiry: '2030-12-31',
    is_filer: 1,
  },
];

function installPage(customers: object[] = CUSTOMERS, items: object[] = [ITEM]): FakeInvoke {
  return installFakeBridge({
    get_items: items,
    get_item_batches: [],
    get_salesmen: [{ id: 1, name: 'Asif', phone: '' }],
    get_stores: [{ id: 1, name: 'Main', license_expiry: '2099-01-01', drug_license: 'DL-S' }],
    get_customers: customers,
    get_system_settings: {},
    get_recent_invoices: [],
    get_customer_risk_profile: null,
    create_invoice_atomic: { id: 31, invoice_number: 'SOB-31', customer_name: 'x', net_amount: 0 },
    get_invoice_details: () => Promise.reject('not read'),
  });
}

async function openPage(firstCustomer = 'Green Leaf', beside?: ReactNode) {
  window.history.replaceState(null, '', '/invoices?action=new');
  render(
    <Harness>
      <InvoicesPage />
      {beside}
    </Harness>,
  );
  await waitFor(() => expect(screen.getByRole('combobox', { name: 'Customer' }).textContent).toContain(firstCustomer));
  await flush();
}

const cnicField = () => screen.getByPlaceholderText('35201-XXXXXXX-X') as HTMLInputElement;

function pickCustomer(name: string) {
  fireEvent.click(screen.getByRole('combobox', { name: 'Customer' }));
  const search = screen.getByPlaceholderText(/Type to search/);
  fireEvent.change(search, { target: { value: name } });
  fireEvent.keyDown(search, { key: 'Enter' });
}

/** Adds one line and posts; answers the arguments the sale was sent with. */
async function post(invoke: FakeInvoke) {
  fireEvent.click(screen.getByText('Add Line'));
  fireEvent.click(screen.getByText('Post & Issue Cash Memo [F5]'));
  await waitFor(() => expect(callsOf(invoke, 'create_invoice_atomic')).toHaveLength(1));
  await flush();
  return callsOf(invoke, 'create_invoice_atomic')[0];
}

describe('the party and its tax identity', () => {
  it.each([
    ['Zero-Rated, then Non-Filer', 'Green Leaf Pharmacy', /Zero-Rated/, /^Non-Filer Buyer/, 0, 3, 2.5],
    ['18% GST Only, then Non-Filer', 'Green Leaf Pharmacy', /^18% GST Only$/, /^Non-Filer Buyer/, 0, 3, 2.5],
    ['Zero-Rated, then Active Filer', 'Blue Cross Chemist', /Zero-Rated/, /^Active Filer/, 1, 0, 0.5],
  ])(
    '%s for %s keeps the chosen status and its rates',
    async (_case, party, preset, choice, filer, further, advance) => {
      const invoke = installPage();
      await openPage();
      if (party !== 'Green Leaf Pharmacy') pickCustomer(party);
      await flush();
      fireEvent.click(screen.getByRole('button', { name: preset }));
      fireEvent.click(screen.getByRole('button', { name: choice }));
      await flush();
      expect(screen.getByText(filer ? /ACTIVE FILER \(Switch\)/ : /NON-FILER \(Switch\)/)).toBeTruthy();
      const sent = await post(invoke);
      expect(sent).toMatchObject({
        customerName: party,
        isFiler: filer,
        furtherTaxRate: further,
        advanceTaxRate: advance,
      });
    },
  );

  it('a typed CNIC outlives preset changes; picking another customer replaces it', async () => {
    installPage();
    await openPage();
    fireEvent.change(cnicField(), { target: { value: '42101-2222222-2' } });
    fireEvent.click(screen.getByRole('button', { name: /Zero-Rated/ }));
    fireEvent.click(screen.getByRole('button', { name: /Auto PK Tax/ }));
    await flush();
    expect(cnicField().value).toBe('42101-2222222-2');
    pickCustomer('Blue Cross');
    await flush();
    expect(cnicField().value).toBe('');
    expect(screen.getByText(/NON-FILER \(Switch\)/)).toBeTruthy();
  });

  it('a custom name carries none of the previous customer identities', async () => {
    const invoke = installPage();
    await openPage();
    pickCustomer('Blue Cross');
    await flush();
    expect((screen.getByPlaceholderText('DL-XXXX-XXXX') as HTMLInputElement).value).toBe('DL-BLUE-02');
    fireEvent.click(screen.getByText('+ Custom Name'));
    fireEvent.change(screen.getByLabelText('Customer name'), { target: { value: 'Walk-in Ahmed' } });
    await flush();
    for (const placeholder of ['35201-XXXXXXX-X', 'NTN-XXXXXXX-X', 'NTC-XXXXX', 'DL-XXXX-XXXX'])
      expect((screen.getByPlaceholderText(placeholder) as HTMLInputElement).value).toBe('');
    // An unknown party starts as the page does: an active filer at the automatic rates.
    expect(screen.getByText(/ACTIVE FILER \(Switch\)/)).toBeTruthy();
    const sent = await post(invoke);
    expect(sent).toMatchObject({
      customerName: 'Walk-in Ahmed',
      customerCnic: null,
      customerNtn: null,
      customerNtc: null,
      customerDsl: null,
      isFiler: 1,
      furtherTaxRate: 0,
      advanceTaxRate: 0.5,
    });
  });
});

const customerBox = () => screen.getByRole('combobox', { name: 'Customer' });
const IDENTITY_FIELDS = { cnic: '35201-XXXXXXX-X', ntn: 'NTN-XXXXXXX-X', ntc: 'NTC-XXXXX', dsl: 'DL-XXXX-XXXX' };
const shownIdentity = () =>
  Object.fromEntries(
    Object.entries(IDENTITY_FIELDS).map(([k, placeholder]) => [
      k,
      (screen.getByPlaceholderText(placeholder) as HTMLInputElement).value,
    ]),
  );
const typeIdentity = (field: keyof typeof IDENTITY_FIELDS, value: string) =>
  fireEvent.change(screen.getByPlaceholderText(IDENTITY_FIELDS[field]), { target: { value } });

/** Types a walk-in name a letter at a time, as a clerk does, from what the box holds. */
async function typeName(text: string) {
  const box = screen.getByLabelText('Customer name') as HTMLInputElement;
  for (const ch of text) {
    fireEvent.change(box, { target: { value: box.value + ch } });
    await flush();
  }
}

const NO_IDENTITY = {
  customerCode: null,
  customerCnic: null,
  customerNtn: null,
  customerNtc: null,
  customerDsl: null,
};

/** Picks one customer after another, each by its code, as the picker shows it beside the name. */
async function pickCodes(...codes: string[]) {
  for (const code of codes) {
    pickCustomer(code);
    await flush();
  }
}

const GL9_SALE = {
  customerName: 'Green Leaf Pharmacy',
  customerCode: 'GL-9',
  customerCnic: '99999-9999999-9',
  customerNtn: null,
  customerNtc: null,
  customerDsl: 'DL-GL-KHI-99',
  isFiler: 1,
  furtherTaxRate: 0,
  advanceTaxRate: 0.5,
};
const CUST001_SALE = {
  customerName: 'Green Leaf Pharmacy',
  customerCode: 'CUST-001',
  customerCnic: '35202-1234567-1',
  customerNtn: 'NTN-1234567-8',
  customerNtc: 'NTC-4455',
  customerDsl: 'DL-GREEN-01',
  isFiler: 0,
  furtherTaxRate: 3,
  advanceTaxRate: 2.5,
};

describe('the party posted is the party shown, with only its own identity', () => {
  it.each([
    {
      case: 'a walk-in name typed on past a customer of that name',
      steps: async () => {
        fireEvent.click(screen.getByText('+ Custom Name'));
        await typeName('Green Leaf Pharmacy');
        expect(shownIdentity().dsl).toBe('DL-GREEN-01');
        await typeName(' Gulberg');
      },
      sent: { customerName: 'Green Leaf Pharmacy Gulberg', ...NO_IDENTITY, isFiler: 1 },
    },
    {
      case: 'a walk-in name typed on past a non-filer: the filer status starts again',
      steps: async () => {
        fireEvent.click(screen.getByText('+ Custom Name'));
        await typeName('Blue Cross Chemist');
        expect(screen.getByText(/NON-FILER \(Switch\)/)).toBeTruthy();
        await typeName(' 2');
      },
      sent: {
        customerName: 'Blue Cross Chemist 2',
        ...NO_IDENTITY,
        isFiler: 1,
        furtherTaxRate: 0,
        advanceTaxRate: 0.5,
      },
    },
    {
      case: 'identities typed before and while the customer matched stay once it no longer does',
      steps: async () => {
        fireEvent.click(screen.getByText('+ Custom Name'));
        typeIdentity('cnic', '42101-2222222-2');
        await typeName('Green Leaf Pharmacy');
        expect(shownIdentity().cnic).toBe('35201-1111111-1');
        typeIdentity('ntc', 'NTC-TYPED');
        await typeName(' Gulberg');
      },
      sent: {
        customerName: 'Green Leaf Pharmacy Gulberg',
        ...NO_IDENTITY,
        customerCnic: '42101-2222222-2',
        customerNtc: 'NTC-TYPED',
        isFiler: 1,
      },
    },
    {
      case: 'a walk-in name in other capitals finds its one customer, as the ledger compares names',
      steps: async () => {
        fireEvent.click(screen.getByText('+ Custom Name'));
        await typeName('green leaf PHARMACY');
      },
      sent: {
        customerName: 'green leaf PHARMACY',
        customerCode: null,
        customerCnic: '35201-1111111-1',
        customerDsl: 'DL-GREEN-01',
        isFiler: 1,
      },
    },
    {
      case: 'a namesake picked after another customer: the chosen code decides',
      customers: NAMESAKES,
      steps: () => pickCodes('GL-9'),
      sent: GL9_SALE,
    },
    {
      case: 'the filer namesake picked after the non-filer one keeps none of its values',
      customers: NAMESAKES,
      steps: () => pickCodes('CUST-001', 'GL-9'),
      sent: GL9_SALE,
    },
    {
      case: 'the non-filer namesake picked after another customer',
      customers: NAMESAKES,
      steps: () => pickCodes('CUST-001'),
      sent: CUST001_SALE,
    },
    {
      case: 'the non-filer namesake picked after the filer one',
      customers: NAMESAKES,
      steps: () => pickCodes('GL-9', 'CUST-001'),
      sent: CUST001_SALE,
    },
    {
      case: 'a walk-in name that two customers carry identifies neither',
      customers: NAMESAKES,
      steps: async () => {
        fireEvent.click(screen.getByText('+ Custom Name'));
        await typeName('Green Leaf Pharmacy');
      },
      sent: { customerName: 'Green Leaf Pharmacy', ...NO_IDENTITY, isFiler: 1, furtherTaxRate: 0, advanceTaxRate: 0.5 },
    },
  ])('$case', async ({ customers, steps, sent }) => {
    const invoke = installPage(customers);
    await openPage(customers ? 'Other Chemist' : undefined);
    await steps();
    await flush();
    expect(await post(invoke)).toMatchObject(sent);
    // A coded party's memo prints its own code and licence.
    const { customerCode, customerDsl } = sent as { customerCode?: string | null; customerDsl?: string | null };
    if (customerCode) {
      const paper = within(screen.getByTestId('print-preview'));
      expect(paper.getByText(/^Code$/).parentElement!.textContent).toMatch(new RegExp(`^Code\\s*${customerCode}$`));
      expect(paper.getByText(/^Licence#:/).parentElement!.textContent).toMatch(
        new RegExp(`^Licence#:\\s*${customerDsl}$`),
      );
    }
  });

  it.each([
    {
      case: 'the picker cleared with its cross',
      steps: async () => {
        pickCustomer('Blue Cross');
        await flush();
        fireEvent.click(within(customerBox()).getByLabelText('Clear'));
      },
    },
    {
      case: 'a walk-in name left for the coded picker',
      steps: async () => {
        fireEvent.click(screen.getByText('+ Custom Name'));
        await typeName('Walk-in Bilal');
        fireEvent.click(screen.getByText('Select Coded Party'));
      },
    },
  ])('$case: no party shown, no identity kept, and the sale is refused on the page', async ({ steps }) => {
    const invoke = installPage();
    await openPage();
    await steps();
    await flush();
    expect(customerBox().textContent).toContain('Select customer');
    expect(shownIdentity()).toEqual({ cnic: '', ntn: '', ntc: '', dsl: '' });
    expect(screen.getByText(/ACTIVE FILER \(Switch\)/)).toBeTruthy();
    fireEvent.click(screen.getByText('Add Line'));
    fireEvent.click(screen.getByText('Post & Issue Cash Memo [F5]'));
    await flush();
    expect(screen.getByTestId('sale-error').textContent).toMatch(/choose a customer or type the customer name/);
    expect(callsOf(invoke, 'create_invoice_atomic')).toHaveLength(0);
  });
});

describe('the salesman posted is the salesman shown', () => {
  const salesmanBox = () => screen.getByRole('combobox', { name: 'Salesman' });
  const BASE = {
    get_items: [ITEM],
    get_item_batches: [],
    get_stores: [{ id: 1, name: 'Main', license_expiry: '2099-01-01', drug_license: 'DL-S' }],
    get_customers: CUSTOMERS,
    get_system_settings: {},
    get_recent_invoices: [],
    get_customer_risk_profile: null,
    create_invoice_atomic: { id: 31, invoice_number: 'SOB-31', customer_name: 'x', net_amount: 0 },
    get_invoice_details: () => Promise.reject('not read'),
  };

  it.each([
    {
      case: 'no salesman coded yet (a file the first-run wizard alone set up)',
      salesmen: [],
      steps: async () => expect(salesmanBox().textContent).toContain('No salesman coded'),
    },
    {
      case: 'the salesman picker cleared with its cross',
      salesmen: [{ id: 3, name: 'Asif', phone: '' }],
      steps: async () => {
        expect(salesmanBox().textContent).toContain('Asif');
        fireEvent.click(within(salesmanBox()).getByLabelText('Clear'));
        await flush();
        expect(salesmanBox().textContent).toContain('Select salesman');
      },
    },
  ])('$case: the picker shows none and the sale names none', async ({ salesmen, steps }) => {
    const invoke = installFakeBridge({ ...BASE, get_salesmen: salesmen });
    await openPage();
    await steps();
    expect((await post(invoke)).salesmanId).toBeNull();
  });

  it('the first coded salesman is the one shown and sent', async () => {
    const invoke = installFakeBridge({ ...BASE, get_salesmen: [{ id: 3, name: 'Asif', phone: '' }] });
    await openPage();
    expect(salesmanBox().textContent).toContain('Asif');
    expect((await post(invoke)).salesmanId).toBe(3);
  });

  // The first salesman is coded (in the coding page, another window) while the sale page stands open
  // with none: a new bill starts on him, as the page does when it opens.
  it('a new bill takes the first salesman coded meanwhile, and the sale names him', async () => {
    let salesmen: { id: number; name: string; phone: string }[] = [];
    const invoke = installFakeBridge({ ...BASE, get_salesmen: () => salesmen });
    await openPage(undefined, <HotkeyBar />);
    expect(salesmanBox().textContent).toContain('No salesman coded');
    salesmen = [{ id: 3, name: 'Asif', phone: '' }];
    fireEvent.keyDown(window, { key: 'F2' });
    await waitFor(() => expect(salesmanBox().textContent).toContain('Asif'));
    expect((await post(invoke)).salesmanId).toBe(3);
  });

  // Another window deleted the salesman chosen: the host refuses the sale naming him, the page reads
  // the salesmen again, offers him no more and shows none, never the first in his place.
  it('a sale refused for its salesman drops him from the picker, and the next sale names none', async () => {
    let salesmen = [
      { id: 3, name: 'Asif', phone: '' },
      { id: 4, name: 'Bilal', phone: '' },
    ];
    const invoke = installFakeBridge({
      ...BASE,
      get_salesmen: () => salesmen,
      create_invoice_atomic: (a: Record<string, unknown>) =>
        a.salesmanId !== null && !salesmen.some((m) => m.id === a.salesmanId)
          ? Promise.reject(
              `INVALID_SALESMAN: The salesman #${String(a.salesmanId)} is not on file. Choose the salesman again; nothing was saved.`,
            )
          : { id: 31, invoice_number: 'SOB-31', customer_name: 'x', net_amount: 0 },
    });
    await openPage();
    expect(salesmanBox().textContent).toContain('Asif');
    salesmen = salesmen.filter((m) => m.id !== 3);
    expect((await post(invoke)).salesmanId).toBe(3);
    await waitFor(() => expect(screen.getByTestId('sale-error').textContent).toContain('salesman #3 is not on file'));
    await waitFor(() => expect(salesmanBox().textContent).toContain('Select salesman'));
    fireEvent.click(salesmanBox());
    const offered = within(screen.getByRole('listbox'))
      .queryAllByRole('option')
      .map((o) => o.textContent ?? '');
    expect(offered.join('|')).toContain('Bilal');
    expect(offered.join('|')).not.toContain('Asif');
    fireEvent.keyDown(screen.getByPlaceholderText(/Type to search/), { key: 'Escape' });
    fireEvent.click(screen.getByText('Post & Issue Cash Memo [F5]'));
    await waitFor(() => expect(callsOf(invoke, 'create_invoice_atomic')).toHaveLength(2));
    expect(callsOf(invoke, 'create_invoice_atomic')[1].salesmanId).toBeNull();
  });
});

describe('the keyboard after a sale', () => {
  it('the preview takes the focus, and once closed hands it to the party field of the next sale', async () => {
    const invoke = installPage();
    await openPage();
    await post(invoke);
    const preview = screen.getByTestId('print-preview');
    const focused = document.activeElement as HTMLElement;
    expect(preview.contains(focused)).toBe(true);
    expect(focused.textContent).toBe('Close');
    fireEvent.click(focused);
    await flush();
    expect(screen.queryByTestId('print-preview')).toBeNull();
    expect(document.activeElement).toBe(customerBox());
  });
});

describe('a print request left by another page', () => {
  it('draws the paper only once the customer list is in', async () => {
    let customersIn: (list: unknown) => void = () => {};
    const customersRead = new Promise((resolve) => (customersIn = resolve));
    const invoke = installFakeBridge({
      get_items: [],
      get_salesmen: [],
      get_stores: [],
      get_customers: () => customersRead,
      get_system_settings: {},
      get_recent_invoices: [],
      get_invoice_details: {
        invoice: {
          id: 9,
          invoice_number: 'SOB-9',
          customer_name: 'Green Leaf Pharmacy',
          created_at: '2026-05-14 04:30:15',
          total_amount: 100,
          net_amount: 100,
          paid_amount: 100,
          discount_amount: 0,
          is_filer: 1,
        },
        items: [],
      },
    });
    setPendingPrintPreview({ invoiceNumber: 'SOB-9', invoiceId: 9 });
    window.history.replaceState(null, '', '/invoices?tab=search&search=SOB-9');
    render(
      <Harness>
        <InvoicesPage />
      </Harness>,
    );
    await waitFor(() => expect(callsOf(invoke, 'get_invoice_details')).toContainEqual({ invoiceQuery: 'SOB-9' }));
    await flush();
    expect(document.querySelector('[data-layout]')).toBeNull();
    customersIn(CUSTOMERS);
    await waitFor(() => expect(document.querySelector('[data-layout]')).not.toBeNull());
    const paper = document.querySelector('[data-layout]')!.textContent;
    // The customer's record, which only the list holds: the memo stored no identity of its own.
    expect(paper).toContain('C-001');
    expect(paper).toMatch(/Expiry:\s*2030-01-01/);
  });
});

describe('the pickers pick what was typed', () => {
  it('"2" and Enter in the customer picker picks the customer coded 2, not one whose phone holds a 2', async () => {
    const invoke = installPage([
      { id: 1, code: '1', name: 'Alpha Traders', phone: '042-222-111', is_filer: 1 },
      { id: 2, code: '2', name: 'Beta Chemists', is_filer: 1 },
    ]);
    await openPage('Alpha Traders');
    pickCustomer('2');
    await flush();
    expect(customerBox().textContent).toContain('Beta Chemists');
    expect(await post(invoke)).toMatchObject({ customerCode: '2', customerName: 'Beta Chemists' });
  });

  it('a picked product shows its own name, not that of the product whose SKU is its id', async () => {
    const invoke = installPage(CUSTOMERS, [
      { ...ITEM, id: 1, name: 'Alpha Syrup', sku: '2' },
      { ...ITEM, id: 2, name: 'Beta Tabs', sku: 'BT' },
    ]);
    await openPage();
    const product = screen.getByRole('combobox', { name: 'Product' });
    fireEvent.click(product);
    const search = screen.getByPlaceholderText(/Type to search/);
    fireEvent.change(search, { target: { value: 'Beta' } });
    fireEvent.keyDown(search, { key: 'Enter' });
    await flush();
    expect(product.textContent).toContain('Beta Tabs');
    expect(product.textContent).not.toContain('Alpha Syrup');
    const sent = await post(invoke);
    expect((sent.items as { item_id: number }[]).map((l) => l.item_id)).toEqual([2]);
  });

  // A code or SKU typed whole, in either case and with blanks around it, comes first; without one the
  // matches keep their own order.
  const numbered = [
    { id: 1, code: '1', name: 'Numeric One', phone: '0300-2222', is_filer: 1 },
    { id: 2, code: 'C-70', name: 'Seventy Stores', is_filer: 1 },
    { id: 3, code: '2', name: 'Numeric Two', is_filer: 1 },
    { id: 4, code: 'C-7', name: 'Seven Stores', is_filer: 1 },
  ];
  const skus = [
    { ...ITEM, id: 1, name: 'Aamox 20mg', sku: 'AMX-20' },
    { ...ITEM, id: 2, name: 'Twenty Plus', sku: '20' },
    { ...ITEM, id: 3, name: 'Panadol', sku: 'PAN-1' },
    { ...ITEM, id: 4, name: 'Sinopan', sku: 'SNP-2' },
  ];
  it.each([
    ['2', 'Search [F3]', 'Search customers', { customerCode: '2', customerName: 'Numeric Two' }],
    [' c-7 ', 'Search [F3]', 'Search customers', { customerCode: 'C-7', customerName: 'Seven Stores' }],
    ['stores', 'Search [F3]', 'Search customers', { customerCode: 'C-70', customerName: 'Seventy Stores' }],
    ['20', 'Catalog Lookup', 'Search catalog', { items: [expect.objectContaining({ item_id: 2 })] }],
    ['amx-20', 'Catalog Lookup', 'Search catalog', { items: [expect.objectContaining({ item_id: 1 })] }],
    ['pan', 'Catalog Lookup', 'Search catalog', { items: [expect.objectContaining({ item_id: 3 })] }],
  ])('%j and Enter in "%s" (%s) sells as %o', async (typed, button, box, sold) => {
    const invoke = installPage(numbered, skus);
    await openPage('Numeric One');
    fireEvent.click(screen.getByRole('button', { name: button }));
    fireEvent.change(screen.getByRole('textbox', { name: box }), { target: { value: typed } });
    await flush();
    fireEvent.keyDown(screen.getByRole('textbox', { name: box }), { key: 'Enter' });
    await waitFor(() => expect(screen.queryByRole('textbox', { name: box })).toBeNull());
    expect(await post(invoke)).toMatchObject(sold);
  });

  // Typed fast (a scanner, a busy machine), the text and Enter come before the list on view has caught
  // up with the text: the list still shows the matches of the text before it. Enter picks a match of
  // the text in the box, and a click on a row that is no match of it picks nothing.
  it.each([
    ['numeric', '2', 'Search [F3]', 'Search customers', { customerCode: '2', customerName: 'Numeric Two' }],
    ['pan', '20', 'Catalog Lookup', 'Search catalog', { items: [expect.objectContaining({ item_id: 2 })] }],
  ])('%j, then %j and Enter at once in "%s" (%s) sells as %o', async (first, typed, button, box, sold) => {
    const invoke = installPage(numbered, skus);
    await openPage('Numeric One');
    fireEvent.click(screen.getByRole('button', { name: button }));
    const search = screen.getByRole('textbox', { name: box });
    fireEvent.change(search, { target: { value: first } });
    await flush();
    act(() => {
      fireEvent.change(search, { target: { value: typed } });
      fireEvent.keyDown(search, { key: 'Enter' });
    });
    await waitFor(() => expect(screen.queryByRole('textbox', { name: box })).toBeNull());
    expect(await post(invoke)).toMatchObject(sold);
  });

  // "store" and "stores" match the same two customers: the highlight an arrow gave stays on its row
  // whether the list on view catches up with "stores" after the arrow or only after Enter.
  it.each([
    ['the list catches up after Down', false],
    ['Enter comes before the list catches up', true],
  ])('"store", Down, "stores" and Enter pick the second of the same matches: %s', async (_when, downFirst) => {
    const invoke = installPage(numbered, skus);
    await openPage('Numeric One');
    fireEvent.click(screen.getByRole('button', { name: 'Search [F3]' }));
    const search = screen.getByRole('textbox', { name: 'Search customers' });
    fireEvent.change(search, { target: { value: 'store' } });
    await flush();
    if (downFirst) {
      fireEvent.keyDown(search, { key: 'ArrowDown' });
      await flush();
      act(() => {
        fireEvent.change(search, { target: { value: 'stores' } });
        fireEvent.keyDown(search, { key: 'Enter' });
      });
    } else {
      act(() => {
        fireEvent.change(search, { target: { value: 'stores' } });
        fireEvent.keyDown(search, { key: 'ArrowDown' });
      });
      await flush();
      fireEvent.keyDown(search, { key: 'Enter' });
    }
    await waitFor(() => expect(screen.queryByRole('textbox', { name: 'Search customers' })).toBeNull());
    expect(await post(invoke)).toMatchObject({ customerCode: 'C-7', customerName: 'Seven Stores' });
  });

  it("a click on a row of the last text's matches, still on view, picks nothing; one of the text typed picks it", async () => {
    const invoke = installPage(numbered, skus);
    await openPage('Numeric One');
    fireEvent.click(screen.getByRole('button', { name: 'Search [F3]' }));
    const search = screen.getByRole('textbox', { name: 'Search customers' });
    fireEvent.change(search, { target: { value: 'numeric' } });
    await flush();
    const row = (id: number) => document.querySelector(`tr[data-customer-id="${id}"] td`)!;
    act(() => {
      fireEvent.change(search, { target: { value: 'seven' } });
      fireEvent.click(row(3));
    });
    await flush();
    expect(screen.getByRole('textbox', { name: 'Search customers' })).toBeTruthy();
    fireEvent.click(row(4));
    await waitFor(() => expect(screen.queryByRole('textbox', { name: 'Search customers' })).toBeNull());
    expect(await post(invoke)).toMatchObject({ customerCode: 'C-7', customerName: 'Seven Stores' });
  });
});

describe('a number field reads the text as typed', () => {
  /** Types `text` one key at a time (one change event per key); after each key the field holds what was typed. */
  function typeKeys(label: string, text: string) {
    const field = screen.getByLabelText(label, { selector: 'input' }) as HTMLInputElement;
    fireEvent.change(field, { target: { value: '' } });
    for (let n = 1; n <= text.length; n++) {
      fireEvent.change(field, { target: { value: text.slice(0, n) } });
      expect([label, field.value]).toEqual([label, text.slice(0, n)]);
    }
    return field;
  }

  const NOT_A_NUMBER = 'Not a number (e.g. 1,250.50)';
  // [field, typed, method, what the sale is sent with, or what the field says when the text is refused]
  it.each<[string, string, string, object | string]>([
    ['Price', '727.25', 'CASH', { items: [expect.objectContaining({ unit_price: 727.25, total_price: 727.25 })] }],
    ['Price', '1,250.00', 'CASH', { items: [expect.objectContaining({ unit_price: 1250 })] }],
    ['Price', '727,25', 'CASH', NOT_A_NUMBER],
    ['Price', '1.2.3', 'CASH', NOT_A_NUMBER],
    ['D1 %', '2.5', 'CASH', { items: [expect.objectContaining({ disc1_rate: 2.5, total_price: 97.5 })] }],
    ['D2 %', '12a', 'CASH', NOT_A_NUMBER],
    ['Qty', '1,200', 'CASH', { items: [expect.objectContaining({ quantity: 1200 })] }],
    ['Qty', '2.5', 'CASH', 'Whole number only'],
    ['Bonus', '1.5', 'CASH', 'Whole number only'],
    ['GST / Sales Tax (%)', '17.5', 'CASH', { taxAmount: 17.5 }],
    ['GST / Sales Tax (%)', '17,5', 'CASH', NOT_A_NUMBER],
    ['Special Discount', '12.5', 'CASH', { discountAmount: 12.5 }],
    ['Special Discount', '12,5', 'CASH', NOT_A_NUMBER],
    ['Cash Received Amount', '1,000.50', 'SPLIT', { paymentMethod: 'SPLIT', paidAmount: 1000.5 }],
    ['Cash Received Amount', '1000,50', 'SPLIT', NOT_A_NUMBER],
  ])('%s typed as %j (%s)', async (label, typed, method, outcome) => {
    const invoke = installPage();
    await openPage();
    fireEvent.change(screen.getByLabelText('Settlement Method'), { target: { value: method } });
    await flush();
    const field = typeKeys(label, typed);
    await flush();
    fireEvent.click(screen.getByText('Add Line'));
    await flush();
    fireEvent.click(screen.getByText('Post & Issue Cash Memo [F5]'));
    await flush();
    const note = field.parentElement?.querySelector('[data-testid="number-refusal"]')?.textContent ?? null;
    if (typeof outcome === 'string') {
      // The text stays as typed with the refusal beside it, and nothing is sent.
      expect(field.value).toBe(typed);
      expect(note).toBe(outcome);
      expect(callsOf(invoke, 'create_invoice_atomic')).toEqual([]);
      return;
    }
    expect(note).toBeNull();
    await waitFor(() => expect(callsOf(invoke, 'create_invoice_atomic')).toHaveLength(1));
    expect(callsOf(invoke, 'create_invoice_atomic')[0]).toMatchObject(outcome);
  });

  it('a price typed over the one the page filled in stays; picking another product fills in its own', async () => {
    const other = { id: 8, name: 'Brufen', sku: 'BRU-1', unit: 'PCS', trade_price: 55.5, total_stock: 9 };
    installPage(CUSTOMERS, [ITEM, other]);
    await openPage();
    const price = screen.getByLabelText('Price', { selector: 'input' }) as HTMLInputElement;
    expect(price.value).toBe('100');
    typeKeys('Price', '1,250.');
    await flush();
    expect(price.value).toBe('1,250.');
    fireEvent.click(screen.getByRole('combobox', { name: 'Product' }));
    const search = screen.getByPlaceholderText(/Type to search/);
    fireEvent.change(search, { target: { value: 'Brufen' } });
    fireEvent.keyDown(search, { key: 'Enter' });
    await flush();
    expect(price.value).toBe('55.5');
  });
});
