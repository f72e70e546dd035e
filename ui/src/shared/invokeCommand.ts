// The pages' one way to call a host command: a reply cache for frequent reads, invalidation after
// successful changes, and fixed replies when the pages run outside the desktop shell.
import type { ArgsParam, CommandName, CommandReply } from './commands';
import { EMPTY_DASHBOARD_STATS } from './records';
import { DEFAULT_SETTINGS } from './settings';

export type { CommandArgs, CommandName, CommandReply } from './commands';

export interface OrvantaBridge {
  invoke(name: string, args: Record<string, unknown>): Promise<unknown>;
}

declare global {
  interface Window {
    __ORVANTA__?: OrvantaBridge;
  }
}

export interface InvokeOptions {
  /** Skip the cache lookup; the fresh reply is still stored. */
  bypassCache?: boolean;
  /** Replaces the lifetime table's value for this call; 0 or less switches caching off. */
  ttlMs?: number | null;
}

interface CacheEntry {
  data: unknown;
  timestamp: number;
  ttl: number;
}

/** Read commands whose replies are cached, with their lifetimes in milliseconds. */
export const CACHE_TTL_MS: Readonly<Partial<Record<CommandName, number>>> = {
  get_system_settings: 30000,
  get_lan_ip_addresses: 30000,
  get_network_config: 20000,
  get_items: 15000,
  get_stores: 20000,
  get_suppliers: 20000,
  get_customers: 15000,
  get_salesmen: 20000,
  get_bookers: 20000,
  get_users: 15000,
  get_areas: 30000,
  get_towns: 30000,
  get_routes: 30000,
  get_dashboard_stats: 4000,
  get_alerts_summary: 4000,
  get_aml_compliance_summary: 5000,
};

const ALL = 'ALL';

type Dropped = readonly (CommandName | typeof ALL)[];

const ITEM_CHANGE: Dropped = [
  'get_items',
  'get_batches',
  'get_dashboard_stats',
  'get_product_reports',
  'get_stock_valuation',
];
const CUSTOMER_CHANGE: Dropped = ['get_customers', 'get_customer_risk_profile', 'get_party_ledger'];
const SUPPLIER_CHANGE: Dropped = ['get_suppliers', 'get_company_reports', 'get_supplier_ledger'];
const STORE_CHANGE: Dropped = ['get_stores', 'get_batches', 'get_store_reports'];
const SALESMAN_CHANGE: Dropped = ['get_salesmen', 'get_bookers', 'get_salesman_reports'];
const INVOICE_CREATE: Dropped = [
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
const INVOICE_CHANGE: Dropped = [
  'get_invoices',
  'get_recent_invoices',
  'get_batches',
  'get_items',
  'get_dashboard_stats',
  'get_party_ledger',
];
const PURCHASE_CREATE: Dropped = [
  'get_purchases',
  'get_batches',
  'get_items',
  'get_dashboard_stats',
  'get_alerts_summary',
  'get_supplier_ledger',
  'get_company_reports',
];
const VOUCHER_CREATE: Dropped = [
  'get_vouchers',
  'get_alerts_summary',
  'get_party_ledger',
  'get_supplier_ledger',
  'get_cash_book',
  'get_dashboard_stats',
];

/** Change command → the cached reads its success outdates ("ALL": the whole cache). */
export const INVALIDATES: Readonly<Partial<Record<CommandName, Dropped>>> = {
  add_item: [
    'get_items',
    'get_batches',
    'get_dashboard_stats',
    'get_alerts_summary',
    'get_product_reports',
    'get_stock_valuation',
  ],
  update_item: ITEM_CHANGE,
  delete_item: ITEM_CHANGE,
  add_customer: ['get_customers', 'get_customer_risk_profile', 'get_party_ledger', 'get_alerts_summary'],
  update_customer: CUSTOMER_CHANGE,
  delete_customer: CUSTOMER_CHANGE,
  add_supplier: SUPPLIER_CHANGE,
  update_supplier: SUPPLIER_CHANGE,
  delete_supplier: SUPPLIER_CHANGE,
  add_store: STORE_CHANGE,
  update_store: STORE_CHANGE,
  delete_store: STORE_CHANGE,
  add_salesman: SALESMAN_CHANGE,
  update_salesman: SALESMAN_CHANGE,
  delete_salesman: SALESMAN_CHANGE,
  create_invoice: INVOICE_CREATE,
  create_invoice_atomic: INVOICE_CREATE,
  update_invoice: INVOICE_CHANGE,
  delete_invoice: INVOICE_CHANGE,
  post_invoice: ['get_invoices', 'get_recent_invoices', 'get_dashboard_stats', 'get_alerts_summary'],
  create_purchase: PURCHASE_CREATE,
  create_purchase_atomic: PURCHASE_CREATE,
  delete_purchase: ['get_purchases', 'get_batches', 'get_items', 'get_dashboard_stats', 'get_supplier_ledger'],
  create_sales_return_atomic: [
    'get_sales_returns',
    'get_batches',
    'get_items',
    'get_dashboard_stats',
    'get_party_ledger',
  ],
  create_purchase_return_atomic: [
    'get_purchase_returns',
    'get_batches',
    'get_items',
    'get_dashboard_stats',
    'get_supplier_ledger',
  ],
  create_voucher: VOUCHER_CREATE,
  // The host's voucher command is add_voucher; it outdates the same reads.
  add_voucher: VOUCHER_CREATE,
  delete_voucher: ['get_vouchers', 'get_alerts_summary', 'get_party_ledger', 'get_supplier_ledger', 'get_cash_book'],
  save_system_settings: ['get_system_settings'],
  save_network_config: ['get_network_config'],
  create_user: ['get_users'],
  delete_user: ['get_users'],
  reset_user_password: ['get_users'],
  complete_onboarding: ['get_dashboard_stats', 'get_system_settings', 'get_users', 'get_stores'],
  // A new batch changes stock totals, low-stock and near-expiry counts.
  add_batch: ['get_items', 'get_batches', 'get_item_batches', 'get_dashboard_stats', 'get_alerts_summary'],
  toggle_invoice_posting: ['get_invoices', 'get_recent_invoices', 'get_dashboard_stats', 'get_alerts_summary'],
  toggle_voucher_posting: ['get_vouchers', 'get_dashboard_stats', 'get_alerts_summary', 'get_cash_book'],
  // A lock gives the invoice's units back to its batches: stock reads are outdated too.
  flag_dummy_invoice: [
    'get_items',
    'get_batches',
    'get_item_batches',
    'get_invoices',
    'get_recent_invoices',
    'get_dashboard_stats',
    'get_alerts_summary',
    'get_aml_compliance_summary',
    'get_aml_vault_records',
    'get_dummy_invoices',
  ],
  toggle_suspicious_status: [
    'get_customers',
    'get_suppliers',
    'get_salesmen',
    'get_invoices',
    'get_recent_invoices',
    'get_alerts_summary',
    'get_aml_compliance_summary',
  ],
  purge_demo_data: [ALL],
  load_demo_pharma_data: [ALL],
};

const EMPTY_LIST_COMMANDS: readonly CommandName[] = [
  'get_items',
  'get_stores',
  'get_salesmen',
  'get_bookers',
  'get_suppliers',
  'get_customers',
  'get_batches',
  'get_users',
  'get_invoices',
  'get_recent_invoices',
  'get_purchases',
  'get_purchase_returns',
  'get_sales_returns',
  'get_vouchers',
  'get_areas',
  'get_towns',
  'get_routes',
  'get_salesman_reports',
  'get_company_reports',
  'get_product_reports',
  'get_store_reports',
  'get_party_ledger',
  'get_supplier_ledger',
  'get_stock_valuation',
  'get_expiry_report',
  'get_latest_invoices',
  'get_stock_position',
  'get_cash_book',
  'get_audit_history',
  'get_item_batches',
  'get_customer_invoices_sorted',
  'get_aml_vault_records',
  'get_dummy_invoices',
];

const TRUE_COMMANDS: readonly CommandName[] = [
  'save_system_settings',
  'update_invoice',
  'delete_invoice',
  'post_invoice',
  'print_invoice',
  'delete_purchase',
  'delete_voucher',
  'save_network_config',
  'purge_sample_mock_data',
  'test_admin_connection',
  'flag_dummy_invoice',
];

type OfflineReply = () => unknown;

function buildOfflineTable(): Partial<Record<CommandName, OfflineReply>> {
  const table: Partial<Record<CommandName, OfflineReply>> = {};
  for (const name of EMPTY_LIST_COMMANDS) table[name] = () => [];
  for (const name of TRUE_COMMANDS) table[name] = () => true;
  const exportReply = () => ({ success: true, file_path: '' });
  const fixed: Partial<Record<CommandName, OfflineReply>> = {
    generate_aml_regulatory_report: () => '',
    get_lan_ip_addresses: () => ['127.0.0.1'],
    get_dashboard_stats: () => ({
      ...EMPTY_DASHBOARD_STATS,
      system_status: 'OFFLINE — CONNECT ORVANTA DESKTOP RUNTIME',
    }),
    get_alerts_summary: () => ({
      unprinted_invoices: 0,
      unposted_invoices: 0,
      unposted_vouchers: 0,
      near_expiry_batches: 0,
      low_stock_items: 0,
      suspicious_entities_count: 0,
      cash_balance: 0,
      bank_balance: 0,
    }),
    calculate_invoice_totals: () => ({ subtotal: 0, tax_amount: 0, discount_amount: 0, net_total: 0 }),
    get_system_settings: () => ({ ...DEFAULT_SETTINGS }),
    create_invoice: () => ({ id: 0, invoice_number: '', net_amount: 0 }),
    create_invoice_atomic: () => ({ id: 0, invoice_number: '', net_amount: 0 }),
    create_purchase: () => ({ id: 0, grn_number: '' }),
    create_purchase_atomic: () => ({ id: 0, purchase_number: '' }),
    create_sales_return_atomic: () => ({ id: 0, return_number: '' }),
    create_purchase_return_atomic: () => ({ id: 0, return_number: '' }),
    create_voucher: () => ({ id: 0, voucher_number: '' }),
    export_ims_data: exportReply,
    export_sas_data: exportReply,
    export_ims_sas_data: exportReply,
    get_customer_risk_profile: () => ({ credit_limit: 50000, current_balance: 0, is_suspicious: 0 }),
    get_analytics_summary: () => ({ monthly_sales: [], top_products: [], top_customers: [] }),
    get_network_config: () => ({
      mode: 'server',
      host_ip: '127.0.0.1',
      port: 7860,
      secret_token: '',
      is_listening: true,
      available_ips: ['127.0.0.1'],
    }),
    get_aml_compliance_summary: () => ({
      total_audited_transactions: 0,
      high_cash_ctr_count: 0,
      structuring_alerts_count: 0,
      off_hours_trades_count: 0,
      dummy_invoices_count: 0,
      total_flagged_volume: 0,
      average_risk_score: 0,
      unreviewed_alerts_count: 0,
      system_integrity_status: 'SHA-256 DIGESTS RECORDED (NOT VERIFIED)',
      last_audit_sync: '2026-08-17',
    }),
    get_temporal_analytics: () => ({
      dimension_type: 'HOUR',
      time_series: [],
      peak_hour: 'N/A',
      peak_day: 'N/A',
      peak_quarter: 'N/A',
      total_period_revenue: 0,
      total_period_purchases: 0,
      net_cash_flow: 0,
    }),
  };
  return { ...table, ...fixed };
}

const OFFLINE_REPLIES = buildOfflineTable();

const cache = new Map<string, CacheEntry>();
/** Cached reads on their way: a second caller of the same read shares the first one's reply
 * (the frame, the page and the document's early reads all ask for the settings as a page opens). */
const inFlight = new Map<string, Promise<unknown>>();

/** The cache key: the name alone for an argument object without own keys, else name + ":" + its JSON. */
export function cacheKey(name: string, args: object): string {
  return Object.keys(args).length === 0 ? name : `${name}:${JSON.stringify(args)}`;
}

function invalidateAfter(name: CommandName): void {
  const targets = INVALIDATES[name];
  if (!targets) return;
  if (targets.includes(ALL)) {
    cache.clear();
    inFlight.clear();
    return;
  }
  // A read on its way was asked before the change: a later caller asks afresh.
  for (const store of [cache, inFlight]) {
    for (const key of [...store.keys()]) {
      for (const target of targets) {
        if (key === target || key.startsWith(target + ':')) {
          store.delete(key);
          break;
        }
      }
    }
  }
}

/** True when the page runs inside the desktop shell. */
export function isDesktopShell(): boolean {
  return typeof window !== 'undefined' && window.__ORVANTA__ != null;
}

export async function invokeCommand<N extends CommandName>(
  name: N,
  ...[args = {}, options = {}]: ArgsParam<N, InvokeOptions>
): Promise<CommandReply<N>> {
  type T = CommandReply<N>;
  const bypassCache = options.bypassCache ?? false;
  const key = cacheKey(name, args);
  const lifetime = options.ttlMs != null ? options.ttlMs : CACHE_TTL_MS[name];
  const cacheable = typeof lifetime === 'number' && lifetime > 0;

  if (!bypassCache && cacheable) {
    const hit = cache.get(key);
    if (hit && Date.now() - hit.timestamp < hit.ttl) return hit.data as T;
  }

  const bridge = typeof window !== 'undefined' ? window.__ORVANTA__ : undefined;
  if (bridge) {
    if (!cacheable) {
      // A rejection passes through unchanged and leaves the cache as it was.
      const reply = await bridge.invoke(name, args);
      invalidateAfter(name);
      return reply as T;
    }
    const shared = bypassCache ? undefined : inFlight.get(key);
    if (shared) return (await shared) as T;
    const asked = bridge.invoke(name, args).then((reply) => {
      // Stored only while this read is still the one on its way (a change since dropped it).
      if (inFlight.get(key) === asked) cache.set(key, { data: reply, timestamp: Date.now(), ttl: lifetime });
      return reply;
    });
    inFlight.set(key, asked);
    const done = () => {
      if (inFlight.get(key) === asked) inFlight.delete(key);
    };
    asked.then(done, done);
    return (await asked) as T;
  }

  const offline = OFFLINE_REPLIES[name];
  return (offline ? offline() : args) as T;
}

/** Empties the reply cache (tests; a fresh document starts empty anyway). */
export function clearReplyCache(): void {
  cache.clear();
  inFlight.clear();
}

/** Text of a failure reason as the pages show it. */
export function failureText(reason: unknown): string {
  if (typeof reason === 'string') return reason;
  if (reason instanceof Error) return reason.message;
  try {
    return JSON.stringify(reason) ?? String(reason);
  } catch {
    return String(reason);
  }
}
