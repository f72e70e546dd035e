// The command contract of the pages: every command name with the arguments it takes and the reply
// it answers. `invokeCommand` and the cache tables are keyed by it, so a misspelt name, a missing
// argument or a wrong reply type is a compile error. A new command gets its row here first.
import type * as R from './records';

/** An optional argument: absent or null means none. */
type Opt<T> = T | null | undefined;

/** A command that reads no argument. */
type NoArgs = Record<string, never>;
type InvoiceWindowArgs = { beforeId?: Opt<number>; limit?: Opt<number> };
/**
 * The window arguments of a list a page opens on: at most `limit` rows after a cursor on the list's
 * own order. Without them the whole list.
 */
type NewestFirstWindow = { beforeId?: Opt<number>; limit?: Opt<number> };
type OldestFirstWindow = { afterId?: Opt<number>; limit?: Opt<number> };
type ExpiryWindow = { afterExpiry?: Opt<string>; afterId?: Opt<number>; limit?: Opt<number> };
/** A book's cursor is the last row's date, source table and source id, all three or none. */
type BookWindow = {
  beforeDate?: Opt<string>;
  beforeSourceTable?: Opt<R.BookSource>;
  beforeSourceId?: Opt<number>;
  limit?: Opt<number>;
};

interface Row<A, Reply> {
  args: A;
  reply: Reply;
}

/** Commands the host answers. */
interface HostCommands {
  // ---- database, users and master data ----
  add_batch: Row<
    {
      itemId: number;
      storeId?: Opt<number>;
      batchNumber: string;
      expiryDate: string;
      quantity: number;
      purchasePrice: number;
    },
    R.Batch
  >;
  add_customer: Row<
    {
      name: string;
      code?: Opt<string>;
      phone?: Opt<string>;
      address?: Opt<string>;
      town?: Opt<string>;
      route?: Opt<string>;
      creditLimit?: Opt<number>;
      drugLicense?: Opt<string>;
      licenseExpiry?: Opt<string>;
      ntnStrn?: Opt<string>;
      cnic?: Opt<string>;
      ntcNo?: Opt<string>;
      isFiler?: Opt<number>;
    },
    R.Customer
  >;
  add_item: Row<
    {
      name: string;
      sku: string;
      unit: string;
      supplierId?: Opt<number>;
      basePrice: number;
      genericName?: Opt<string>;
      strength?: Opt<string>;
      tradePrice?: Opt<number>;
      retailPrice?: Opt<number>;
    },
    R.Item
  >;
  add_salesman: Row<{ name: string; phone?: Opt<string>; commissionRate?: Opt<number> }, R.Salesman>;
  add_store: Row<
    { name: string; location: string; storeType: string; drugLicense?: Opt<string>; licenseExpiry?: Opt<string> },
    R.Store
  >;
  add_supplier: Row<{ name: string; contact?: Opt<string> }, R.Supplier>;
  create_user: Row<{ username: string; passwordPass: string; role: string }, R.User>;
  delete_customer: Row<{ id: number }, true>;
  delete_item: Row<{ id: number }, true>;
  delete_salesman: Row<{ id: number }, true>;
  delete_store: Row<{ id: number }, true>;
  delete_supplier: Row<{ id: number }, true>;
  delete_user: Row<{ id: number }, true>;
  get_audit_history: Row<{ entityType: string; entityId: string }, R.AuditLog[]>;
  get_batches: Row<ExpiryWindow, R.StockRow[]>;
  get_bookers: Row<NoArgs, R.Booker[]>;
  get_customers: Row<OldestFirstWindow, R.Customer[]>;
  /** The item's batches holding stock; with includeEmpty, those at 0 too. */
  get_item_batches: Row<{ itemId: number; includeEmpty?: boolean }, R.StockRow[]>;
  get_items: Row<OldestFirstWindow, R.Item[]>;
  get_next_customer_code: Row<NoArgs, string>;
  get_next_vendor_code: Row<NoArgs, string>;
  get_next_vendor_sku: Row<{ vendorId: number }, string>;
  get_salesmen: Row<NoArgs, R.Salesman[]>;
  get_stores: Row<NoArgs, R.Store[]>;
  get_suppliers: Row<NoArgs, R.Supplier[]>;
  get_users: Row<NoArgs, R.User[]>;
  log_audit_entry: Row<
    {
      entityType: string;
      entityId: string;
      action: string;
      oldValues?: Opt<string>;
      newValues?: Opt<string>;
      modifiedBy?: Opt<string>;
      notes?: Opt<string>;
    },
    true
  >;
  login: Row<{ username: string; passwordPass: string }, R.User>;
  reset_user_password: Row<{ id: number; newPassword: string }, true>;

  // ---- AML compliance ----
  flag_dummy_invoice: Row<{ invoiceId: number; reason: string }, true>;
  generate_aml_regulatory_report: Row<{ reportType: string }, string>;
  get_aml_compliance_summary: Row<NoArgs, R.AmlComplianceSummary>;
  get_aml_vault_records: Row<
    { filterRisk?: Opt<string>; filterType?: Opt<string>; timeFrame?: Opt<string> },
    R.AmlVaultRecord[]
  >;
  get_customer_risk_profile: Row<{ customerName: string }, R.CustomerRiskProfile>;
  get_suspicious_entities: Row<NoArgs, R.SuspiciousEntity[]>;
  toggle_suspicious_status: Row<
    { entityType: string; entityId: string; isSuspicious: boolean; reason?: Opt<string> },
    true
  >;

  // ---- sales invoicing and stock ----
  calculate_invoice_totals: Row<
    { items: R.InvoiceItemInput[]; taxRate: number; discountAmount: number },
    R.InvoiceTotals
  >;
  create_invoice_atomic: Row<
    {
      customerName: string;
      // The chosen customer's code: the party the sale's customer look-ups read. Absent for a walk-in name.
      customerCode?: Opt<string>;
      salesmanId?: Opt<number>;
      bookerId?: Opt<number>;
      storeId?: Opt<number>;
      items: R.InvoiceItemInput[];
      taxAmount: number;
      discountAmount: number;
      userId: number;
      paymentMethod?: Opt<string>;
      paidAmount?: Opt<number>;
      furtherTaxAmount?: Opt<number>;
      advanceTaxAmount?: Opt<number>;
      furtherTaxRate?: Opt<number>;
      advanceTaxRate?: Opt<number>;
      customerCnic?: Opt<string>;
      customerNtn?: Opt<string>;
      customerNtc?: Opt<string>;
      customerDsl?: Opt<string>;
      isFiler?: Opt<number>;
      isDummy?: Opt<number>;
    },
    R.Invoice
  >;
  delete_invoice: Row<{ id: number }, true>;
  get_customer_invoices_sorted: Row<{ customerName: string }, R.Invoice[]>;
  get_dummy_invoices: Row<NewestFirstWindow, R.Invoice[]>;
  get_invoice_details: Row<{ invoiceQuery: string }, R.InvoiceDetails>;
  // Without arguments every invoice; a page may ask for the ones below an id, at most `limit`.
  get_invoices: Row<InvoiceWindowArgs, R.Invoice[]>;
  get_recent_invoices: Row<InvoiceWindowArgs, R.Invoice[]>;
  mark_invoice_printed: Row<{ invoiceId: number }, true>;
  print_invoice: Row<{ invoiceId: number }, R.PrintResult>;
  toggle_invoice_posting: Row<{ invoiceId: number }, R.Invoice>;

  // ---- purchases, returns and vouchers ----
  add_voucher: Row<{ voucherType: string; partyName: string; amount: number; description?: Opt<string> }, R.Voucher>;
  create_purchase_atomic: Row<{ supplierId: number; storeId: number; items: R.PurchaseItemInput[] }, R.Purchase>;
  create_purchase_return_atomic: Row<
    { supplierId: number; storeId: number; items: R.PurchaseReturnItemInput[]; reason: string },
    R.PurchaseReturn
  >;
  create_sales_return_atomic: Row<
    {
      customerName: string;
      // The chosen customer's code: the party the sale's customer look-ups read. Absent for a walk-in name.
      customerCode?: Opt<string>;
      salesmanId?: Opt<number>;
      storeId: number;
      items: R.SalesReturnItemInput[];
      reason: string;
      invoiceId?: Opt<number>;
    },
    R.SalesReturn
  >;
  delete_purchase: Row<{ id: number }, true>;
  delete_voucher: Row<{ id: number }, true>;
  get_cash_book: Row<{ dateFrom?: Opt<string>; dateTo?: Opt<string> } & BookWindow, R.CashBookEntry[]>;
  get_party_ledger: Row<{ partyName?: Opt<string> } & BookWindow, R.LedgerEntry[]>;
  get_purchase_returns: Row<NewestFirstWindow, R.PurchaseReturnView[]>;
  get_purchases: Row<NewestFirstWindow, R.PurchaseView[]>;
  get_sales_returns: Row<NewestFirstWindow, R.SalesReturnView[]>;
  get_vouchers: Row<NewestFirstWindow, R.Voucher[]>;
  toggle_voucher_posting: Row<{ voucherId: number }, R.Voucher>;

  // ---- dashboard, reports and analytics ----
  export_ims_sas_data: Row<{ exportType: string; dateFrom: string; dateTo: string }, string>;
  get_alerts_summary: Row<NoArgs, R.AlertsSummary>;
  get_analytics_summary: Row<NoArgs, R.AnalyticsSummary>;
  get_company_reports: Row<NoArgs, R.CompanyReport[]>;
  get_dashboard_stats: Row<NoArgs, R.DashboardStats>;
  get_expiry_report: Row<ExpiryWindow, R.ExpiryRow[]>;
  get_hourly_velocity_report: Row<NoArgs, R.TemporalPoint[]>;
  get_latest_invoices: Row<{ limit: number }, R.InvoiceHead[]>;
  get_product_reports: Row<NoArgs, R.ProductReport[]>;
  get_salesman_reports: Row<NoArgs, R.SalesmanReport[]>;
  get_stock_position: Row<{ dateFrom: string; dateTo: string }, R.StockPositionRow[]>;
  get_store_reports: Row<NoArgs, R.StoreReport[]>;
  get_temporal_analytics: Row<{ dimension: string; dateFrom?: Opt<string>; dateTo?: Opt<string> }, R.TemporalAnalytics>;

  // ---- settings, onboarding, network and demo data ----
  check_for_updates: Row<NoArgs, R.UpdateInfo>;
  complete_first_run_wizard: Row<{ data: R.FirstRunWizardData }, true>;
  complete_onboarding: Row<{ companyName: string; adminUsername: string; adminPassword: string }, R.User>;
  get_lan_ip_addresses: Row<NoArgs, string[]>;
  get_network_config: Row<NoArgs, R.NetworkConfig>;
  get_system_settings: Row<NoArgs, R.SettingsMap>;
  load_demo_pharma_data: Row<NoArgs, true>;
  purge_demo_data: Row<NoArgs, true | R.DemoPurgeKept>;
  purge_sample_mock_data: Row<NoArgs, true>;
  save_network_config: Row<{ config: R.NetworkConfig }, null>;
  save_system_settings: Row<{ settings: R.SettingsMap }, true>;
  test_admin_connection: Row<{ hostIp: string; port: number; secretToken: string }, true>;
}

/**
 * Names the pages' cache and offline tables carry that no host command answers: inside the desktop
 * shell a call fails with the shell's not-found text, outside it answers its offline value.
 */
type Unanswered = Row<Record<string, unknown>, unknown>;
interface UnansweredCommands {
  get_areas: Unanswered;
  get_towns: Unanswered;
  get_routes: Unanswered;
  get_supplier_ledger: Unanswered;
  get_stock_valuation: Unanswered;
  update_item: Unanswered;
  update_customer: Unanswered;
  update_supplier: Unanswered;
  update_store: Unanswered;
  update_salesman: Unanswered;
  create_invoice: Unanswered;
  update_invoice: Unanswered;
  post_invoice: Unanswered;
  create_purchase: Unanswered;
  create_voucher: Unanswered;
  export_ims_data: Unanswered;
  export_sas_data: Unanswered;
}

export interface Commands extends HostCommands, UnansweredCommands {}

export type CommandName = keyof Commands;
export type HostCommandName = keyof HostCommands;
export type CommandArgs<N extends CommandName> = Commands[N]['args'];
export type CommandReply<N extends CommandName> = Commands[N]['reply'];

/** The argument list after the name: the argument object may be left out when none is required. */
export type ArgsParam<N extends CommandName, Options> =
  Record<string, never> extends CommandArgs<N>
    ? [args?: CommandArgs<N>, options?: Options]
    : [args: CommandArgs<N>, options?: Options];
