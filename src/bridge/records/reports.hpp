/*
 * Writes finished report figures as JSON objects into the caller's string. Nothing is computed
 * here: totals, averages, net figures and days are copied from the records, so a change to how a
 * figure is worked out belongs where the record is filled. Summary records pass their lists whole
 * to field(), and the shape of each entry is then decided by the writer for the entry's type. The
 * overloads hold no state between calls, and each must close its object with end().
 */
#pragma once
// JSON forms of the dashboard, alert, report and analytics records.
#include <string>

#include "bridge/json_writer.hpp"
#include "bridge/records/compliance.hpp"
#include "commands/reports/records.hpp"

namespace orvanta {

// Returns have their own key and are not taken off total_revenue here.
inline void write_json(std::string& out, const DashboardStats& r) {
    json::ObjectWriter w(out);
    w.field("total_revenue", r.total_revenue);
    w.field("total_invoices", r.total_invoices);
    w.field("total_purchases", r.total_purchases);
    w.field("total_sales_returns", r.total_sales_returns);
    w.field("total_items", r.total_items);
    w.field("total_stores", r.total_stores);
    w.field("low_stock_count", r.low_stock_count);
    w.field("near_expiry_count", r.near_expiry_count);
    w.field("system_status", r.system_status);
    w.end();
}

// A count of zero still writes its key, so a reader can tell "nothing to report" from a key it
// does not know.
inline void write_json(std::string& out, const AlertsSummary& r) {
    json::ObjectWriter w(out);
    w.field("unprinted_invoices", r.unprinted_invoices);
    w.field("unposted_invoices", r.unposted_invoices);
    w.field("unposted_vouchers", r.unposted_vouchers);
    w.field("near_expiry_batches", r.near_expiry_batches);
    w.field("low_stock_items", r.low_stock_items);
    w.field("suspicious_entities_count", r.suspicious_entities_count);
    w.field("cash_balance", r.cash_balance);
    w.field("bank_balance", r.bank_balance);
    w.field("aml_alerts_count", r.aml_alerts_count);
    w.field("dummy_memos_count", r.dummy_memos_count);
    w.end();
}

// total_value and days_remaining are not recomputed from quantity, trade_price or expiry_date. A
// row filled with 5 days remaining still says 5 when its text is read a day later.
inline void write_json(std::string& out, const ExpiryRow& r) {
    json::ObjectWriter w(out);
    w.field("id", r.id);
    w.field("item_name", r.item_name);
    w.field("sku", r.sku);
    w.field("batch_number", r.batch_number);
    w.field("expiry_date", r.expiry_date);
    w.field("quantity", r.quantity);
    w.field("trade_price", r.trade_price);
    w.field("total_value", r.total_value);
    w.field("days_remaining", r.days_remaining);
    w.end();
}

inline void write_json(std::string& out, const StoreReport& r) {
    json::ObjectWriter w(out);
    w.field("store_id", r.store_id);
    w.field("store_name", r.store_name);
    w.field("store_type", r.store_type);
    w.field("total_batches", r.total_batches);
    w.field("total_stock_items", r.total_stock_items);
    w.field("stock_valuation", r.stock_valuation);
    w.end();
}

// The company of this report is a supplier, as the keys show. Purchases and returns stand side by
// side without a net figure: with 100 bought and 20 returned, the reader gets 100 and 20 and must
// subtract for itself.
inline void write_json(std::string& out, const CompanyReport& r) {
    json::ObjectWriter w(out);
    w.field("supplier_id", r.supplier_id);
    w.field("supplier_name", r.supplier_name);
    w.field("total_purchases", r.total_purchases);
    w.field("total_purchase_returns", r.total_purchase_returns);
    w.field("active_skus", r.active_skus);
    w.end();
}

// Sold and returned quantities are kept apart, and current_stock is a figure of its own that is
// not derived from them.
inline void write_json(std::string& out, const ProductReport& r) {
    json::ObjectWriter w(out);
    w.field("item_id", r.item_id);
    w.field("item_name", r.item_name);
    w.field("sku", r.sku);
    w.field("total_sold_qty", r.total_sold_qty);
    w.field("total_returned_qty", r.total_returned_qty);
    w.field("current_stock", r.current_stock);
    w.field("total_revenue", r.total_revenue);
    w.end();
}

// net_sales and commission_earned come ready-made; this writer does not compare net_sales with
// total_sales and total_returns.
inline void write_json(std::string& out, const SalesmanReport& r) {
    json::ObjectWriter w(out);
    w.field("salesman_id", r.salesman_id);
    w.field("salesman_name", r.salesman_name);
    w.field("total_sales", r.total_sales);
    w.field("total_returns", r.total_returns);
    w.field("net_sales", r.net_sales);
    w.field("commission_earned", r.commission_earned);
    w.end();
}

// There is no item id in this shape, so sku is the member to match an entry with an item.
inline void write_json(std::string& out, const TopSellingItem& r) {
    json::ObjectWriter w(out);
    w.field("item_name", r.item_name);
    w.field("sku", r.sku);
    w.field("total_quantity_sold", r.total_quantity_sold);
    w.field("total_revenue_generated", r.total_revenue_generated);
    w.end();
}

// date_label is what a reader gets to place the point; no other date is sent with it.
inline void write_json(std::string& out, const RevenueTrendPoint& r) {
    json::ObjectWriter w(out);
    w.field("date_label", r.date_label);
    w.field("revenue", r.revenue);
    w.end();
}

// The three lists are nested inside this object, so adding a key to an entry's writer also changes
// this reply.
inline void write_json(std::string& out, const AnalyticsSummary& r) {
    json::ObjectWriter w(out);
    w.field("top_selling_items", r.top_selling_items);
    w.field("customer_returns_analysis", r.customer_returns_analysis);
    w.field("monthly_revenue_trend", r.monthly_revenue_trend);
    w.field("fast_moving_items_count", r.fast_moving_items_count);
    w.field("slow_moving_items_count", r.slow_moving_items_count);
    w.end();
}

// One point of the series that TemporalAnalytics carries. average_bill_size is sent as held, so a
// point with an invoice_count of 0 causes no division here; the value for that case is settled by
// whoever fills the record.
inline void write_json(std::string& out, const TemporalPoint& r) {
    json::ObjectWriter w(out);
    w.field("dimension_key", r.dimension_key);
    w.field("label", r.label);
    w.field("sales_volume", r.sales_volume);
    w.field("invoice_count", r.invoice_count);
    w.field("purchases_volume", r.purchases_volume);
    w.field("cash_inflow", r.cash_inflow);
    w.field("cash_outflow", r.cash_outflow);
    w.field("average_bill_size", r.average_bill_size);
    w.field("flagged_aml_count", r.flagged_aml_count);
    w.end();
}

// dimension_type tells the reader how to take the keys of the series. The peaks and period totals
// are separate members and are not gathered from time_series here, so a caller that trims the
// series must adjust them itself.
inline void write_json(std::string& out, const TemporalAnalytics& r) {
    json::ObjectWriter w(out);
    w.field("dimension_type", r.dimension_type);
    w.field("time_series", r.time_series);
    w.field("peak_hour", r.peak_hour);
    w.field("peak_day", r.peak_day);
    w.field("peak_quarter", r.peak_quarter);
    w.field("total_period_revenue", r.total_period_revenue);
    w.field("total_period_purchases", r.total_period_purchases);
    w.field("net_cash_flow", r.net_cash_flow);
    w.end();
}

}  // namespace orvanta

namespace orvanta {

// A short form of an invoice: its six keys carry the same names as in the full Invoice object, so
// a reader can treat both alike for these.
inline void write_json(std::string& out, const InvoiceHead& r) {
    json::ObjectWriter w(out);
    w.field("id", r.id);
    w.field("invoice_number", r.invoice_number);
    w.field("customer_name", r.customer_name);
    w.field("created_at", r.created_at);
    w.field("is_posted", r.is_posted);
    w.field("net_amount", r.net_amount);
    w.end();
}

// closing_stock is copied, not worked out. With opening 10, inward 5 and dispatched 3, a closing
// figure of 12 appears only if the record already holds 12.
inline void write_json(std::string& out, const StockPositionRow& r) {
    json::ObjectWriter w(out);
    w.field("item_id", r.item_id);
    w.field("sku", r.sku);
    w.field("item_name", r.item_name);
    w.field("unit", r.unit);
    w.field("opening_stock", r.opening_stock);
    w.field("inward_qty", r.inward_qty);
    w.field("dispatched_qty", r.dispatched_qty);
    w.field("closing_stock", r.closing_stock);
    w.end();
}

}  // namespace orvanta
