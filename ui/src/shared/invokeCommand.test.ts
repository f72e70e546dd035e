import { cacheKey, clearReplyCache, invokeCommand } from './invokeCommand';

type Handler = (name: string, args: Record<string, unknown>) => unknown;

/** A fake desktop bridge: replies come from `handler`; a thrown string becomes the rejection text. */
function installBridge(handler: Handler) {
  const invoke = vi.fn(async (name: string, args: Record<string, unknown>) => {
    return handler(name, args);
  });
  window.__ORVANTA__ = { invoke };
  return invoke;
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date('2026-03-01T10:00:00Z'));
  clearReplyCache();
});

afterEach(() => {
  vi.useRealTimers();
  delete window.__ORVANTA__;
});

describe('reply cache lifetimes', () => {
  it.each([
    ['get_system_settings', 30000],
    ['get_network_config', 20000],
    ['get_items', 15000],
    ['get_alerts_summary', 4000],
    ['get_aml_compliance_summary', 5000],
  ])('%s answers from the cache until %i ms have passed', async (name, ttl) => {
    let n = 0;
    const invoke = installBridge(() => ({ n: ++n }));
    const first = await invokeCommand(name);
    vi.advanceTimersByTime(ttl - 1);
    expect(await invokeCommand(name)).toBe(first); // same object, no host call
    expect(invoke).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(1); // exactly the lifetime: too old
    expect(await invokeCommand(name)).toEqual({ n: 2 });
    expect(invoke).toHaveBeenCalledTimes(2);
  });

  it('keys by name and argument JSON; empty and missing arguments share a key', async () => {
    const invoke = installBridge((_, args) => ({ ...args }));
    await invokeCommand('get_customers');
    await invokeCommand('get_customers', {});
    expect(invoke).toHaveBeenCalledTimes(1);
    expect(cacheKey('get_items', { a: 1, b: undefined })).toBe('get_items:{"a":1}');
    expect(cacheKey('get_items', { b: 2, a: 1 })).not.toBe(cacheKey('get_items', { a: 1, b: 2 }));
  });

  it('never caches a command without a lifetime', async () => {
    const invoke = installBridge(() => []);
    await invokeCommand('get_item_batches', { itemId: 1 });
    await invokeCommand('get_item_batches', { itemId: 1 });
    expect(invoke).toHaveBeenCalledTimes(2);
  });

  it('honours ttlMs 0 (no read, no write) and bypassCache (read skipped, store replaced)', async () => {
    let n = 0;
    const invoke = installBridge(() => ({ n: ++n }));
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
    const invoke = vi.fn(() => new Promise((r) => (release = r)));
    window.__ORVANTA__ = { invoke };
    const pending = invokeCommand('get_dashboard_stats');
    vi.advanceTimersByTime(3000);
    release({ total_revenue: 1 });
    const first = await pending;
    vi.advanceTimersByTime(3999);
    expect(await invokeCommand('get_dashboard_stats')).toBe(first);
    expect(invoke).toHaveBeenCalledTimes(1);
  });
});

describe('invalidation', () => {
  async function primeReads(invoke: ReturnType<typeof installBridge>, names: string[]) {
    for (const name of names) await invokeCommand(name);
    invoke.mockClear();
  }

  it('drops every argument variant of the outdated reads and keeps look-alike names', async () => {
    const invoke = installBridge((name) => (name.startsWith('get_') ? { name } : { ok: true }));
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
    ['flag_dummy_invoice', ['get_alerts_summary', 'get_dashboard_stats', 'get_aml_compliance_summary'], ['get_items']],
    ['toggle_suspicious_status', ['get_alerts_summary', 'get_customers', 'get_aml_compliance_summary'], ['get_items']],
    ['save_network_config', ['get_network_config'], ['get_system_settings']],
    ['save_system_settings', ['get_system_settings'], ['get_network_config']],
    ['load_demo_pharma_data', ['get_items', 'get_users', 'get_system_settings'], []],
    ['purge_demo_data', ['get_items', 'get_users', 'get_system_settings'], []],
  ])('%s drops %j and keeps %j', async (change, dropped, kept) => {
    const invoke = installBridge((name) => ({ name }));
    await primeReads(invoke, [...dropped, ...kept]);
    await invokeCommand(change, { x: 1 });
    invoke.mockClear();
    for (const name of [...dropped, ...kept]) await invokeCommand(name);
    expect(invoke.mock.calls.map((c) => c[0])).toEqual(dropped);
  });

  it('a failure passes the reason on unchanged and leaves the cache alone', async () => {
    const invoke = installBridge((name) => {
      if (name === 'create_invoice_atomic') return Promise.reject('CANNOT SAVE EMPTY INVOICE: Please add at least 1 line item.');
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
    const invoke = installBridge(() => (fail ? Promise.reject('Failed to open SQLite database: x') : { ok: 1 }));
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
    expect(net).toMatchObject({ port: 7860, secret_token: 'NET-ORB-KIPLE-7391', available_ips: ['127.0.0.1'] });
    const a = await invokeCommand('get_system_settings');
    const b = await invokeCommand('get_system_settings');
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
