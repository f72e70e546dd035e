// Dashboard figures and the alert bar's counters on hand-built databases.
#include "commands/reports/reports_fixture.hpp"

namespace orvanta::testing {
namespace {

using json = nlohmann::json;

class DashboardTest : public ReportsDb {};

TEST_F(DashboardTest, EmptyDatabaseAnswersZerosWithTheStatusText) {
    // Only the three seeded stores exist.
    EXPECT_EQ(call("get_dashboard_stats").text,
              R"({"total_revenue":0.0,"total_invoices":0,"total_purchases":0.0,"total_sales_returns":0.0,)"
              R"("total_items":0,"total_stores":3,"low_stock_count":0,"near_expiry_count":0,)"
              R"j("system_status":"ONLINE (REZ-IREDAV SQLITE)"})j");
    EXPECT_EQ(call("get_alerts_summary").text,
              R"({"unprinted_invoices":0,"unposted_invoices":0,"unposted_vouchers":0,"near_expiry_batches":0,)"
              R"("low_stock_items":0,"suspicious_entities_count":0,"cash_balance":0.0,"bank_balance":0.0,)"
              R"("aml_alerts_count":0,"dummy_memos_count":0})");
}

TEST_F(DashboardTest, FiguresLeaveDummyMemosOutOfRevenue) {
    invoice("SOB-1", "A", 100);
    invoice("SOB-2", "B", 250.5, ", is_dummy", ", NULL");  // a missing flag is a real invoice
    invoice("DUM-1", "C", 999, ", is_dummy", ", 1");
    sql("INSERT INTO suppliers (name) VALUES ('S')");
    sql("INSERT INTO purchases (purchase_number, supplier_id, store_id, total_amount) VALUES ('PO-1', 1, 1, 400), "
        "('PO-2', 1, 1, 100.25)");
    sql("INSERT INTO sales_returns (return_number, customer_name, total_amount, reason) VALUES ('SR-1', 'A', 30, "
        "'x')");
    json d = ok("get_dashboard_stats");
    EXPECT_EQ(d["total_revenue"], 350.5);
    EXPECT_EQ(d["total_invoices"], 2);
    EXPECT_EQ(d["total_purchases"], 500.25);
    EXPECT_EQ(d["total_sales_returns"], 30.0);
    // Whole-number sums still come out as numbers with a fraction.
    EXPECT_NE(call("get_dashboard_stats").text.find(R"("total_sales_returns":30.0)"), std::string::npos);
}

TEST_F(DashboardTest, LowStockAndNearExpiryRulesAtTheirBoundaries) {
    item("No batches", "S-0");
    const auto fifty = item("Thirty and twenty", "S-1");
    batch(fifty, 30, "2030-01-01", 1);
    batch(fifty, 20, "2030-01-01", 3);  // another store counts too
    const auto low = item("Thirty and nineteen", "S-2");
    batch(low, 30);
    batch(low, 19);
    const auto expired = item("Expired stock counts in the sum", "S-3");
    batch(expired, 60, "2020-01-01");
    const auto emptied = item("Emptied batches beside stock", "S-5");
    batch(emptied, 0);
    batch(emptied, 50);
    batch(emptied, 0, "2020-01-01");
    const auto only_empty = item("Only emptied batches", "S-6");
    batch(only_empty, 0);

    // Near expiry is judged on the engine's UTC date.
    const auto it = item("Dates", "S-4");
    sql("INSERT INTO batches (item_id, batch_number, expiry_date, quantity, purchase_price) VALUES "
        "(" +
        std::to_string(it) +
        ", 'in90', date('now', '+90 days'), 5, 1), "
        "(" +
        std::to_string(it) +
        ", 'out91', date('now', '+91 days'), 5, 1), "
        "(" +
        std::to_string(it) +
        ", 'empty', date('now', '+1 days'), 0, 1), "
        "(" +
        std::to_string(it) + ", 'notadate', 'soon', 5, 1)");

    json d = ok("get_dashboard_stats");
    EXPECT_EQ(d["total_items"], 7);
    // No batches, 30+19, only emptied batches and the Dates item (15 units)
    // are low; 50 is not, beside empty batches or not.
    EXPECT_EQ(d["low_stock_count"], 4);
    // The expired batch with stock and the one on day 90.
    EXPECT_EQ(d["near_expiry_count"], 2);

    json a = ok("get_alerts_summary");
    EXPECT_EQ(a["low_stock_items"], d["low_stock_count"]);
    EXPECT_EQ(a["near_expiry_batches"], d["near_expiry_count"]);
}

TEST_F(DashboardTest, AlertCountersReadTheFlagsAsStored) {
    invoice("SOB-1", "A", 10, ", is_printed, is_posted", ", NULL, NULL");  // unprinted, posted
    invoice("SOB-2", "A", 10, ", is_printed, is_posted", ", 1, 0");        // printed, unposted
    invoice("DUM-1", "A", 10, ", is_printed, is_posted, is_dummy, is_suspicious", ", 0, 0, 1, 1");
    sql("INSERT INTO customers (code, name, is_suspicious) VALUES ('C1', 'X', 1), ('C2', 'Y', NULL)");
    sql("INSERT INTO salesmen (name, is_suspicious) VALUES ('M', 1)");
    sql("INSERT INTO suppliers (name, is_suspicious) VALUES ('S', 0)");
    voucher("CRV-1", "CRV", 5, "UNPOSTED");
    voucher("JV-1", "JV", 5, "UNPOSTED");
    vault("SOB-1", 3);
    vault("DUM-1", 4, "DUMMY_TRIAL");

    json a = ok("get_alerts_summary");
    EXPECT_EQ(a["unprinted_invoices"], 2);  // the dummy memo waits to be printed too
    EXPECT_EQ(a["unposted_invoices"], 2);
    EXPECT_EQ(a["unposted_vouchers"], 2);
    EXPECT_EQ(a["suspicious_entities_count"], 3);  // customer, salesman, invoice
    EXPECT_EQ(a["aml_alerts_count"], 2);
    EXPECT_EQ(a["dummy_memos_count"], 1);
}

struct CashCase {
    const char* name;
    std::vector<std::tuple<const char*, double, const char*>> vouchers;  // type, amount, status
    std::vector<std::tuple<const char*, double, int, int>> invoices;     // method, paid, posted, dummy
    double cash;
    double bank;
};

TEST_F(DashboardTest, CashAndBankBalances) {
    const CashCase cases[] = {
        {"receipts, cash sales, payments",
         {{"CRV", 1000, "POSTED"}, {"CPV", 200, "POSTED"}, {"CRV", 5000, "UNPOSTED"}},
         {{"CASH", 200, 1, 0}, {"CASH", 100, 1, 0}},
         1100,
         0},
        {"a deficit shows", {{"CRV", 1000, "POSTED"}, {"CPV", 1500, "POSTED"}}, {}, -500, 0},
        {"dummy, unposted, unflagged and credit sales bring no cash",
         {},
         {{"CASH", 70, 1, 1}, {"CASH", 80, 0, 0}, {"CREDIT", 90, 1, 0}},
         0,
         0},
        {"bank receipts less payments, journal ignored",
         {{"BRV", 800, "POSTED"}, {"BPV", 300, "POSTED"}, {"JV", 99, "POSTED"}},
         {},
         0,
         500},
        {"bank never below zero", {{"BPV", 300, "POSTED"}}, {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sql("DELETE FROM vouchers; DELETE FROM invoices;");
        int n = 0;
        for (const auto& [type, amount, status] : c.vouchers)
            voucher(std::string(type) + "-" + std::to_string(++n), type, amount, status);
        for (const auto& [method, paid, posted, dummy] : c.invoices)
            invoice("SOB-" + std::to_string(++n), "A", paid, ", payment_method, paid_amount, is_posted, is_dummy",
                    ", '" + std::string(method) + "', " + num(paid) + ", " + std::to_string(posted) + ", " +
                        std::to_string(dummy));
        json a = ok("get_alerts_summary");
        EXPECT_EQ(a["cash_balance"], c.cash);
        EXPECT_EQ(a["bank_balance"], c.bank);
    }
    // A posted invoice whose flag is missing is not counted as posted.
    sql("DELETE FROM vouchers; DELETE FROM invoices;");
    invoice("SOB-X", "A", 10, ", paid_amount, is_posted", ", 10, NULL");
    EXPECT_EQ(ok("get_alerts_summary")["cash_balance"], 0.0);
}

// A read that fails fails the summary with the engine's text: a zeroed part
// would pass for a figure (the cash in hand showed the vouchers alone, a
// deficit, while the invoices could not be read). An empty table reads 0.
TEST_F(DashboardTest, AFailedReadFailsTheSummaryInsteadOfZeroingItsPart) {
    struct Case {
        const char* drop;
        const char* command;
        const char* args;
    };
    const Case cases[] = {
        {"invoices", "get_alerts_summary", "{}"},
        {"vouchers", "get_alerts_summary", "{}"},
        {"aml_audit_vault", "get_alerts_summary", "{}"},
        {"invoices", "get_dashboard_stats", "{}"},
        {"purchases", "get_dashboard_stats", "{}"},
        {"batches", "get_dashboard_stats", "{}"},
        {"invoices", "get_temporal_analytics", R"({"dimension":"MONTH"})"},
        {"invoices", "get_temporal_analytics", R"({"dimension":"DAY"})"},
        {"vouchers", "get_temporal_analytics", R"({"dimension":"YEAR"})"},
        {"aml_audit_vault", "get_temporal_analytics", R"({"dimension":"HOUR"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " without " + c.drop);
        ASSERT_FALSE(db::init_database().has_value());  // the table the last case dropped
        sql("DELETE FROM invoices; DELETE FROM vouchers;");
        invoice("SOB-1", "A", 100, ", paid_amount, payment_method, is_posted", ", 100, 'CASH', 1");
        voucher("CPV-1", "CPV", 40);
        EXPECT_EQ(ok("get_alerts_summary")["cash_balance"], 60.0);
        sql(std::string("PRAGMA foreign_keys = OFF; DROP TABLE ") + c.drop);
        const Reply r = call(c.command, json::parse(c.args));
        EXPECT_FALSE(r.ok) << r.text;
        EXPECT_NE(r.text.find(std::string("no such table: ") + c.drop), std::string::npos) << r.text;
    }
}

}  // namespace
}  // namespace orvanta::testing
