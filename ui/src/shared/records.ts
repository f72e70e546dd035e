// The records the host commands answer and take, with their JSON keys. Integers and floats are
// both `number`; a value the host may leave empty is `| null`.

// ---- users and audit ----

export interface User {
  id: number;
  username: string;
  role: string;
  created_at: string;
}

export interface AuditLog {
  id: number;
  entity_type: string;
  entity_id: string;
  action: string;
  old_values: string | null;
  new_values: string | null;
  modified_by: string;
  modified_at: string;
  notes: string | null;
}

// ---- master data ----

export interface Customer {
  id: number;
  code: string;
  name: string;
  phone: string | null;
  address: string | null;
  created_at: string;
  is_suspicious: number;
  suspicious_reason: string | null;
  credit_limit: number | null;
  drug_license: string | null;
  license_expiry: string | null;
  ntn_strn: string | null;
  town: string | null;
  route: string | null;
  cnic: string | null;
  ntc_no: string | null;
  is_filer: number | null;
}

export interface Supplier {
  id: number;
  name: string;
  contact: string | null;
  is_suspicious: number;
  suspicious_reason: string | null;
}

export interface Salesman {
  id: number;
  name: string;
  phone: string | null;
  commission_rate: number;
  is_suspicious: number;
  suspicious_reason: string | null;
}

export interface Booker {
  id: number;
  name: string;
  phone: string | null;
}

export interface Store {
  id: number;
  name: string;
  location: string;
  store_type: string;
  drug_license: string | null;
  license_expiry: string | null;
  is_active: number | null;
}

export interface Item {
  id: number;
  name: string;
  sku: string;
  unit: string;
  supplier_id: number | null;
  base_price: number;
  total_stock: number;
  generic_name: string | null;
  strength: string | null;
  trade_price: number;
  retail_price: number;
}

/** A batch as `add_batch` answers it. */
export interface Batch {
  id: number;
  item_id: number;
  store_id: number;
  batch_number: string;
  expiry_date: string;
  quantity: number;
  purchase_price: number;
}

/** A batch with its item's name and SKU, as the batch lists answer it. */
export interface StockRow extends Batch {
  item_name: string;
  item_sku: string;
}

// ---- AML compliance ----

export interface AmlComplianceSummary {
  total_audited_transactions: number;
  high_cash_ctr_count: number;
  structuring_alerts_count: number;
  off_hours_trades_count: number;
  dummy_invoices_count: number;
  total_flagged_volume: number;
  average_risk_score: number;
  unreviewed_alerts_count: number;
  system_integrity_status: string;
  last_audit_sync: string;
}

export interface AmlVaultRecord {
  id: number;
  reference_no: string;
  entity_type: string;
  party_name: string;
  amount: number;
  risk_level: string;
  risk_score: number;
  violation_codes: string;
  reason_narrative: string;
  operator_username: string;
  timestamp: string;
  hour: number;
  day: number;
  week: number;
  month: number;
  quarter: number;
  year: number;
  is_reported_ctr: number;
  is_reported_str: number;
  integrity_hash: string;
}

export interface SuspiciousEntity {
  entity_type: string;
  entity_id: string;
  name: string;
  is_suspicious: number;
  suspicious_reason: string | null;
  updated_at: string;
}

export interface CustomerRiskProfile {
  customer_name: string;
  total_invoices: number;
  total_amount_billed: number;
  total_returns_count: number;
  total_returns_amount: number;
  pending_outstanding_balance: number;
  is_high_return_risk: boolean;
  has_pending_balance: boolean;
  risk_alert_message: string;
}

// ---- sales ----

/** One invoice line as a page sends it. */
export interface InvoiceItemInput {
  item_id: number;
  quantity: number;
  bonus_quantity?: number;
  unit_price: number;
  disc1_rate?: number;
  disc2_rate?: number;
  total_price: number;
}

export interface InvoiceTotals {
  subtotal: number;
  tax_amount: number;
  discount_amount: number;
  net_total: number;
}

/** The AML screening, the integrity digest and the reporting time buckets a sale and a voucher both carry. */
export interface ScreenedDocument {
  is_flagged_aml: number;
  aml_risk_score: number;
  aml_flags: string | null;
  integrity_hash: string | null;
  created_hour: number;
  created_day: number;
  created_week: number;
  created_month: number;
  created_quarter: number;
  created_year: number;
}

export interface Invoice extends ScreenedDocument {
  id: number;
  invoice_number: string;
  customer_name: string;
  salesman_id: number | null;
  booker_id: number | null;
  store_id: number;
  total_amount: number;
  tax_amount: number;
  discount_amount: number;
  net_amount: number;
  created_by: number;
  created_at: string;
  is_posted: number;
  is_printed: number;
  is_suspicious: number;
  suspicious_reason: string | null;
  payment_method: string;
  paid_amount: number;
  due_balance: number;
  is_dummy: number;
  is_voided: number;
  further_tax_amount: number | null;
  advance_tax_amount: number | null;
  further_tax_rate: number | null;
  advance_tax_rate: number | null;
  customer_cnic: string | null;
  customer_ntn: string | null;
  customer_ntc: string | null;
  customer_dsl: string | null;
  is_filer: number | null;
}

export interface InvoiceItemRow {
  id: number;
  item_id: number;
  item_name: string;
  sku: string;
  batch_id: number | null;
  batch_number: string;
  expiry_date: string;
  quantity: number;
  bonus_quantity: number;
  unit_price: number;
  disc1_rate: number;
  disc2_rate: number;
  total_price: number;
}

export interface InvoiceDetails {
  invoice: Invoice;
  items: InvoiceItemRow[];
}

export interface PrintResult {
  success: boolean;
  job_id: string;
  printer_name: string;
  message: string;
}

// ---- purchases, returns and vouchers ----

export interface PurchaseItemInput {
  item_id: number;
  batch_number: string;
  expiry_date: string;
  quantity: number;
  purchase_price: number;
}

/** A returned line; sales and purchase returns send the same keys. */
export interface ReturnItemInput {
  item_id: number;
  batch_id: number;
  quantity: number;
  unit_price: number;
}
export type SalesReturnItemInput = ReturnItemInput;
export type PurchaseReturnItemInput = ReturnItemInput;

export interface Purchase {
  id: number;
  purchase_number: string;
  supplier_id: number;
  store_id: number;
  total_amount: number;
  status: string;
  created_at: string;
}

export interface PurchaseView {
  id: number;
  purchase_number: string;
  supplier_id: number;
  supplier_name: string;
  store_id: number;
  store_name: string;
  total_amount: number;
  created_at: string;
  item_count: number;
}

export interface SalesReturn {
  id: number;
  return_number: string;
  invoice_id: number | null;
  customer_name: string;
  salesman_id: number | null;
  store_id: number;
  total_amount: number;
  reason: string;
  created_at: string;
}

export interface SalesReturnView {
  id: number;
  return_number: string;
  invoice_id: number | null;
  invoice_number: string | null;
  customer_id: number | null;
  customer_name: string;
  total_amount: number;
  reason: string;
  created_at: string;
}

export interface PurchaseReturn {
  id: number;
  return_number: string;
  supplier_id: number;
  store_id: number;
  total_amount: number;
  reason: string;
  created_at: string;
}

export interface PurchaseReturnView {
  id: number;
  return_number: string;
  supplier_id: number;
  supplier_name: string;
  total_amount: number;
  reason: string;
  created_at: string;
}

export interface Voucher extends ScreenedDocument {
  id: number;
  voucher_number: string;
  voucher_type: string;
  party_name: string;
  amount: number;
  description: string;
  status: string;
  created_at: string;
  is_dummy: number;
}

export interface CashBookEntry {
  id: number;
  date: string;
  voucher_type: string;
  ref_no: string;
  party_name: string;
  description: string;
  debit: number;
  credit: number;
  balance: number;
  /** In a window only: the row's source, the cursor of the next window. */
  source_table?: BookSource;
  source_id?: number;
}

/** The table a book row comes from. */
export type BookSource = 'invoices' | 'vouchers';

export interface LedgerEntry {
  id: number;
  date: string;
  type: string;
  ref_no: string;
  description: string;
  debit: number;
  credit: number;
  balance: number;
  /** In a window only: the row's source, the cursor of the next window. */
  source_table?: BookSource;
  source_id?: number;
}

// ---- dashboard, reports and analytics ----

export interface DashboardStats {
  total_revenue: number;
  total_invoices: number;
  total_purchases: number;
  total_sales_returns: number;
  total_items: number;
  total_stores: number;
  low_stock_count: number;
  near_expiry_count: number;
  system_status: string;
}

/** The dashboard's figures before (or without) a reply: every count zero, no status text. */
export const EMPTY_DASHBOARD_STATS: DashboardStats = {
  total_revenue: 0,
  total_invoices: 0,
  total_purchases: 0,
  total_sales_returns: 0,
  total_items: 0,
  total_stores: 0,
  low_stock_count: 0,
  near_expiry_count: 0,
  system_status: '',
};

export interface AlertsSummary {
  unprinted_invoices: number;
  unposted_invoices: number;
  unposted_vouchers: number;
  near_expiry_batches: number;
  low_stock_items: number;
  suspicious_entities_count: number;
  cash_balance: number;
  bank_balance: number;
  aml_alerts_count: number;
  dummy_memos_count: number;
}

export interface ExpiryRow {
  id: number;
  item_name: string;
  sku: string;
  batch_number: string;
  expiry_date: string;
  quantity: number;
  trade_price: number;
  total_value: number;
  days_remaining: number;
}

export interface StoreReport {
  store_id: number;
  store_name: string;
  store_type: string;
  total_batches: number;
  total_stock_items: number;
  stock_valuation: number;
}

export interface CompanyReport {
  supplier_id: number;
  supplier_name: string;
  total_purchases: number;
  total_purchase_returns: number;
  active_skus: number;
}

export interface ProductReport {
  item_id: number;
  item_name: string;
  sku: string;
  total_sold_qty: number;
  total_returned_qty: number;
  current_stock: number;
  total_revenue: number;
}

export interface SalesmanReport {
  salesman_id: number;
  salesman_name: string;
  total_sales: number;
  total_returns: number;
  net_sales: number;
  commission_earned: number;
}

export interface TemporalPoint {
  dimension_key: string;
  label: string;
  sales_volume: number;
  invoice_count: number;
  purchases_volume: number;
  cash_inflow: number;
  cash_outflow: number;
  average_bill_size: number;
  flagged_aml_count: number;
}

export interface TemporalAnalytics {
  dimension_type: string;
  time_series: TemporalPoint[];
  peak_hour: string;
  peak_day: string;
  peak_quarter: string;
  total_period_revenue: number;
  total_period_purchases: number;
  net_cash_flow: number;
}

export interface TopSellingItem {
  item_name: string;
  sku: string;
  total_quantity_sold: number;
  total_revenue_generated: number;
}

export interface RevenueTrendPoint {
  date_label: string;
  revenue: number;
}

export interface AnalyticsSummary {
  top_selling_items: TopSellingItem[];
  customer_returns_analysis: CustomerRiskProfile[];
  monthly_revenue_trend: RevenueTrendPoint[];
  fast_moving_items_count: number;
  slow_moving_items_count: number;
}

/** The head of one invoice as the dashboard lists it (newest first). */
export interface InvoiceHead {
  id: number;
  invoice_number: string;
  customer_name: string;
  created_at: string | null;
  is_posted: number;
  net_amount: number;
}

/** One item's units over a range of local dates: closing = opening + inward - dispatched. */
export interface StockPositionRow {
  item_id: number;
  sku: string;
  item_name: string;
  unit: string;
  opening_stock: number;
  inward_qty: number;
  dispatched_qty: number;
  closing_stock: number;
}

// ---- settings, onboarding, network ----

/** The stored settings: key → text. */
export type SettingsMap = Record<string, string>;

export interface FirstRunWizardData {
  company_name: string;
  company_urdu_name: string;
  business_type: string;
  ntn_strn: string;
  drug_license: string;
  phone: string;
  address: string;
  owner_signature: string;
  invoice_terms: string;
  guidelines: string;
}

export interface NetworkConfig {
  mode: string;
  host_ip: string;
  port: number;
  secret_token: string;
  is_listening: boolean;
  available_ips: string[];
}

/** A sample row the demo purge left because the user's own records still need it. */
export interface KeptDemoRow {
  /** Its table: invoices, sales_returns, batches, items, customers, … */
  table: string;
  id: number;
  /** Its number or name as the pages show it. */
  name: string;
}

/** The reply of a demo purge that kept sample rows; a purge that removed every one answers true. */
export interface DemoPurgeKept {
  kept: KeptDemoRow[];
}

export interface UpdateInfo {
  is_latest: boolean;
  current_version: string;
  latest_version: string;
  release_channel: string;
  build_hash: string;
  release_notes: string;
  signature_verified: boolean;
  update_url: string | null;
}
