import {
  EMPTY_BATCH,
  EMPTY_SALESMAN,
  EMPTY_STORE,
  batchArgs,
  batchRefused,
  customerArgs,
  customerRefused,
  emptyCustomer,
  emptyProduct,
  isExpired,
  itemForSku,
  localCustomerCode,
  localVendorCode,
  localVendorSku,
  productArgs,
  productRefused,
  salesmanArgs,
  salesmanRefused,
  storeArgs,
  vendorArgs,
  type BatchForm,
} from './forms';

describe('entered values reach the commands as entered', () => {
  it('a product with base price 0 is sent with 0; empty trade and retail prices are left to the command', () => {
    const args = productArgs({ ...emptyProduct('2', 'TAB'), sku: ' ab-1 ', name: ' Panadol ', basePrice: '0' });
    expect(args).toEqual({
      name: 'Panadol',
      sku: 'AB-1',
      unit: 'TAB',
      supplierId: 2,
      basePrice: 0,
      genericName: null,
      strength: null,
      tradePrice: null,
      retailPrice: null,
    });
  });

  it('trade and retail prices of 0 are sent as 0', () => {
    const args = productArgs({ ...emptyProduct('1', 'INJ'), sku: 'X', name: 'Y', tradePrice: '0', retailPrice: '0' });
    expect(args).toMatchObject({ basePrice: 100, tradePrice: 0, retailPrice: 0 });
  });

  it('a product without a vendor goes without a supplier; a base price that is no number is refused', () => {
    expect(productArgs({ ...emptyProduct('', 'INJ'), sku: 'X', name: 'Y' })).toMatchObject({ supplierId: null });
    expect(productArgs({ ...emptyProduct('1', 'INJ'), sku: 'X', name: 'Y', basePrice: '' })).toBeNull();
  });

  it('a salesman with commission 0 is sent with 0; an emptied phone or commission is null', () => {
    expect(salesmanArgs({ ...EMPTY_SALESMAN, name: ' Ali ', commissionRate: '0' })).toEqual({
      name: 'Ali',
      phone: '0300-0000000',
      commissionRate: 0,
    });
    expect(salesmanArgs({ ...EMPTY_SALESMAN, name: 'Ali', phone: '', commissionRate: '' })).toEqual({
      name: 'Ali',
      phone: null,
      commissionRate: null,
    });
  });

  it('a store with an emptied licence is sent with the empty text, not a made-up licence', () => {
    expect(storeArgs({ ...EMPTY_STORE, name: ' Depot ', drugLicense: '', licenseExpiry: '' })).toEqual({
      name: 'Depot',
      location: 'Central Distribution Hub',
      storeType: 'sales',
      drugLicense: '',
      licenseExpiry: null,
    });
  });

  it('a customer form maps to the add_customer arguments', () => {
    const form = {
      ...emptyCustomer('Central'),
      name: '  City Pharmacy ',
      code: ' 26-05-0001 ',
      phone: '042-111',
      address: '  ',
      creditLimit: '0',
      drugLicense: ' DSL-9 ',
      cnic: '35202-1',
      isFiler: '0',
    };
    expect(customerArgs(form)).toEqual({
      name: 'City Pharmacy',
      code: '26-05-0001',
      phone: '042-111',
      address: null,
      town: 'Central',
      route: 'R-01',
      creditLimit: 0,
      drugLicense: 'DSL-9',
      licenseExpiry: '2029-02-22',
      ntnStrn: null,
      cnic: '35202-1',
      ntcNo: null,
      isFiler: 0,
    });
    expect(customerArgs({ ...form, creditLimit: '', code: '', licenseExpiry: '' })).toMatchObject({
      creditLimit: 0,
      code: null,
      licenseExpiry: null,
    });
  });

  it('a vendor contact is the phone, else the contact person, else null', () => {
    const base = { code: '01-04-0001', name: ' Acme ', contactPerson: ' Mr. Khan ', phone: '', address: '' };
    expect(vendorArgs(base)).toEqual({ name: 'Acme', contact: 'Mr. Khan' });
    expect(vendorArgs({ ...base, phone: ' 0300 ' })).toEqual({ name: 'Acme', contact: '0300' });
    expect(vendorArgs({ ...base, contactPerson: '' })).toEqual({ name: 'Acme', contact: null });
  });
});

describe('opening batches', () => {
  const items = [
    { id: 4, sku: '1101' },
    { id: 9, sku: 'AMX-500' },
  ];
  const form: BatchForm = {
    sku: ' amx-500 ',
    storeId: '2',
    batchNumber: ' lot-1 ',
    expiryDate: '2028-12-31',
    quantity: '500',
    purchasePrice: '286.87',
    salePrice: '318.75',
  };

  it('finds the item by its SKU, trimmed and in any case', () => {
    expect(itemForSku(items, form.sku)?.id).toBe(9);
    expect(itemForSku(items, '55')).toBeUndefined();
    expect(itemForSku(items, '  ')).toBeUndefined();
  });

  it('sends the store, trimmed batch number, date and numbers; the sale price is not sent', () => {
    expect(batchArgs(form, 9)).toEqual({
      itemId: 9,
      storeId: 2,
      batchNumber: 'lot-1',
      expiryDate: '2028-12-31',
      quantity: 500,
      purchasePrice: 286.87,
    });
  });

  it('an empty quantity goes as 0 for the command to refuse; an empty purchase price is not invented', () => {
    expect(batchArgs({ ...form, quantity: '' }, 9)).toMatchObject({ quantity: 0 });
    expect(batchArgs({ ...form, purchasePrice: '' }, 9)).toBeNull();
    expect(batchArgs({ ...form, purchasePrice: '0' }, 9)).toMatchObject({ purchasePrice: 0 });
  });
});

describe('number fields read the text as typed', () => {
  const customer = { ...emptyCustomer('Central'), name: 'City Pharmacy' };
  const product = { ...emptyProduct('1', 'INJ'), sku: 'X', name: 'Y' };
  const salesman = { ...EMPTY_SALESMAN, name: 'Ali' };
  const batch: BatchForm = {
    ...EMPTY_BATCH,
    batchNumber: 'L-1',
    expiryDate: '2028-12-31',
    quantity: '5',
    purchasePrice: '1',
  };
  // [case, the arguments made (null: the form is not sent), what they hold, whether the form is refused]
  it.each<[string, () => object | null, object | null, boolean]>([
    [
      'credit limit 1,250.00',
      () => customerArgs({ ...customer, creditLimit: '1,250.00' }),
      { creditLimit: 1250 },
      false,
    ],
    ['credit limit 1250,00', () => customerArgs({ ...customer, creditLimit: '1250,00' }), null, true],
    ['base price 1e3', () => productArgs({ ...product, basePrice: '1e3' }), null, true],
    ['trade price 12,5', () => productArgs({ ...product, tradePrice: '12,5' }), null, true],
    ['retail price 1,250.5', () => productArgs({ ...product, retailPrice: '1,250.5' }), { retailPrice: 1250.5 }, false],
    ['commission 2,5', () => salesmanArgs({ ...salesman, commissionRate: '2,5' }), null, true],
    ['commission 2.5', () => salesmanArgs({ ...salesman, commissionRate: '2.5' }), { commissionRate: 2.5 }, false],
    ['opening quantity 1,000', () => batchArgs({ ...batch, quantity: '1,000' }, 9), { quantity: 1000 }, false],
    ['opening quantity 12.5', () => batchArgs({ ...batch, quantity: '12.5' }, 9), null, true],
    [
      'purchase price 1,250.50',
      () => batchArgs({ ...batch, purchasePrice: '1,250.50' }, 9),
      { purchasePrice: 1250.5 },
      false,
    ],
    ['sale price 31,87', () => batchArgs({ ...batch, salePrice: '31,87' }, 9), null, true],
  ])('%s', (_case, make, sent) => {
    const args = make();
    if (sent === null) expect(args).toBeNull();
    else expect(args).toMatchObject(sent);
  });

  it.each<[string, boolean]>([
    ['customer', customerRefused({ ...customer, creditLimit: '12a' })],
    ['product', productRefused({ ...product, basePrice: '727,25' })],
    ['salesman', salesmanRefused({ ...salesman, commissionRate: '-1' })],
    ['batch', batchRefused({ ...batch, quantity: '2.5' })],
  ])('the %s form is refused for a number field that is no number', (_form, refused) => {
    expect(refused).toBe(true);
  });

  it('a blank optional number is not refused', () => {
    expect([
      customerRefused({ ...customer, creditLimit: '' }),
      productRefused({ ...product, tradePrice: '', retailPrice: '' }),
      salesmanRefused({ ...salesman, commissionRate: '' }),
      batchRefused({ ...batch, salePrice: '' }),
    ]).toEqual([false, false, false, false]);
  });
});

describe('local code proposals', () => {
  it.each([
    [9, '26-05-0010'],
    [0, '26-05-0001'],
    [12345, '26-05-12346'],
  ])('with %i customers the code is %s', (count, code) => {
    expect(localCustomerCode(count)).toBe(code);
  });

  it('vendor codes follow the vendor count', () => {
    expect(localVendorCode(3)).toBe('01-04-0004');
  });

  it.each([
    [1, '1101'],
    [2, '2001'],
    [3, '51'],
    [7, '7001'],
  ])('vendor %i starts its SKU range at %s', (id, sku) => {
    expect(localVendorSku(id)).toBe(sku);
  });
});

it('a licence expiring before today is expired; today and later are not', () => {
  expect(isExpired('2026-12-15', '2026-12-16')).toBe(true);
  expect(isExpired('2026-12-16', '2026-12-16')).toBe(false);
  expect(isExpired(null, '2026-12-16')).toBe(false);
});
