// The dashboard, alert, report, analytics and export commands on a generated
// distributor-sized file (build/orvanta-gendb: 20,000 items, 200,000 batches,
// 1.1 million invoice lines), each beside the statements it runs, stepped bare
// through the SQLite C API. The file is named by ORVANTA_BENCH_DB and
// copied first, so the original stays as it was and the copy gains the
// indexes of this build; without the variable these cases are not registered.
//
//   ORVANTA_BENCH_DB=/path/orvanta.db build/bench/orvanta_bench --benchmark_filter=Reports
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench_support.hpp"
#include "bridge/dispatcher.hpp"

namespace {

// The path sits in a function static, so the environment variable is read on the first call and
// later calls reuse the result. A null getenv result cannot be turned into a path, so the variable
// must be set before anything calls this; the benchmarks that lead here are registered only when
// it is. Both command and floor ask for the copy under the same name, "reports", so a pair is
// measured on the same data.
std::filesystem::path data() {
    static const std::filesystem::path source = std::getenv("ORVANTA_BENCH_DB");
    return orvanta::bench::use_database_copy("reports", source);
}

// Measures one command from its argument text to its finished reply. data() is called for its
// effect, not its path, since the dispatcher is given no file name; it stands ahead of the loop so
// that preparing the copy is not counted in the first iteration.
void command(benchmark::State& state, const std::string& name, const std::string& args) {
    data();
    for (auto _ : state) {
        auto reply = orvanta::dispatch_text(name, args);
        // A command that fails early can return far sooner than one that does its work, so a reply
        // that is not ok marks the case as failed, with the reply's own text as the message,
        // instead of passing off a short time as a good one.
        if (!reply.ok) state.SkipWithError(reply.text.c_str());
        benchmark::DoNotOptimize(reply);
    }
}

// The statements a command cannot do without, stepped to their end, every
// column read as the command reads it.
void floor(benchmark::State& state, const std::vector<std::string>& statements) {
    // Resolved ahead of the loop: getting the copy ready is setup, not part of the floor.
    const auto file = data();
    for (auto _ : state) {
        // Each iteration opens its own connection and compiles every statement again, so the floor
        // holds the cost of opening, preparing, stepping and closing, not of the stepping alone.
        sqlite3* h = orvanta::bench::bare_open(file);
        for (const auto& sql : statements) {
            sqlite3_stmt* st = nullptr;
            // The length of -1 makes SQLite read the text up to its terminating zero. When
            // preparing fails, st stays null and there is nothing to finalize, so the break can go
            // straight to the close below. The message has to be taken before that close, because
            // it belongs to the connection.
            if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
                state.SkipWithError(sqlite3_errmsg(h));
                break;
            }
            // Asking for text makes SQLite convert numeric columns as well, and a NULL column
            // gives a null pointer. DoNotOptimize receives the pointer, so the read counts as used
            // although nothing looks at the value.
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(st); ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            // This has to come before the close: sqlite3_close refuses with SQLITE_BUSY and leaves
            // the connection open while a prepared statement still exists.
            sqlite3_finalize(st);
        }
        sqlite3_close(h);
    }
}

// One command with its floor. The name is the common stem of two benchmarks, so "ReportsStores"
// becomes ReportsStores_Command and ReportsStores_Floor. The three pointers refer to string
// literals, which live as long as the program; the statements are owned strings and go when the
// Case goes.
struct Case {
    const char* name;
    const char* command;
    const char* args;
    std::vector<std::string> floor;
};

// The inner sum runs once per item. An item without batches gives a NULL sum, which COALESCE turns
// into 0, so it counts as low. Batches of 30 and 15 make 45 and are counted; 30 and 20 make 50 and
// are not. Leaving out zero quantities changes no sum, only the rows that have to be read.
const char* const kLowStock =
    "SELECT COUNT(*) FROM items i WHERE COALESCE((SELECT SUM(b.quantity) FROM batches b WHERE b.item_id = i.id AND "
    "b.quantity <> 0), 0) < 50";
// There is no lower bound, so stock that has already expired is counted together with stock that
// expires within 90 days, the 90th day included. SQLite takes 'now' in UTC. A date it cannot parse
// becomes NULL and fails the comparison, so that batch is left out.
const char* const kNearExpiry =
    "SELECT COUNT(*) FROM batches WHERE quantity > 0 AND date(expiry_date) <= date('now', '+90 days')";
// A voucher type with no posted voucher gives no row at all, not a row with 0, so at most four
// rows come back.
const char* const kVouchers =
    "SELECT voucher_type, COALESCE(SUM(amount), 0.0) FROM vouchers WHERE status = 'POSTED' AND voucher_type IN "
    "('CRV', 'CPV', 'BRV', 'BPV') GROUP BY voucher_type";
// This sums the lines of dummy invoices too, which spares a join to invoices for every line.
// Paired with kDummyLines it is enough to reach the real figures: an item with 100 units here and
// 4 there has 96 units of real sales.
const char* const kItemSales =
    "SELECT item_id, SUM(quantity), SUM(total_price), COUNT(*) FROM invoice_items WHERE item_id IS NOT NULL GROUP BY "
    "item_id";
// SQLite does not reorder the tables of a CROSS JOIN, so invoices is the outer loop and lines are
// looked up just for the invoices marked as dummy. Driven from invoice_items instead, the query
// would have to visit every line to find the few it wants.
const char* const kDummyLines =
    "SELECT ii.item_id, SUM(ii.quantity), SUM(ii.total_price), COUNT(*) FROM invoices inv CROSS JOIN invoice_items ii "
    "ON ii.invoice_id = inv.id WHERE COALESCE(inv.is_dummy, 0) <> 0 AND ii.item_id IS NOT NULL GROUP BY ii.item_id";
// Every time grain and the peaks come from this one pass.
const char* const kGrains =
    "SELECT created_hour, CASE WHEN typeof(created_at) = 'text' THEN NULL ELSE CAST(strftime('%w', created_at) AS "
    "INTEGER) END, created_quarter, created_week, created_month, created_year, (CASE WHEN created_week >= 52 AND "
    "created_month = 1 THEN created_year - 1 WHEN created_week = 1 AND created_month = 12 THEN created_year + 1 ELSE "
    "created_year END), COALESCE(CAST(net_amount AS REAL), 0.0), created_at FROM invoices WHERE COALESCE(is_dummy, 0) "
    "= 0";
// SUM over no rows is NULL, so COALESCE makes an empty purchases table read as 0.0.
const char* const kPurchases = "SELECT COALESCE(SUM(total_amount), 0.0) FROM purchases";

// Shared by the week, month, quarter and year cases, which differ only in the dimension they pass.
// It is built at start-up and copied by cases(), which the initializer of registered calls, so it
// must stay defined above registered: objects in one source file are initialized from top to
// bottom.
const std::vector<std::string> kTemporal = {kGrains, kPurchases, kVouchers};

// Builds the whole table anew on each call and returns it by value. Whoever needs a statement
// after the returned vector is gone has to copy it.
std::vector<Case> cases() {
    // Arguments and statements must be changed together, since the dates and limits are written
    // out in both. The stock case asks for 2026-06-01 to 2026-06-30, and its statements split at
    // 2026-07-01, the day after: created_at is compared as text, so '2026-06-30 18:00:00' sorts
    // before '2026-07-01' and falls in the first sum, while anything from July on goes to the
    // second. The export case covers its last day by ending at 23:59:59, and the latest invoices
    // use 8 on both sides.
    return {
        {"ReportsDashboard",
         "get_dashboard_stats",
         "{}",
         {"SELECT COALESCE(SUM(net_amount), 0.0), COUNT(*) FROM invoices WHERE COALESCE(is_dummy, 0) = 0", kPurchases,
          "SELECT COALESCE(SUM(total_amount), 0.0) FROM sales_returns", "SELECT COUNT(*) FROM items",
          "SELECT COUNT(*) FROM stores", kLowStock, kNearExpiry}},
        {"ReportsAlerts",
         "get_alerts_summary",
         "{}",
         {"SELECT COALESCE(SUM(COALESCE(is_printed, 0) = 0), 0), COALESCE(SUM(COALESCE(is_posted, 1) = 0), 0), "
          "COALESCE(SUM(is_suspicious = 1), 0), COALESCE(SUM(is_dummy = 1), 0) FROM invoices WHERE "
          "COALESCE(is_printed, "
          "0) = 0 OR COALESCE(is_posted, 1) = 0 OR is_suspicious = 1 OR is_dummy = 1",
          "SELECT COALESCE(SUM(paid_amount), 0.0) FROM invoices WHERE is_posted = 1 AND payment_method = 'CASH' AND "
          "COALESCE(is_dummy, 0) = 0",
          "SELECT COUNT(*) FROM vouchers WHERE status = 'UNPOSTED'", kNearExpiry, kLowStock,
          "SELECT COUNT(*) FROM customers WHERE is_suspicious = 1",
          "SELECT COUNT(*) FROM salesmen WHERE is_suspicious = 1",
          "SELECT COUNT(*) FROM suppliers WHERE is_suspicious = 1", kVouchers, "SELECT COUNT(*) FROM aml_audit_vault"}},
        {"ReportsExpiry",
         "get_expiry_report",
         "{}",
         {"SELECT b.id, i.name, i.sku, b.batch_number, b.expiry_date, b.quantity, COALESCE(i.trade_price, "
          "i.base_price, 0.0) FROM batches b CROSS JOIN items i ON b.item_id = i.id WHERE b.quantity > 0 ORDER BY "
          "b.expiry_date ASC, b.id ASC"}},
        {"ReportsStores",
         "get_store_reports",
         "{}",
         {"SELECT st.id, st.name, st.store_type, COALESCE(b.n, 0), COALESCE(b.units, 0), COALESCE(b.value, 0.0) FROM "
          "stores st LEFT JOIN (SELECT store_id, COUNT(*) AS n, SUM(quantity) AS units, SUM(quantity * "
          "purchase_price) AS value FROM batches GROUP BY store_id) b ON b.store_id = st.id ORDER BY st.id ASC"}},
        {"ReportsCompany",
         "get_company_reports",
         "{}",
         {"SELECT s.id, s.name, COALESCE(p.total, 0.0), COALESCE(r.total, 0.0), COALESCE(k.n, 0) FROM suppliers s "
          "LEFT JOIN (SELECT supplier_id, SUM(total_amount) AS total FROM purchases GROUP BY supplier_id) p ON "
          "p.supplier_id = s.id LEFT JOIN (SELECT supplier_id, SUM(total_amount) AS total FROM purchase_returns GROUP "
          "BY supplier_id) r ON r.supplier_id = s.id LEFT JOIN (SELECT supplier_id, COUNT(*) AS n FROM items GROUP BY "
          "supplier_id) k ON k.supplier_id = s.id ORDER BY s.name ASC, s.id ASC"}},
        {"ReportsProduct",
         "get_product_reports",
         "{}",
         {kItemSales, kDummyLines,
          "SELECT i.id, i.name, i.sku, COALESCE(r.units, 0), COALESCE(b.units, 0) FROM items i LEFT JOIN (SELECT "
          "item_id, SUM(quantity) AS units FROM sales_return_items GROUP BY item_id) r ON r.item_id = i.id LEFT JOIN "
          "(SELECT item_id, SUM(quantity) AS units FROM batches GROUP BY item_id) b ON b.item_id = i.id ORDER BY "
          "i.name ASC, i.id ASC"}},
        {"ReportsSalesman",
         "get_salesman_reports",
         "{}",
         {"SELECT m.id, m.name, COALESCE(v.total, 0.0), COALESCE(r.total, 0.0), m.commission_rate FROM salesmen m "
          "LEFT JOIN (SELECT salesman_id, SUM(net_amount) AS total FROM invoices WHERE COALESCE(is_dummy, 0) = 0 "
          "GROUP BY salesman_id) v ON v.salesman_id = m.id LEFT JOIN (SELECT salesman_id, SUM(total_amount) AS total "
          "FROM sales_returns GROUP BY salesman_id) r ON r.salesman_id = m.id ORDER BY m.name ASC, m.id ASC"}},
        {"ReportsAnalytics",
         "get_analytics_summary",
         "{}",
         {kItemSales, kDummyLines,
          "SELECT c.name, COALESCE(v.n, 0), COALESCE(v.billed, 0.0), COALESCE(r.n, 0), COALESCE(r.amount, 0.0), "
          "COALESCE(v.due, 0.0) FROM customers c LEFT JOIN (SELECT customer_name, COUNT(*) AS n, SUM(net_amount) AS "
          "billed, SUM(due_balance) AS due FROM invoices WHERE COALESCE(is_dummy, 0) = 0 GROUP BY customer_name "
          "COLLATE NOCASE) v ON v.customer_name = c.name COLLATE NOCASE LEFT JOIN (SELECT customer_name, COUNT(*) AS "
          "n, SUM(total_amount) AS amount FROM sales_returns GROUP BY customer_name COLLATE NOCASE) r ON "
          "r.customer_name = c.name COLLATE NOCASE ORDER BY 3 DESC, c.id ASC LIMIT 10",
          "SELECT date(created_at) AS d, COALESCE(SUM(net_amount), 0.0) FROM invoices WHERE COALESCE(is_dummy, 0) = 0 "
          "GROUP BY d ORDER BY d DESC LIMIT 7",
          "SELECT id FROM items"}},
        {"ReportsTemporalHour",
         "get_temporal_analytics",
         R"({"dimension":"HOUR"})",
         {kGrains, "SELECT hour, COUNT(*) FROM aml_audit_vault GROUP BY hour", kPurchases, kVouchers}},
        {"ReportsTemporalDay",
         "get_temporal_analytics",
         R"({"dimension":"DAY"})",
         {"SELECT date(created_at) AS d, COALESCE(SUM(net_amount), 0.0), COUNT(*), COALESCE(SUM(paid_amount), 0.0) "
          "FROM invoices WHERE COALESCE(is_dummy, 0) = 0 GROUP BY d ORDER BY d DESC LIMIT 14",
          kGrains, kPurchases, kVouchers}},
        {"ReportsTemporalWeek", "get_temporal_analytics", R"({"dimension":"WEEK"})", kTemporal},
        {"ReportsTemporalMonth", "get_temporal_analytics", R"({"dimension":"MONTH"})", kTemporal},
        {"ReportsTemporalQuarter", "get_temporal_analytics", R"({"dimension":"QUARTER"})", kTemporal},
        {"ReportsTemporalYear", "get_temporal_analytics", R"({"dimension":"YEAR"})", kTemporal},
        {"ReportsExportMonth",
         "export_ims_sas_data",
         R"({"exportType":"SAS","dateFrom":"2026-06-01","dateTo":"2026-06-30"})",
         {"SELECT inv.invoice_number, inv.created_at, inv.customer_name, i.sku, i.name, ii.quantity, ii.unit_price, "
          "ii.total_price FROM invoice_items ii JOIN invoices inv ON ii.invoice_id = inv.id JOIN items i ON "
          "ii.item_id = i.id WHERE inv.created_at BETWEEN '2026-06-01 00:00:00' AND '2026-06-30 23:59:59' AND "
          "COALESCE(inv.is_dummy, 0) = 0 ORDER BY inv.id ASC, ii.id ASC"}},
        {"ReportsLatestInvoices",
         "get_latest_invoices",
         R"({"limit":8})",
         {"SELECT id, invoice_number, customer_name, created_at, COALESCE(is_posted, 1), COALESCE(net_amount, 0.0) "
          "FROM invoices ORDER BY id DESC LIMIT 8"}},
        {"ReportsStockPosition",
         "get_stock_position",
         R"({"dateFrom":"2026-06-01","dateTo":"2026-06-30"})",
         {"SELECT l.item_id, SUM(CASE WHEN h.created_at < '2026-07-01' THEN l.quantity END), SUM(CASE WHEN "
          "h.created_at >= '2026-07-01' THEN l.quantity END) FROM purchases h CROSS JOIN purchase_items l ON "
          "l.purchase_id "
          "= h.id WHERE h.created_at >= '2026-06-01' GROUP BY l.item_id",
          "SELECT l.item_id, SUM(CASE WHEN h.created_at < '2026-07-01' THEN l.quantity END), SUM(CASE WHEN "
          "h.created_at >= '2026-07-01' THEN l.quantity END) FROM sales_returns h CROSS JOIN sales_return_items l ON "
          "l.return_id = h.id WHERE h.created_at >= '2026-06-01' GROUP BY l.item_id",
          "SELECT l.item_id, SUM(CASE WHEN h.created_at < '2026-07-01' THEN l.quantity + COALESCE(l.bonus_quantity, 0) "
          "END), SUM(CASE WHEN h.created_at >= '2026-07-01' THEN l.quantity + COALESCE(l.bonus_quantity, 0) END) FROM "
          "invoices h CROSS JOIN invoice_items l ON l.invoice_id = h.id WHERE h.created_at >= '2026-06-01' AND "
          "COALESCE(h.is_dummy, 0) = 0 GROUP BY l.item_id",
          "SELECT l.item_id, SUM(CASE WHEN h.created_at < '2026-07-01' THEN l.quantity END), SUM(CASE WHEN "
          "h.created_at >= '2026-07-01' THEN l.quantity END) FROM purchase_returns h CROSS JOIN purchase_return_items "
          "l ON "
          "l.return_id = h.id WHERE h.created_at >= '2026-06-01' GROUP BY l.item_id",
          "SELECT i.id, i.sku, i.name, COALESCE(i.unit, ''), COALESCE(b.units, 0) FROM items i LEFT JOIN (SELECT "
          "item_id, SUM(quantity) AS units FROM batches GROUP BY item_id) b ON b.item_id = i.id ORDER BY i.name ASC, "
          "i.id ASC"}},
    };
}

// Registered only when a generated file is named: the synthetic runs of the
// other benchmark files stay quick without one.
const bool registered = [] {
    // Leaving here also keeps data() from being reached without a file name.
    if (!std::getenv("ORVANTA_BENCH_DB")) return false;
    // The vector from cases() lives just as long as this loop, while the benchmarks registered in
    // it run later, from main.
    for (const Case& c : cases()) {
        // Owned copies for the lambda below to capture by value; a captured reference to c would
        // dangle by the time the benchmark runs.
        const std::string name = c.name, cmd = c.command, args = c.args;
        // The statements need the copy most, as their strings are destroyed together with the
        // vector.
        const std::vector<std::string> sql = c.floor;
        // The CPU column is the whole process's (every reader thread's): divided by the cores a
        // machine has, it is the least wall time the command can take there.
        benchmark::RegisterBenchmark((name + "_Command").c_str(),
                                     [cmd, args](benchmark::State& s) { command(s, cmd, args); })
            ->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime()
            ->UseRealTime();
        // The floor steps its statements one after another on a single thread, so a command that
        // spreads its reads over several threads can finish sooner than its floor. The CPU column
        // then shows how much work each of them did. UseRealTime makes the library choose the
        // number of iterations by wall time.
        benchmark::RegisterBenchmark((name + "_Floor").c_str(), [sql](benchmark::State& s) { floor(s, sql); })
            ->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime()
            ->UseRealTime();
    }
    // The one statement the product report and the analytics cannot do without: every invoice line
    // summed per item, bare, on one core.
    benchmark::RegisterBenchmark("ReportsItemSales_Alone", [](benchmark::State& s) { floor(s, {kItemSales}); })
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime()
        ->UseRealTime();
    // The value matters less than the moment: initializing this constant runs the lambda before
    // main, in time for the benchmark runner to find the cases.
    return true;
}();

}  // namespace
