import { cacheKey, invokeCommand as typedInvoke, type InvokeOptions } from './invokeCommand';
import { installFakeBridge, type FakeInvoke } from '../testSupport/fakeBridge';

// The cache is blind to names and arguments: these cases also call names outside the contract.
const invokeCommand = typedInvoke as unknown as (
  name: string,
  args?: Record<string, unknown>,
  options?: InvokeOptions,
) => Promise<object>;

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date('2026-03-01T10:00:00Z'));
});

afterEach(() => {
  vi.useRealTimers();
});

describe('reply cache lifetimes', () => {
  it.each([
    ['get_system_settings', 30000],
    ['get_lan_ip_addresses', 30000],
    ['get_network_config', 20000],
    ['get_items', 15000],
    ['get_stores', 20000],
    ['get_suppliers', 20000],
    ['get_customers', 15000],
    ['get_salesmen', 20000],
    ['get_bookers', 20000],
    ['get_users', 15000],
    ['get_areas', 30000],
    ['get_towns', 30000],
    ['get_routes', 30000],
    ['get_dashboard_stats', 4000],
    ['get_alerts_summary', 4000],
    ['get_aml_compliance_summary', 5000],
  ])('%s answers from the cache until %i ms have passed', async (name, ttl) => {
    let n = 0;
    const invoke = installFakeBridge(() => ({ n: ++n }));
    const first = await invokeCommand(name);
    vi.advanceTimersByTime(ttl - 1);
    expect(await invokeCommand(name)).toBe(first); // same object, no host call
    expect(invoke).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(1); // exactly the lifetime: too old
    expect(await invokeCommand(name)).toEqual({ n: 2 });
    expect(invoke).toHaveBeenCalledTimes(2);
  });

  it('keys by name and argument JSON; empty and missing arguments share a key', async () => {
    const invoke = installFakeBridge((_, args) => ({ ...args }));
    await invokeCommand('get_customers');
    await invokeCommand('get_customers', {});
    expect(invoke).toHaveBeenCalledTimes(1);
    expect(cacheKey('get_items', { a: 1, b: undefined })).toBe('get_items:{"a":1}');
    expect(cacheKey('get_items', { b: 2, a: 1 })).not.toBe(cacheKey('get_items', { a: 1, b: 2 }));
  });

  it('never caches a command without a lifetime', async () => {
    const invoke = installFakeBridge(() => []);
    await invokeCommand('get_item_batches', { itemId: 1 });
    await invokeCommand('get_item_batches', { itemId: 1 });
    expect(invoke).toHaveBeenCalledTimes(2);
  });

  it('honours ttlMs 0 (no read, no write) and bypassCache (read skipped, store replaced)', async () => {
    let n = 0;
    const invoke = installFakeBridge(() => ({ n: ++n }));
    await invokeCommand('get_items', {}, { ttlMs: 0 });
    await invokeCommand('get_items');
    expect(invoke).toHaveBeenCalledTimes(2);

    const cached = await invokeCommand('get_alerts_summary');
    const fresh = await invokeCommand('get_alerts_summary', {}, { bypassCache: true });
    expect(fresh).not.toBe(cached);
    expect(await invokeCommand('get_alerts_summary')).toBe(fresh);
  });

  it('stamps the entry when the reply arrives, not when the call was made', async () => {
    let release!: (v: unknown) => void;
    const invoke = installFakeBridge(() => new Promise((r) => (release = r)));
    const pending = invokeCommand('get_dashboard_stats');
    vi.advanceTimersByTime(3000);
    release({ total_revenue: 1 });
    const first = await pending;
    vi.advanceTimersByTime(3999);
    expect(await invokeCommand('get_dashboard_stats')).toBe(first);
    expect(invoke).toHaveBeenCalledTimes(1);
  });
});

describe('reads on their way', () => {
  // A host whose replies wait until the test releases them, in call order.
  function slowBridge() {
    const waiting: ((v: unknown) => void)[] = [];
    let n = 0;
    const invoke = installFakeBridge((name) =>
      name.startsWith('get_') ? new Promise((r) => waiting.push(() => r({ n: ++n }))) : { ok: true },
    );
    return { invoke, release: () => waiting.shift()?.(undefined) };
  }

  it('a cached read asked again before its reply shares the one host call', async () => {
    const { invoke, release } = slowBridge();
    const a = invokeCommand('get_system_settings');
    const b = invokeCommand('get_system_settings');
    const other = invokeCommand('get_items', { storeId: 2 });
    release();
    release();
    expect(await b).toBe(await a);
    expect(await other).toEqual({ n: 2 });
    expect(invoke.mock.calls.map((c) => c[0])).toEqual(['get_system_settings', 'get_items']);
  });

  it('reads without a lifetime, ttlMs 0 and bypassCache each ask the host', async () => {
    const { invoke, release } = slowBridge();
    const calls = [
      invokeCommand('get_item_batches', { itemId: 1 }),
      invokeCommand('get_item_batches', { itemId: 1 }),
      invokeCommand('get_users'),
      invokeCommand('get_users', {}, { ttlMs: 0 }),
      invokeCommand('get_users', {}, { bypassCache: true }),
    ];
    for (let i = 0; i < calls.length; i++) release();
    await Promise.all(calls);
    expect(invoke).toHaveBeenCalledTimes(5);
    // the newest of the reads on their way is the one kept
    expect(await invokeCommand('get_users')).toBe(await calls[4]);
  });

  it('a change while a read is on its way: the next caller asks afresh, the old reply is not kept', async () => {
    const { invoke, release } = slowBridge();
    const before = invokeCommand('get_users');
    await invokeCommand('create_user', { username: 'x' });
    const after = invokeCommand('get_users');
    release();
    release();
    expect(await before).toEqual({ n: 1 });
    expect(await after).toEqual({ n: 2 });
    expect(await invokeCommand('get_users')).toBe(await after);
    expect(invoke).toHaveBeenCalledTimes(3);
  });

  it('a failed read is not shared with a later caller', async () => {
    let fail = true;
    const invoke = installFakeBridge(() => (fail ? Promise.reject('database is locked') : { ok: 1 }));
    const a = invokeCommand('get_users');
    const b = invokeCommand('get_users');
    await expect(a).rejects.toBe('database is locked');
    await expect(b).rejects.toBe('database is locked');
    fail = false;
    expect(await invokeCommand('get_users')).toEqual({ ok: 1 });
    expect(invoke).toHaveBeenCalledTimes(2);
  });
});

describe('invalidation', () => {
  async function primeReads(invoke: FakeInvoke, names: string[]) {
    for (const name of names) await invokeCommand(name);
    invoke.mockClear();
  }

  it('drops every argument variant of the outdated reads and keeps look-alike names', async () => {
    const invoke = installFakeBridge((name) => (name.startsWith('get_') ? { name } : { ok: true }));
    await invokeCommand('get_items', {}, { ttlMs: 60000 });
    await invokeCommand('get_items', { page: 2 }, { ttlMs: 60000 });
    await invokeCommand('get_items_extra', {}, { ttlMs: 60000 });
    await primeReads(invoke, ['get_dashboard_stats']);
    await invokeCommand('create_invoice_atomic', { items: [] });
    invoke.mockClear();
    await invokeCommand('get_items', {}, { ttlMs: 60000 });
    await invokeCommand('get_items', { page: 2 }, { ttlMs: 60000 });
    await invokeCommand('get_items_extra', {}, { ttlMs: 60000 });
    await invokeCommand('get_dashboard_stats');
    expect(invoke.mock.calls.map((c) => c[0])).toEqual(['get_items', 'get_items', 'get_dashboard_stats']);
  });

  it.each([
    ['add_voucher', ['get_alerts_summary', 'get_dashboard_stats'], ['get_items']],
    ['add_batch', ['get_items', 'get_alerts_summary', 'get_dashboard_stats'], ['get_customers']],
    ['toggle_invoice_posting', ['get_alerts_summary', 'get_dashboard_stats'], ['get_items']],
    ['toggle_voucher_posting', ['get_alerts_summary', 'get_dashboard_stats'], ['get_items']],
    [
      'flag_dummy_invoice',
      [
        'get_items',
        'get_batches',
        'get_item_batches',
        'get_alerts_summary',
        'get_dashboard_stats',
        'get_aml_compliance_summary',
      ],
      ['get_customers'],
    ],
    ['toggle_suspicious_status', ['get_alerts_summary', 'get_customers', 'get_aml_compliance_summary'], ['get_items']],
    ['save_network_config', ['get_network_config'], ['get_system_settings']],
    ['save_system_settings', ['get_system_settings'], ['get_network_config']],
    ['load_demo_pharma_data', ['get_items', 'get_users', 'get_system_settings'], []],
    ['purge_demo_data', ['get_items', 'get_users', 'get_system_settings'], []],
  ])('%s drops %j and keeps %j', async (change, dropped, kept) => {
    const invoke = installFakeBridge((name) => ({ name }));
    await primeReads(invoke, [...dropped, ...kept]);
    await invokeCommand(change, { x: 1 });
    invoke.mockClear();
    for (const name of [...dropped, ...kept]) await invokeCommand(name);
    expect(invoke.mock.calls.map((c) => c[0])).toEqual(dropped);
  });

  const ITEM = ['get_items', 'get_batches', 'get_dashboard_stats', 'get_product_reports', 'get_stock_valuation'];
  const CUSTOMER = ['get_customers', 'get_customer_risk_profile', 'get_party_ledger'];
  const SUPPLIER = ['get_suppliers', 'get_company_reports', 'get_supplier_ledger'];
  const STORE = ['get_stores', 'get_batches', 'get_store_reports'];
  const SALESMAN = ['get_salesmen', 'get_bookers', 'get_salesman_reports'];
  const INVOICE_NEW = [
    'get_invoices',
    'get_recent_invoices',
    'get_batches',
    'get_items',
    'get_dashboard_stats',
    'get_alerts_summary',
    'get_party_ledger',
    'get_salesman_reports',
    'get_aml_compliance_summary',
    'get_temporal_analytics',
  ];
  const INVOICE_EDIT = [
    'get_invoices',
    'get_recent_invoices',
    'get_batches',
    'get_items',
    'get_dashboard_stats',
    'get_party_ledger',
  ];
  const PURCHASE_NEW = [
    'get_purchases',
    'get_batches',
    'get_items',
    'get_dashboard_stats',
    'get_alerts_summary',
    'get_supplier_ledger',
    'get_company_reports',
  ];
  const VOUCHER_NEW = [
    'get_vouchers',
    'get_alerts_summary',
    'get_party_ledger',
    'get_supplier_ledger',
    'get_cash_book',
    'get_dashboard_stats',
  ];
  const ROWS: [string, string[]][] = [
    ['add_item', [...ITEM, 'get_alerts_summary']],
    ['update_item', ITEM],
    ['delete_item', ITEM],
    ['add_customer', [...CUSTOMER, 'get_alerts_summary']],
    ['update_customer', CUSTOMER],
    ['delete_customer', CUSTOMER],
    ['add_supplier', SUPPLIER],
    ['update_supplier', SUPPLIER],
    ['delete_supplier', SUPPLIER],
    ['add_store', STORE],
    ['update_store', STORE],
    ['delete_store', STORE],
    ['add_salesman', SALESMAN],
    ['update_salesman', SALESMAN],
    ['delete_salesman', SALESMAN],
    ['create_invoice', INVOICE_NEW],
    ['create_invoice_atomic', INVOICE_NEW],
    ['update_invoice', INVOICE_EDIT],
    ['delete_invoice', INVOICE_EDIT],
    ['post_invoice', ['get_invoices', 'get_recent_invoices', 'get_dashboard_stats', 'get_alerts_summary']],
    ['create_purchase', PURCHASE_NEW],
    ['create_purchase_atomic', PURCHASE_NEW],
    ['delete_purchase', ['get_purchases', 'get_batches', 'get_items', 'get_dashboard_stats', 'get_supplier_ledger']],
    [
      'create_sales_return_atomic',
      ['get_sales_returns', 'get_batches', 'get_items', 'get_dashboard_stats', 'get_party_ledger'],
    ],
    [
      'create_purchase_return_atomic',
      ['get_purchase_returns', 'get_batches', 'get_items', 'get_dashboard_stats', 'get_supplier_ledger'],
    ],
    ['create_voucher', VOUCHER_NEW],
    ['add_voucher', VOUCHER_NEW],
    [
      'delete_voucher',
      ['get_vouchers', 'get_alerts_summary', 'get_party_ledger', 'get_supplier_ledger', 'get_cash_book'],
    ],
    ['save_system_settings', ['get_system_settings']],
    ['create_user', ['get_users']],
    ['delete_user', ['get_users']],
    ['reset_user_password', ['get_users']],
    ['complete_onboarding', ['get_dashboard_stats', 'get_system_settings', 'get_users', 'get_stores']],
    ['complete_first_run_wizard', []],
    ['export_ims_sas_data', []],
  ];
  const READS = [...new Set(ROWS.flatMap(([, reads]) => reads))].sort();

  it.each(ROWS)('%s drops exactly its row of cached reads', async (change, dropped) => {
    const invoke = installFakeBridge((name) => ({ name }));
    for (const name of READS) await invokeCommand(name, {}, { ttlMs: 60000 });
    await invokeCommand(change, { x: 1 });
    invoke.mockClear();
    for (const name of READS) await invokeCommand(name, {}, { ttlMs: 60000 });
    expect(invoke.mock.calls.map((c) => c[0]).sort()).toEqual([...new Set(dropped)].sort());
  });

  it('a failure passes the reason on unchanged and leaves the cache alone', async () => {
    const invoke = installFakeBridge((name) => {
      if (name === 'create_invoice_atomic')
        return Promise.reject('CANNOT SAVE EMPTY INVOICE: Please add at least 1 line item.');
      return { name };
    });
    await primeReads(invoke, ['get_items', 'get_dashboard_stats']);
    await expect(invokeCommand('create_invoice_atomic', {})).rejects.toBe(
      'CANNOT SAVE EMPTY INVOICE: Please add at least 1 line item.',
    );
    invoke.mockClear();
    await invokeCommand('get_items');
    await invokeCommand('get_dashboard_stats');
    expect(invoke).toHaveBeenCalledTimes(0);
  });

  it('a failed read stores nothing', async () => {
    let fail = true;
    const invoke = installFakeBridge(() => (fail ? Promise.reject('Failed to open SQLite database: x') : { ok: 1 }));
    await expect(invokeCommand('get_users')).rejects.toBe('Failed to open SQLite database: x');
    fail = false;
    await invokeCommand('get_users');
    expect(invoke).toHaveBeenCalledTimes(2);
  });
});

describe('offline replies (no bridge)', () => {
  it('answer the fixed table, fresh objects each time, and the argument object otherwise', async () => {
    expect(await invokeCommand('get_customers')).toEqual([]);
    const net = await invokeCommand('get_network_config');
    expect(net).toMatchObject({ port: 7860, secret_token: '', available_ips: ['127.0.0.1'] });
    const a = await typedInvoke('get_system_settings');
    const b = await typedInvoke('get_system_settings');
    expect(a).not.toBe(b);
    expect(a).toEqual(b);
    expect(a.logo_id).toBe('layered-peak');
    const args = { itemId: 3 };
    expect(await invokeCommand('add_batch', args)).toBe(args);
    expect(Object.keys(await invokeCommand('get_alerts_summary'))).toHaveLength(8);
    expect(await invokeCommand('print_invoice', { invoiceId: 1 })).toBe(true);
    expect(await invokeCommand('generate_aml_regulatory_report')).toBe('');
  });
});
