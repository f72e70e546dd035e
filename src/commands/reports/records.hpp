/*
 * Plain value records that the report bodies fill and hand back; nothing here computes or checks.
 * The row readers of the expiry and salesman reports copy the stored columns first and then derive
 * the remaining fields from them, while the product and stock position reports read the item
 * columns first and add the unit figures in a later pass.
 */
#pragma once
// Records of the dashboard, alert, report and analytics commands.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/compliance/records.hpp"

namespace orvanta {

struct DashboardStats {
    double total_revenue = 0.0;
    std::int64_t total_invoices = 0;
    double total_purchases = 0.0;
    double total_sales_returns = 0.0;
    std::int64_t total_items = 0;
    std::int64_t total_stores = 0;
    std::int64_t low_stock_count = 0;
    std::int64_t near_expiry_count = 0;
    std::string system_status;
};

struct AlertsSummary {
    std::int64_t unprinted_invoices = 0;
    std::int64_t unposted_invoices = 0;
    std::int64_t unposted_vouchers = 0;
    std::int64_t near_expiry_batches = 0;
    std::int64_t low_stock_items = 0;
    std::int64_t suspicious_entities_count = 0;
    double cash_balance = 0.0;
    double bank_balance = 0.0;
    std::int64_t aml_alerts_count = 0;
    std::int64_t dummy_memos_count = 0;
};

struct ExpiryRow {
    std::int64_t id = 0;
    std::string item_name;
    std::string sku;
    std::string batch_number;
    std::string expiry_date;
    std::int64_t quantity = 0;
    // The item's trade price, or its base price when that is NULL, or 0.0 when both are.
    double trade_price = 0.0;
    double total_value = 0.0;
    // Calendar days from the local today to the expiry date, negative once it has passed:
    // 2025-03-03 seen on 2025-02-28 gives 3. A text that does not parse as a date gives 365.
    std::int64_t days_remaining = 0;
};

struct StoreReport {
    std::int64_t store_id = 0;
    std::string store_name;
    std::string store_type;
    std::int64_t total_batches = 0;
    // Units summed over the store's batches, not a number of distinct items.
    std::int64_t total_stock_items = 0;
    // Valued at each batch's purchase price, whereas ExpiryRow values stock at the trade price.
    double stock_valuation = 0.0;
};

struct CompanyReport {
    std::int64_t supplier_id = 0;
    std::string supplier_name;
    double total_purchases = 0.0;
    double total_purchase_returns = 0.0;
    std::int64_t active_skus = 0;
};

struct ProductReport {
    std::int64_t item_id = 0;
    std::string item_name;
    std::string sku;
    std::int64_t total_sold_qty = 0;
    std::int64_t total_returned_qty = 0;
    std::int64_t current_stock = 0;
    // Returns are not taken off, just as total_sold_qty stays gross of total_returned_qty.
    double total_revenue = 0.0;
};

struct SalesmanReport {
    std::int64_t salesman_id = 0;
    std::string salesman_name;
    double total_sales = 0.0;
    double total_returns = 0.0;
    // Sales less returns, held at zero: sales of 100 with returns of 130 give 0, so commission
    // cannot turn negative through returns.
    double net_sales = 0.0;
    // The rate is a percentage of net_sales: 5 on 800 gives 40.
    double commission_earned = 0.0;
};

struct TopSellingItem {
    std::string item_name;
    std::string sku;
    std::int64_t total_quantity_sold = 0;
    double total_revenue_generated = 0.0;
};

struct RevenueTrendPoint {
    std::string date_label;
    double revenue = 0.0;
};

struct AnalyticsSummary {
    std::vector<TopSellingItem> top_selling_items;
    std::vector<CustomerRiskProfile> customer_returns_analysis;
    std::vector<RevenueTrendPoint> monthly_revenue_trend;
    std::int64_t fast_moving_items_count = 0;
    std::int64_t slow_moving_items_count = 0;
};

struct TemporalPoint {
    std::string dimension_key;
    std::string label;
    double sales_volume = 0.0;
    std::int64_t invoice_count = 0;
    double purchases_volume = 0.0;
    double cash_inflow = 0.0;
    double cash_outflow = 0.0;
    double average_bill_size = 0.0;
    std::int64_t flagged_aml_count = 0;
};

struct TemporalAnalytics {
    std::string dimension_type;
    std::vector<TemporalPoint> time_series;
    std::string peak_hour;
    std::string peak_day;
    std::string peak_quarter;
    double total_period_revenue = 0.0;
    double total_period_purchases = 0.0;
    double net_cash_flow = 0.0;
};

}  // namespace orvanta

namespace orvanta {

// The head of one invoice as the dashboard lists it.
struct InvoiceHead {
    std::int64_t id = 0;
    std::string invoice_number;
    std::string customer_name;
    std::optional<std::string> created_at;
    std::int64_t is_posted = 1;
    double net_amount = 0.0;
};

// One item's stock over a range of local dates, from the documents:
// closing = opening + inward - dispatched, the closing of a range that ends
// today being the stock on hand.
struct StockPositionRow {
    std::int64_t item_id = 0;
    std::string sku;
    std::string item_name;
    std::string unit;
    // Derived last, from closing_stock: closing 44 with 20 in and 5 out gives 29.
    std::int64_t opening_stock = 0;
    // Purchases plus counted sales returns within the range.
    std::int64_t inward_qty = 0;
    // Invoices other than dummy memos, plus purchase returns.
    std::int64_t dispatched_qty = 0;
    // Stock on hand with later movements undone: 50 on hand, 10 in and 4 out since the range
    // ended, gives 44.
    std::int64_t closing_stock = 0;
};

}  // namespace orvanta
