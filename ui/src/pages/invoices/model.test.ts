import { describe, expect, it } from 'vitest';
import {
  NOT_SET,
  altT,
  autoTax,
  customerIdentity,
  dateParts,
  documentAfterSave,
  documentFromDetails,
  dueOf,
  GST_ONLY,
  invoiceFileName,
  drawnBatches,
  catalogFilter,
  filterMemos,
  indexMemos,
  NO_MEMOS,
  type PostingFilter,
  loadMemoWindows,
  MEMO_FIRST_WINDOW,
  MEMO_WINDOW,
  MEMO_SHOW_ROWS,
  type MemoWindow,
  ledgerSummary,
  lineTotal,
  partyCustomer,
  refusedForPartyOrStock,
  localStamp,
  memoDue,
  memoFigures,
  paidFor,
  paperFigures,
  saleArgs,
  storeExpired,
  type Customer,
  type Invoice,
  type InvoiceItemRow,
  type Item,
  type MemoLine,
  type MemoLists,
} from './model';
import { warrantyText } from './PrintPreview';

const customer = (over: Partial<Customer> = {}): Customer => ({
  id: 1,
  code: '26-05-0001',
  name: 'Green Leaf',
  phone: null,
  address: null,
  is_suspicious: 0,
  suspicious_reason: null,
  credit_limit: 50000,
  drug_license: null,
  license_expiry: null,
  ntn_strn: null,
  town: null,
  route: null,
  cnic: null,
  ntc_no: null,
  is_filer: null,
  ...over,
});

const invoice = (over: Partial<Invoice>): Invoice =>
  ({
    id: 1,
    invoice_number: 'SOB-1',
    customer_name: 'Green Leaf',
    net_amount: 100,
    paid_amount: 0,
    payment_method: 'CASH',
    is_posted: 1,
    created_at: '2026-05-14 04:30:15',
    ...over,
  }) as Invoice;

/** The master lists of a reprint: the customers given, no items, salesmen or stores. */
const lists = (customers: Customer[] = []): MemoLists => ({ customers, items: [], salesmen: [], stores: [] });

const memoLine = (over: Partial<MemoLine>): MemoLine => ({
  item_id: 1,
  item_name: 'Amoxil',
  sku: 'AMX',
  quantity: 1,
  bonus_quantity: 0,
  packing: 'box',
  batch_number: 'CHOSEN-IN-ADDER',
  expiry_date: '2027-12-31',
  unit_price: 10,
  disc1_rate: 0,
  disc2_rate: 0,
  total_price: 10,
  vendor_name: '',
  ...over,
});

const row = (over: Partial<InvoiceItemRow>): InvoiceItemRow => ({
  id: 1,
  item_id: 1,
  item_name: 'Amoxil',
  sku: 'AMX',
  batch_id: 1,
  batch_number: 'A',
  expiry_date: '2027-01-31',
  quantity: 1,
  bonus_quantity: 0,
  unit_price: 10,
  disc1_rate: 0,
  disc2_rate: 0,
  total_price: 10,
  ...over,
});

describe('memo figures and tax presets', () => {
  it('taxes a filer and a non-filer by the automatic rates; Alt+T zeroes and restores', () => {
    const lines = [{ total_price: 1000 }];
    const filer = memoFigures(lines, autoTax(true), 0);
    expect([filer.gst, filer.advance, filer.further, filer.net]).toEqual([180, 5, 0, 1185]);
    const nonFiler = memoFigures(lines, autoTax(false), 0);
    expect(nonFiler.net).toBe(1235);
    const zeroed = altT(autoTax(true), true);
    expect(zeroed.mode).toBe('EXEMPT');
    expect(memoFigures(lines, zeroed, 0).net).toBe(1000);
    expect(altT(zeroed, true)).toEqual(autoTax(true));
    expect(memoFigures(lines, zeroed, 5000).net).toBe(0);
  });

  it.each([
    // subtotal 10 with 18% GST, 3% further and 2.5% advance: summing the taxes first gives 12.35
    { lines: [10], rates: autoTax(false), discount: 0, net: 12.350000000000001 },
    { lines: [10], rates: autoTax(true), discount: 0, net: 11.850000000000001 },
    { lines: [0.1, 0.2], rates: GST_ONLY, discount: 0.05, net: 0.30400000000000005 },
    { lines: [100], rates: autoTax(true), discount: 500, net: 0 },
  ])('adds the net in the host order: $lines with $rates.gst/$rates.further/$rates.advance less $discount', (c) => {
    const f = memoFigures(
      c.lines.map((total_price) => ({ total_price })),
      c.rates,
      c.discount,
    );
    expect(f.net).toBe(c.net);
    // The host: subtotal + tax, then + further, then + advance, then − discount, floored at 0.
    const host = f.subtotal + f.gst + f.further + f.advance - c.discount;
    expect(f.net).toBe(host > 0 ? host : 0);
  });

  it.each([
    { net: 12.350000000000001, paid: 12.35, due: 0 },
    { net: 100, paid: 99.9951, due: 0 },
    { net: 100, paid: 99.99, due: 100 - 99.99 },
    { net: 12.350000000000001, paid: 12.345, due: 12.350000000000001 - 12.345 },
    { net: 10, paid: 15, due: 0 },
  ])('a due below half a paisa is none: net $net paid $paid', ({ net, paid, due }) => {
    expect(dueOf(net, paid)).toBe(due);
  });

  it('a cash sale sends as paid the very net the host computes, so nothing is left due', () => {
    const args = saleArgs({
      customerName: 'Green Leaf',
      customerCode: '',
      salesmanId: 1,
      storeId: 1,
      lines: [memoLine({ total_price: 10 })],
      rates: autoTax(false),
      discount: 0,
      method: 'CASH',
      paid: 0,
      identity: { cnic: '', ntn: '', ntc: '', dsl: '', filer: false },
      dummy: false,
    });
    const hostNet = 10 + args.taxAmount! + args.furtherTaxAmount! + args.advanceTaxAmount! - args.discountAmount!;
    expect(args.paidAmount).toBe(hostNet);
  });

  it('discounts cascade and the paid amount follows the method', () => {
    expect(lineTotal(10, 50, 10, 5)).toBe(427.5);
    expect(lineTotal(1, 10, 150, 0)).toBe(0);
    expect(paidFor('CASH', 1185, 0)).toBe(1185);
    expect(paidFor('CHEQUE', 900, 1185)).toBe(1185);
    expect(paidFor('CREDIT', 1185, 1185)).toBe(0);
    expect(paidFor('CHEQUE', 1185, 0)).toBe(0);
  });

  it('a customer without the filer flag is a filer exactly when it has an NTN', () => {
    expect(customerIdentity(customer({ ntn_strn: 'NTN-1' })).filer).toBe(true);
    expect(customerIdentity(customer()).filer).toBe(false);
    expect(customerIdentity(customer({ is_filer: 0, ntn_strn: 'NTN-1' })).filer).toBe(false);
  });

  it('a store without an expiry, or one before the local today, is expired', () => {
    const store = {
      id: 1,
      name: 'Main',
      location: '',
      store_type: 'sales',
      drug_license: 'D',
      license_expiry: '2026-05-14',
    };
    expect(storeExpired(store, '2026-05-14')).toBe(false);
    expect(storeExpired({ ...store, license_expiry: '2026-05-13' }, '2026-05-14')).toBe(true);
    expect(storeExpired({ ...store, license_expiry: null }, '2026-05-14')).toBe(true);
  });

  it('sends the GST alone as the tax amount, the net as the paid amount of a cash sale, and empty identities as null', () => {
    const args = saleArgs({
      customerName: 'Green Leaf',
      customerCode: '',
      salesmanId: 2,
      storeId: 3,
      lines: [memoLine({ total_price: 1000, quantity: 10, unit_price: 100 })],
      rates: autoTax(false),
      discount: 0,
      method: 'CASH',
      paid: 0,
      identity: { cnic: '', ntn: ' ', ntc: 'NTC-1', dsl: 'DL-1', filer: false },
      dummy: false,
    });
    expect(args).toMatchObject({
      taxAmount: 180,
      furtherTaxAmount: 30,
      advanceTaxAmount: 25,
      paidAmount: 1235,
      customerCnic: null,
      customerNtn: null,
      customerNtc: 'NTC-1',
      isFiler: 0,
      isDummy: 0,
      bookerId: null,
      userId: 1,
    });
    expect((args.items as unknown[])[0]).toEqual({
      item_id: 1,
      quantity: 10,
      bonus_quantity: 0,
      unit_price: 100,
      disc1_rate: 0,
      disc2_rate: 0,
      total_price: 1000,
    });
  });
});

describe("a memo paper's money", () => {
  const stored = (subtotal: number, gst: number, further: number, advance: number, discount: number, net?: number) => {
    let sum = subtotal + gst;
    sum += further;
    sum += advance;
    sum -= discount;
    return documentAfterSave({
      reply: invoice({
        total_amount: subtotal,
        tax_amount: gst,
        further_tax_amount: further,
        advance_tax_amount: advance,
        discount_amount: discount,
        net_amount: net ?? Math.max(0, sum),
      }),
      lines: [],
      figures: { subtotal, gst, further, advance, taxes: gst + further + advance, net: sum },
      customer: undefined,
      customerName: 'Green Leaf',
      identity: { cnic: '', ntn: '', ntc: '', dsl: '', filer: false },
      salesman: undefined,
      store: undefined,
      method: 'CREDIT',
      paid: 0,
      discount,
      settings: {},
      rows: null,
    });
  };
  const nonFiler = (subtotal: number, discount = 0) =>
    stored(subtotal, (subtotal * 18) / 100, (subtotal * 3) / 100, (subtotal * 2.5) / 100, discount);

  it.each([
    ['241 for a non-filer', nonFiler(241), [241, 0, 0, 0, 56.63, 6.03, 297.63]],
    // Rounded alone the taxes are 2.41: the net leaves them 2.40.
    ['10.2375 for a non-filer', nonFiler(10.2375), [10.24, 0, 0, 0, 2.4, 0.26, 12.64]],
    // The discount's halves add up to it, the odd paisa in the first.
    ['100 less 0.05 for a non-filer', nonFiler(100, 0.05), [100, 0.05, 0.03, 0.02, 23.5, 2.5, 123.45]],
    // A net held at 0 under a larger discount, and a net another tool stored: the taxes as stored.
    ['10 with 1.80 GST less 50', stored(10, 1.8, 0, 0, 50), [10, 50, 25, 25, 1.8, 0, 0]],
    ['10 with 1.80 GST stored with a net of 20', stored(10, 1.8, 0, 0, 0, 20), [10, 0, 0, 0, 1.8, 0, 20]],
  ])('%s prints gross, less, Disc1, Disc2, Sales Tax, A/Tax and net as %j', (_case, doc, figures) => {
    const f = paperFigures(doc);
    expect([f.subtotal, f.discount, f.disc1, f.disc2, f.tax, f.advance, f.net]).toEqual(figures);
  });
});

describe('print documents', () => {
  it('prints the batches the sale drew, not the one shown in the adder', () => {
    const lines = [memoLine({ quantity: 10, bonus_quantity: 2 }), memoLine({ quantity: 3 })];
    const rows = [
      row({ batch_number: 'A', expiry_date: '2026-06-30', quantity: 5, bonus_quantity: 2 }),
      row({ batch_number: 'B', expiry_date: '2026-09-30', quantity: 7 }),
      row({ batch_number: 'B', expiry_date: '2026-09-30', quantity: 3 }),
    ];
    expect(drawnBatches(lines, rows)).toEqual([
      { batch_number: 'A, B', expiry_date: '2026-06-30, 2026-09-30' },
      { batch_number: 'B', expiry_date: '2026-09-30' },
    ]);
    expect(drawnBatches([memoLine({ quantity: 2 })], [row({ batch_id: null, quantity: 2 })])).toEqual([
      { batch_number: NOT_SET, expiry_date: NOT_SET },
    ]);
  });

  it('never invents a licence, expiry or tax number', () => {
    const doc = documentAfterSave({
      reply: invoice({
        invoice_number: 'SOB-260514093015',
        payment_method: 'CREDIT',
        total_amount: 10,
        tax_amount: 1.8,
        further_tax_amount: 0,
        advance_tax_amount: 0.05,
        discount_amount: 0,
        net_amount: 11.850000000000001,
        paid_amount: 0,
        due_balance: 11.850000000000001,
      }),
      lines: [memoLine({})],
      figures: memoFigures([{ total_price: 10 }], autoTax(true), 0),
      customer: customer({ route: 'R-9' }),
      customerName: 'Green Leaf',
      identity: { cnic: '', ntn: '', ntc: '', dsl: '', filer: true },
      salesman: { id: 1, name: 'Asif', phone: null },
      store: undefined,
      method: 'CREDIT',
      paid: 0,
      discount: 0,
      settings: {},
      rows: null,
    });
    expect(doc.customer_license).toBe(NOT_SET);
    expect(doc.customer_license_exp).toBe(NOT_SET);
    expect(doc.customer_ntn).toBe(NOT_SET);
    expect(doc.items[0].batch_number).toBe(NOT_SET);
    expect(doc.booker_name).toBe('R-9');
    expect(doc.store_name).toBe('Main Sales Warehouse');
    expect(doc.due_balance).toBeCloseTo(11.85);
  });

  it("prints the host's stored figures after a save, not the page's own", () => {
    const stored = {
      total_amount: 10,
      tax_amount: 1.8,
      further_tax_amount: 0.3,
      advance_tax_amount: 0.25,
      discount_amount: 0,
      net_amount: 12.350000000000001,
      paid_amount: 12.35,
      due_balance: 0,
    };
    const doc = documentAfterSave({
      reply: invoice({ payment_method: 'SPLIT', ...stored }),
      lines: [memoLine({})],
      figures: { subtotal: 10, gst: 1.8, further: 0.3, advance: 0.25, taxes: 2.35, net: 12.35 },
      customer: undefined,
      customerName: 'Green Leaf',
      identity: { cnic: '', ntn: '', ntc: '', dsl: '', filer: false },
      salesman: undefined,
      store: undefined,
      method: 'SPLIT',
      paid: 12.35,
      discount: 0,
      settings: {},
      rows: null,
    });
    expect([doc.subtotal, doc.net_amount, doc.paid_amount, doc.due_balance, doc.payment_method]).toEqual([
      10,
      12.350000000000001,
      12.35,
      0,
      'SPLIT',
    ]);
    expect(doc.tax_amount).toBe(1.8 + 0.3 + 0.25);
  });

  it.each([
    ['SOB-1', 'City  Pharmacy\t', 'Invoice_SOB-1_City_Pharmacy.html'],
    ['SOB-1', 'x/important', 'Invoice_SOB-1_ximportant.html'],
    ['SOB-1', '..\\..\\boot', 'Invoice_SOB-1_boot.html'],
    ['SOB-1', '../', 'Invoice_SOB-1_Client.html'],
    ['SOB-1', '   ', 'Invoice_SOB-1_Client.html'],
    ['', 'Green Leaf', 'Invoice_Doc_Green_Leaf.html'],
    ['../../x', 'A', 'Invoice_x_A.html'],
  ])('the saved invoice of %s for %j is named %s', (number, customer, name) => {
    expect(invoiceFileName(number, customer)).toBe(name);
  });

  it('a stored line shows its charged units and its bonus apart', () => {
    const doc = documentFromDetails(
      {
        invoice: invoice({ total_amount: 450, tax_amount: 0, discount_amount: 0 } as Partial<Invoice>),
        items: [row({ quantity: 5, bonus_quantity: 2 }), row({ quantity: 7 })],
      },
      lists(),
      { company_name: 'Acme' },
    );
    expect(doc.items.map((l) => [l.quantity, l.bonus_quantity])).toEqual([
      [3, 2],
      [7, 0],
    ]);
    expect(doc.customer_code).toBe(''); // no customer of the name: no code is made up
    expect(doc.items[0].vendor_name).toBe('Acme');
    // 3 charged + 6 bonus over batches of 5 and 20: each row holds the free units of its own batch.
    const split = documentFromDetails(
      {
        invoice: invoice({ total_amount: 30, tax_amount: 0, discount_amount: 0 } as Partial<Invoice>),
        items: [row({ quantity: 5, bonus_quantity: 5 }), row({ quantity: 4, bonus_quantity: 1 })],
      },
      lists(),
      { company_name: 'Acme' },
    );
    expect(split.items.map((l) => [l.quantity, l.bonus_quantity])).toEqual([
      [0, 5],
      [3, 1],
    ]);
  });

  it('shows the stored UTC time in local time, and nothing invented for an unreadable date', () => {
    const utc = '2026-05-14 04:30:15';
    const local = new Date(Date.UTC(2026, 4, 14, 4, 30, 15));
    const p = (n: number) => String(n).padStart(2, '0');
    expect(dateParts(utc)).toEqual({
      date: `${p(local.getDate())}/${p(local.getMonth() + 1)}/${local.getFullYear()}`,
      day: ['Sunday', 'Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday'][local.getDay()],
      time: `${p(local.getHours())}:${p(local.getMinutes())}`,
    });
    expect(localStamp(utc)).toBe(
      `${local.getFullYear()}-${p(local.getMonth() + 1)}-${p(local.getDate())} ${p(local.getHours())}:${p(local.getMinutes())}:15`,
    );
    expect(dateParts('someday')).toEqual({ date: 'someday', day: NOT_SET, time: NOT_SET });
  });

  it('the warranty names the defaults when the company is not set up and skips picture data', () => {
    expect(warrantyText({})).toContain(
      'I Authorized Signatory , being a person resident in Pakistan carrying on Business at Pakistan , under the name of Distribution Agency',
    );
    expect(warrantyText({ company_name: 'Acme', proprietor_name: 'data:image/png;base64,xx' })).toContain(
      'I Acme , being',
    );
    expect(warrantyText({ company_name: 'Acme' })).toContain('Business at Acme, Pakistan ,');
    // A wizard finished without a proprietor leaves its marker as the signature: no one's name.
    expect(warrantyText({ company_name: 'Acme', owner_signature: 'SIG_VERIFIED_ON_SETUP' })).toContain(
      'I Acme , being',
    );
    expect(warrantyText({ company_name: 'Acme', owner_signature: 'Hamid Ali' })).toContain('I Hamid Ali , being');
  });
});

// Two customers of one name (only the code is unique), and customers of names of their own.
const NAMESAKES: Customer[] = [
  customer({ id: 1, code: 'OC-1', name: 'Other Chemist' }),
  customer({
    id: 2,
    code: 'CUST-001',
    name: 'Green Leaf Pharmacy',
    address: 'Mall Rd',
    town: 'Lahore',
    is_filer: 0,
    ntn_strn: 'NTN-1234567-8',
    ntc_no: 'NTC-1',
    cnic: '35202-1234567-1',
    drug_license: 'DL-GREEN-01',
    license_expiry: '2028-01-01',
    credit_limit: 5000,
  }),
  customer({
    id: 3,
    code: 'GL-9',
    name: 'Green Leaf Pharmacy',
    address: 'Saddar',
    town: 'Karachi',
    is_filer: 1,
    cnic: '99999-9999999-9',
    drug_license: 'DL-GL-KHI-99',
    license_expiry: '2030-12-31',
    credit_limit: 900000,
  }),
  customer({
    id: 4,
    code: 'CP-1',
    name: 'City Pharmacy',
    town: 'Multan',
    ntn_strn: 'NTN-CP',
    license_expiry: '2029-06-30',
  }),
  customer({ id: 5, code: 'GA-1', name: 'Gr\u00fcn Apotheke' }),
];

describe('which customer a party is', () => {
  it.each([
    ['GL-9', 'Green Leaf Pharmacy', 'GL-9'],
    ['CUST-001', 'Other Chemist', 'CUST-001'], // the code decides, whatever the name
    ['NO-SUCH', 'City Pharmacy', undefined], // a known code finds its customer or none
    ['', 'Green Leaf Pharmacy', undefined], // a name two customers carry identifies neither
    ['', '  city PHARMACY\u00a0', 'CP-1'], // names compare as the ledger's: blanks around, ASCII case
    ['', 'gr\u00fcn APOTHEKE', 'GA-1'],
    ['', 'GR\u00dcN APOTHEKE', undefined], // only ASCII letters fold
    ['', 'City', undefined],
    ['', '   ', undefined],
  ])('code %j and name %j are customer %s', (code, name, expected) => {
    expect(partyCustomer(NAMESAKES, code, name)?.code).toBe(expected);
  });

  const memoOf = (over: Partial<Invoice>) =>
    invoice({
      customer_name: 'Green Leaf Pharmacy',
      customer_dsl: null,
      customer_cnic: null,
      customer_ntn: null,
      customer_ntc: null,
      total_amount: 100,
      tax_amount: 0,
      discount_amount: 0,
      ...over,
    } as Partial<Invoice>);
  const NONE = ['', '', '', NOT_SET];
  const WITHOUT_GL9 = NAMESAKES.filter((c) => c.code !== 'GL-9');
  // The reprint's record (code, address, town, licence expiry) is the customer's the memo identifies;
  // its identity (licence, CNIC, NTN, NTC) is the memo's own, an empty one staying empty.
  it.each([
    [
      "GL-9's memo, by its licence",
      memoOf({ customer_dsl: 'DL-GL-KHI-99', customer_cnic: '99999-9999999-9' }),
      ['GL-9', 'Saddar', 'Karachi', '2030-12-31'],
      ['DL-GL-KHI-99', '99999-9999999-9', NOT_SET, NOT_SET],
    ],
    [
      "CUST-001's memo, by its CNIC alone",
      memoOf({ customer_cnic: '35202-1234567-1' }),
      ['CUST-001', 'Mall Rd', 'Lahore', '2028-01-01'],
      [NOT_SET, '35202-1234567-1', NOT_SET, NOT_SET],
    ],
    [
      "one namesake's licence beside the other's CNIC",
      memoOf({ customer_dsl: 'DL-GREEN-01', customer_cnic: '99999-9999999-9' }),
      NONE,
      ['DL-GREEN-01', '99999-9999999-9', NOT_SET, NOT_SET],
    ],
    ["neither namesake's licence or CNIC", memoOf({ customer_dsl: 'DL-X' }), NONE, ['DL-X', NOT_SET, NOT_SET, NOT_SET]],
    [
      'the one customer of the name, in another case',
      memoOf({ customer_name: 'CITY pharmacy', customer_ntn: '' }),
      ['CP-1', '', 'Multan', '2029-06-30'],
      [NOT_SET, NOT_SET, NOT_SET, NOT_SET],
    ],
    [
      'a walk-in name',
      memoOf({ customer_name: 'Cash Buyer', customer_ntn: 'NTN-9' }),
      NONE,
      [NOT_SET, NOT_SET, 'NTN-9', NOT_SET],
    ],
    // GL-9 deleted: CUST-001 is left alone with the name, and is only its own memos' party.
    [
      "deleted GL-9's memo, by its licence",
      memoOf({ customer_dsl: 'DL-GL-KHI-99', customer_cnic: '99999-9999999-9' }),
      NONE,
      ['DL-GL-KHI-99', '99999-9999999-9', NOT_SET, NOT_SET],
      WITHOUT_GL9,
    ],
    [
      "CUST-001's memo after GL-9 was deleted, by its CNIC alone",
      memoOf({ customer_cnic: '35202-1234567-1' }),
      ['CUST-001', 'Mall Rd', 'Lahore', '2028-01-01'],
      [NOT_SET, '35202-1234567-1', NOT_SET, NOT_SET],
      WITHOUT_GL9,
    ],
    [
      'a memo that stored neither licence nor CNIC, after GL-9 was deleted',
      memoOf({}),
      ['CUST-001', 'Mall Rd', 'Lahore', '2028-01-01'],
      [NOT_SET, NOT_SET, NOT_SET, NOT_SET],
      WITHOUT_GL9,
    ],
  ])('the reprint of %s', (_case, memo, record, identity, customers = NAMESAKES) => {
    const doc = documentFromDetails({ invoice: memo, items: [] }, lists(customers), {});
    expect([doc.customer_code, doc.customer_address, doc.customer_city, doc.customer_license_exp]).toEqual(record);
    expect(doc.town_name).toBe(record[2]);
    expect([doc.customer_license, doc.customer_cnic, doc.customer_ntn, doc.customer_ntc]).toEqual(identity);
    expect(doc.customer_dsl).toBe(identity[0]);
  });

  // A sale refused for its party or its stock has the page read its customers and items again.
  it.each([
    ['INVALID_CUSTOMER: No customer has the code "DEL-1". Choose the customer again; nothing was saved.', true],
    [
      'INVALID_CUSTOMER: The customer with the code "2" is "Al-Noor Medicos", not "Numeric Two Pharmacy". Choose the customer again; nothing was saved.',
      true,
    ],
    ['INSUFFICIENT STOCK: Item ID 7 lacks 1 requested units in Store ID 1.', true],
    [
      'INVALID_ITEM: The product of line 1 (item #7) is no longer on file. Choose the product again; nothing was saved.',
      true,
    ],
    ['INVALID_SALESMAN: The salesman #3 is not on file. Choose the salesman again; nothing was saved.', false],
    ['Credit limit exceeded for Green Leaf Pharmacy.', false],
  ])('%s is a refusal for the party or stock: %s', (failure, reread) => {
    expect(refusedForPartyOrStock(failure)).toBe(reread);
  });
});

describe('catalogue dialog', () => {
  const item = (id: number, name: string, sku: string, generic: string | null, company: string | null): Item => ({
    id,
    name,
    sku,
    unit: 'Box',
    base_price: 10,
    total_stock: 5,
    generic_name: generic,
    strength: null,
    trade_price: null,
    retail_price: null,
    company_name: company,
  });
  const items = [
    item(1, 'Amoxil 250mg', 'AMX-250', 'Amoxicillin', 'GSK'),
    item(2, 'Panadol', 'PAN-500', null, null),
    item(3, 'Augmentin', 'AUG-1', 'Amoxicillin + Clavulanate', 'GSK Pakistan'),
  ];

  it('finds every item whose name, SKU, generic name or company holds the text, case ignored', () => {
    const ids = (q: string) => catalogFilter(items, q).map((i) => i.id);
    expect(ids('  AMOXI ')).toEqual([1, 3]);
    expect(ids('pan-5')).toEqual([2]);
    expect(ids('gsk pak')).toEqual([3]);
    expect(ids('null')).toEqual([]); // a missing field is no text
    expect(catalogFilter(items, '')).toBe(items);
    // Text running from one field into the next matches nothing.
    expect(ids('250mgamx')).toEqual([]);
  });
});

describe('memo search and party ledger', () => {
  const list = [
    invoice({ id: 1, invoice_number: 'SOB-260514093015', customer_name: 'Green Leaf', is_posted: 1 }),
    invoice({
      id: 2,
      invoice_number: 'SOB-260514093016',
      customer_name: 'Green Leaf Pharmacy',
      is_posted: 0,
      payment_method: 'CREDIT',
      paid_amount: 0,
    }),
    invoice({ id: 3, invoice_number: 'DUM-260514093017', customer_name: 'City', is_posted: 0 }),
  ];

  it('matches number or customer in any case and filters by posting', () => {
    const ids = (q: string, status: PostingFilter) =>
      filterMemos(indexMemos(NO_MEMOS, list), q, status).memos.map((i) => i.id);
    expect(ids('green leaf', 'ALL')).toEqual([1, 2]);
    expect(ids('dum-', 'ALL')).toEqual([3]);
    expect(ids('', 'UNPOSTED')).toEqual([2, 3]);
    expect(ids('', 'POSTED')).toEqual([1]);
    expect(ids('  GREEN leaf PHARMACY ', 'UNPOSTED')).toEqual([2]);
    // The number and the name are searched apart: text running across both matches nothing.
    expect(ids('093015green', 'ALL')).toEqual([]);
  });

  it('indexes a list growing window by window as a whole list, and narrows only a search that extends the last', () => {
    // Two windows of one load: the second list extends the first.
    const first = indexMemos(NO_MEMOS, list.slice(0, 2));
    const grown = indexMemos(first, list);
    expect(grown.texts).toEqual(indexMemos(NO_MEMOS, list).texts);
    // A reload starts a new list: nothing of the old texts is kept.
    const reloaded = [invoice({ id: 9, invoice_number: 'SOB-1', customer_name: 'Zeta' }), ...list.slice(1)];
    expect(indexMemos(grown, reloaded).texts[0]).toBe('sob-1\u0001zeta');

    const green = filterMemos(grown, 'green', 'ALL');
    expect(green.memos.map((i) => i.id)).toEqual([1, 2]);
    expect(filterMemos(grown, 'green leaf p', 'ALL', green.narrowed).memos.map((i) => i.id)).toEqual([2]);
    // A search that does not extend the last one looks at the whole list again.
    expect(filterMemos(grown, 'city', 'ALL', green.narrowed).memos.map((i) => i.id)).toEqual([3]);
    // The posting filter applies to the narrowed rows too.
    expect(filterMemos(grown, 'green leaf', 'UNPOSTED', green.narrowed).memos.map((i) => i.id)).toEqual([2]);
  });

  it('reads the memo list newest first, a small window then large ones, until a short window', async () => {
    const stored = Array.from({ length: MEMO_FIRST_WINDOW + MEMO_WINDOW + 7 }, (_, i) => invoice({ id: 20000 - i }));
    const asked: MemoWindow[] = [];
    const shown: number[] = [];
    await loadMemoWindows(
      async (args) => {
        asked.push(args);
        const below = stored.filter((inv) => args.beforeId === undefined || inv.id < args.beforeId);
        return below.slice(0, args.limit);
      },
      (l) => shown.push(l.length),
      () => true,
    );
    expect(asked).toEqual([
      { limit: MEMO_FIRST_WINDOW },
      { beforeId: 20000 - MEMO_FIRST_WINDOW + 1, limit: MEMO_WINDOW },
      { beforeId: 20000 - MEMO_FIRST_WINDOW - MEMO_WINDOW + 1, limit: MEMO_WINDOW },
    ]);
    expect(shown).toEqual([MEMO_FIRST_WINDOW, stored.length]);
  });

  it('shows a long list after its first window, every MEMO_SHOW_ROWS memos and at its end, each list extending the last', async () => {
    const windows = MEMO_SHOW_ROWS / MEMO_WINDOW + 2;
    const stored = Array.from({ length: MEMO_FIRST_WINDOW + windows * MEMO_WINDOW + 3 }, (_, i) =>
      invoice({ id: 100000 - i }),
    );
    const shown: Invoice[][] = [];
    await loadMemoWindows(
      async (args) =>
        stored.filter((inv) => args.beforeId === undefined || inv.id < args.beforeId).slice(0, args.limit),
      (l) => shown.push(l),
      () => true,
    );
    expect(shown.map((l) => l.length)).toEqual([MEMO_FIRST_WINDOW, MEMO_FIRST_WINDOW + MEMO_SHOW_ROWS, stored.length]);
    expect(shown[2]).toEqual(stored);
    // Each list shown is a new array holding the one before as its start, so the search texts grow with it.
    expect(shown[1]).not.toBe(shown[2]);
    expect(shown[2].slice(0, shown[1].length)).toEqual(shown[1]);
    const index = shown.reduce(indexMemos, NO_MEMOS);
    expect(index.texts).toEqual(indexMemos(NO_MEMOS, stored).texts);
  });

  it('stops a load that a newer one replaced, and fails with a failing window', async () => {
    let live = true;
    const shown: number[] = [];
    await loadMemoWindows(
      async (args) => {
        live = false; // a reload starts while this window is read
        return Array.from({ length: args.limit }, (_, i) => invoice({ id: 1000 - i }));
      },
      (l) => shown.push(l.length),
      () => live,
    );
    expect(shown).toEqual([]);

    let calls = 0;
    const failing = loadMemoWindows(
      async (args) => {
        if (++calls === 2) throw 'database is locked';
        return Array.from({ length: args.limit }, (_, i) => invoice({ id: 1000 - i }));
      },
      () => {},
      () => true,
    );
    await expect(failing).rejects.toBe('database is locked');
  });

  it("bills the party's invoices and counts an unpaid cash memo as collected", () => {
    // The host answers every name containing the party's; the statement keeps the ledger's party (the
    // whole name, ASCII case aside), and a dummy memo among them bills nothing.
    const s = ledgerSummary(
      [
        ...list,
        invoice({ id: 4, is_dummy: 1, net_amount: 900 }),
        invoice({ id: 5, customer_name: 'green LEAF', net_amount: 250, payment_method: 'CREDIT' }),
        invoice({ id: 6, customer_name: ' Green Leaf', net_amount: 50 }),
      ],
      '  Green Leaf\u00a0',
    );
    expect(s.invoices.map((i) => i.id)).toEqual([1, 5]);
    expect(s.billed).toBe(350);
    expect(s.collected).toBe(100);
    expect(s.balance).toBe(250);
    const credit = ledgerSummary([list[1]], 'green leaf pharmacy');
    expect([credit.billed, credit.collected, credit.balance]).toEqual([100, 0, 100]);
    // Paid to within the rounding of the additions: settled.
    const rounded = invoice({ net_amount: 12.350000000000001, paid_amount: 12.35, payment_method: 'SPLIT' });
    expect(ledgerSummary([rounded], 'Green Leaf').balance).toBe(0);
    expect(memoDue(rounded)).toBe(0);
    expect(memoDue(invoice({ net_amount: 100, paid_amount: 40, payment_method: 'CREDIT' }))).toBe(60);
  });
});
