// The dashboard, report and analytics commands on a distributor's size
// (20,000 items, 200,000 batches, 150,000 invoices with 1,000,000 lines over
// three years, 200,000 vouchers), each beside its statements run bare
// through the SQLite C API.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "bench_support.hpp"
#include "bridge/dispatcher.hpp"
#include "database/connection.hpp"

namespace {

// Rows made by recursive statements: quick to build, spread like real data
// (every hour, day and week; a few dummy memos; most batches empty).
void fill_distributor() {
    auto db = orvanta::db::open_database();
    db.exec(R"SQL(
BEGIN;
WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 50)
INSERT INTO suppliers (name, contact) SELECT 'Supplier ' || x, '021-' || x FROM n;
WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 100)
INSERT INTO salesmen (name, commission_rate) SELECT 'Salesman ' || x, (x % 5) * 0.5 FROM n;
WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 2000)
INSERT INTO customers (code, name, town) SELECT 'CUST-' || x, 'Pharmacy ' || x, 'Town ' || (x % 40) FROM n;
WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 20000)
INSERT INTO items (name, sku, unit, supplier_id, base_price, trade_price)
SELECT 'Product ' || x, 'SKU-' || (100000 + x), 'TAB', 1 + x % 50, 10.0 + (x % 977) * 0.37, 10.5 + (x % 977) * 0.37 FROM n;
WITH RECURSIVE n(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM n WHERE x < 199999)
INSERT INTO batches (item_id, store_id, batch_number, expiry_date, quantity, purchase_price)
SELECT 1 + x % 20000, 1 + x % 3, 'LOT-' || x, date('2026-01-01', '+' || (x * 7 % 1500) || ' days'),
       CASE WHEN x % 5 = 0 THEN (x * 31) % 500 ELSE 0 END, 5.0 + (x % 101) * 0.25 FROM n;
WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 150000)
INSERT INTO invoices (invoice_number, customer_name, salesman_id, store_id, total_amount, tax_amount, discount_amount,
                      net_amount, created_at, is_posted, is_printed, payment_method, paid_amount, due_balance, is_dummy)
SELECT 'SOB-' || x, 'Pharmacy ' || (1 + x * 7 % 2000), 1 + x % 100, 1 + x % 3, 1000.0, 0, 0, 500.0 + (x % 997) * 3.5,
       datetime('2024-01-01', '+' || (x * 631) || ' seconds'), x % 7 <> 0, x % 3 = 0,
       CASE WHEN x % 2 = 0 THEN 'CASH' ELSE 'CREDIT' END, 250.0, 250.0 + (x % 997) * 3.5, x % 100 = 0 FROM n;
UPDATE invoices SET created_hour = CAST(strftime('%H', created_at) AS INTEGER),
                    created_day = CAST(strftime('%d', created_at) AS INTEGER),
                    created_week = 1 + CAST(strftime('%W', created_at) AS INTEGER) % 53,
                    created_month = CAST(strftime('%m', created_at) AS INTEGER),
                    created_quarter = (CAST(strftime('%m', created_at) AS INTEGER) + 2) / 3,
                    created_year = CAST(strftime('%Y', created_at) AS INTEGER);
WITH RECURSIVE n(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM n WHERE x < 999999)
INSERT INTO invoice_items (invoice_id, item_id, batch_id, quantity, bonus_quantity, unit_price, total_price)
SELECT 1 + x * 3 / 20, 1 + (x * 7919) % 20000, 1 + x % 200000, 1 + x % 20, CASE WHEN x % 9 = 0 THEN 1 ELSE 0 END,
       12.5, (1 + x % 20) * 12.5 FROM n;
WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 30000)
INSERT INTO purchases (purchase_number, supplier_id, store_id, total_amount, created_at)
SELECT 'PO-' || x, 1 + x % 50, 1 + x % 3, 5000.0 + x % 1000, datetime('2024-01-01', '+' || (x * 3150) || ' seconds') FROM n;
WITH RECURSIVE n(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM n WHERE x < 89999)
INSERT INTO purchase_items (purchase_id, item_id, batch_number, expiry_date, quantity, purchase_price, total_price)
SELECT 1 + x / 3, 1 + (x * 13) % 20000, 'LOT-P' || x, '2028-01-01', 100, 5.0, 500.0 FROM n;
WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 5000)
INSERT INTO sales_returns (return_number, invoice_id, customer_name, salesman_id, store_id, total_amount, reason, created_at)
SELECT 'SR-' || x, x * 30, 'Pharmacy ' || (1 + x % 2000), 1 + x % 100, 1, 100.0, 'Expired', datetime('2024-01-01', '+' || (x * 18900) || ' seconds') FROM n;
INSERT INTO sales_return_items (return_id, item_id, batch_id, quantity, unit_price, total_price)
SELECT id, 1 + (id * 17) % 20000, 1 + id, 2, 50.0, 100.0 FROM sales_returns;
WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 2000)
INSERT INTO purchase_returns (return_number, supplier_id, store_id, total_amount, reason, created_at)
SELECT 'PR-' || x, 1 + x % 50, 1, 300.0, 'Damaged', datetime('2024-01-01', '+' || (x * 47000) || ' seconds') FROM n;
INSERT INTO purchase_return_items (return_id, item_id, batch_id, quantity, unit_price, total_price)
SELECT id, 1 + (id * 29) % 20000, 1 + id * 3, 3, 100.0, 300.0 FROM purchase_returns;
WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 200000)
INSERT INTO vouchers (voucher_number, voucher_type, party_name, amount, status, created_at)
SELECT 'V-' || x, CASE x % 5 WHEN 0 THEN 'CRV' WHEN 1 THEN 'CPV' WHEN 2 THEN 'BRV' WHEN 3 THEN 'BPV' ELSE 'JV' END,
       'Pharmacy ' || (1 + x % 2000), 100.0 + x % 900, CASE WHEN x % 11 = 0 THEN 'UNPOSTED' ELSE 'POSTED' END,
       datetime('2024-01-01', '+' || (x * 473) || ' seconds') FROM n;
WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 50000)
INSERT INTO aml_audit_vault (reference_no, entity_type, party_name, amount, risk_level, risk_score, violation_codes,
                             reason_narrative, operator_username, hour, integrity_hash)
SELECT 'SOB-' || (x * 3), 'INVOICE', 'Pharmacy ' || (x % 2000), 600000.0, 'HIGH', 45.0, 'CTR_HIGH_CASH_THRESHOLD',
       'Cash above the threshold.', 'ADMIN', x % 24, 'F' FROM n;
COMMIT;
ANALYZE;
)SQL");
}

std::filesystem::path data() { return orvanta::bench::use_data_folder("reports", fill_distributor); }

void command(benchmark::State& state, const char* name, const char* args) {
    data();
    for (auto _ : state) {
        auto reply = orvanta::dispatch_text(name, args);
        if (!reply.ok) state.SkipWithError(reply.text.c_str());
        benchmark::DoNotOptimize(reply);
    }
}

// The statements a command cannot do without, stepped to their end.
void floor(benchmark::State& state, std::vector<std::string> statements) {
    const auto file = data();
    for (auto _ : state) {
        sqlite3* h = orvanta::bench::bare_open(file);
        for (const auto& sql : statements) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_value(st, 0));
            sqlite3_finalize(st);
        }
        sqlite3_close(h);
    }
}

#define REPORT_CASE(Case, name, args, ...)                               \
    void Case##_Command(benchmark::State& s) { command(s, name, args); } \
    void Case##_Floor(benchmark::State& s) { floor(s, {__VA_ARGS__}); }  \
    BENCHMARK(Case##_Command)->Unit(benchmark::kMillisecond);            \
    BENCHMARK(Case##_Floor)->Unit(benchmark::kMillisecond)

REPORT_CASE(ReportsDashboard, "get_dashboard_stats", "{}",
            "SELECT COALESCE(SUM(net_amount), 0.0), COUNT(*) FROM invoices WHERE COALESCE(is_dummy, 0) = 0",
            "SELECT COALESCE(SUM(total_amount), 0.0) FROM purchases",
            "SELECT COALESCE(SUM(total_amount), 0.0) FROM sales_returns", "SELECT COUNT(*) FROM items",
            "SELECT COUNT(*) FROM stores",
            "SELECT COUNT(*) FROM (SELECT i.id, COALESCE(SUM(b.quantity), 0) AS total FROM items i LEFT JOIN batches b "
            "ON i.id = b.item_id GROUP BY i.id HAVING total < 50)",
            "SELECT COUNT(*) FROM batches WHERE quantity > 0 AND date(expiry_date) <= date('now', '+90 days')");
REPORT_CASE(ReportsAlerts, "get_alerts_summary", "{}",
            "SELECT SUM(COALESCE(is_printed, 0) = 0), SUM(COALESCE(is_posted, 1) = 0), SUM(is_suspicious = 1), "
            "SUM(is_dummy = 1) FROM invoices",
            "SELECT COUNT(*) FROM vouchers WHERE status = 'UNPOSTED'",
            "SELECT voucher_type, SUM(amount) FROM vouchers WHERE status = 'POSTED' GROUP BY voucher_type",
            "SELECT COUNT(*) FROM (SELECT i.id, COALESCE(SUM(b.quantity), 0) AS total FROM items i LEFT JOIN batches b "
            "ON i.id = b.item_id GROUP BY i.id HAVING total < 50)",
            "SELECT COUNT(*) FROM batches WHERE quantity > 0 AND date(expiry_date) <= date('now', '+90 days')",
            "SELECT COUNT(*) FROM aml_audit_vault");
REPORT_CASE(ReportsExpiry, "get_expiry_report", "{}",
            "SELECT b.id, i.name, i.sku, b.batch_number, b.expiry_date, b.quantity, COALESCE(i.trade_price, "
            "i.base_price, 0.0) FROM batches b JOIN items i ON b.item_id = i.id WHERE b.quantity > 0 ORDER BY "
            "b.expiry_date");
REPORT_CASE(ReportsStores, "get_store_reports", "{}",
            "SELECT store_id, COUNT(*), SUM(quantity), SUM(quantity * purchase_price) FROM batches GROUP BY store_id");
REPORT_CASE(ReportsCompany, "get_company_reports", "{}",
            "SELECT supplier_id, SUM(total_amount) FROM purchases GROUP BY supplier_id",
            "SELECT supplier_id, COUNT(*) FROM items GROUP BY supplier_id");
REPORT_CASE(ReportsProduct, "get_product_reports", "{}",
            "SELECT item_id, SUM(quantity), SUM(total_price) FROM invoice_items GROUP BY item_id",
            "SELECT id, name, sku FROM items ORDER BY name");
REPORT_CASE(ReportsSalesman, "get_salesman_reports", "{}",
            "SELECT salesman_id, SUM(net_amount) FROM invoices WHERE COALESCE(is_dummy, 0) = 0 GROUP BY salesman_id");
REPORT_CASE(ReportsAnalytics, "get_analytics_summary", "{}",
            "SELECT item_id, SUM(quantity), SUM(total_price) FROM invoice_items GROUP BY item_id",
            "SELECT customer_name, COUNT(*), SUM(net_amount) FROM invoices WHERE COALESCE(is_dummy, 0) = 0 GROUP BY "
            "customer_name",
            "SELECT date(created_at) AS d, SUM(net_amount) FROM invoices WHERE COALESCE(is_dummy, 0) = 0 GROUP BY d "
            "ORDER BY d DESC LIMIT 7");
REPORT_CASE(ReportsTemporalHour, "get_temporal_analytics", R"({"dimension":"HOUR"})",
            "SELECT created_hour, strftime('%w', created_at), created_quarter, SUM(net_amount) FROM invoices WHERE "
            "COALESCE(is_dummy, 0) = 0 GROUP BY 1, 2, 3",
            "SELECT hour, COUNT(*) FROM aml_audit_vault GROUP BY hour");
REPORT_CASE(ReportsTemporalDay, "get_temporal_analytics", R"({"dimension":"DAY"})",
            "SELECT date(created_at) AS d, SUM(net_amount), COUNT(*), SUM(paid_amount) FROM invoices WHERE "
            "COALESCE(is_dummy, 0) = 0 GROUP BY d ORDER BY d DESC LIMIT 14");
REPORT_CASE(ReportsTemporalMonth, "get_temporal_analytics", R"({"dimension":"MONTH"})",
            "SELECT created_month, SUM(net_amount), COUNT(*) FROM invoices WHERE COALESCE(is_dummy, 0) = 0 AND "
            "created_year = 2026 GROUP BY created_month");
REPORT_CASE(ReportsExportMonth, "export_ims_sas_data",
            R"({"exportType":"SAS","dateFrom":"2026-06-01","dateTo":"2026-06-30"})",
            "SELECT inv.invoice_number, inv.created_at, inv.customer_name, i.sku, i.name, ii.quantity, ii.unit_price, "
            "ii.total_price FROM invoice_items ii JOIN invoices inv ON ii.invoice_id = inv.id JOIN items i ON "
            "ii.item_id = i.id WHERE inv.created_at BETWEEN '2026-06-01 00:00:00' AND '2026-06-30 23:59:59'");
REPORT_CASE(ReportsLatestInvoices, "get_latest_invoices", R"({"limit":8})",
            "SELECT id, invoice_number, customer_name, created_at, is_posted, net_amount FROM invoices ORDER BY id "
            "DESC LIMIT 8");
REPORT_CASE(ReportsStockPosition, "get_stock_position", R"({"dateFrom":"2026-06-01","dateTo":"2026-06-30"})",
            "SELECT item_id, SUM(quantity) FROM batches GROUP BY item_id");

}  // namespace
