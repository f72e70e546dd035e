// The analytics summary: top sellers, customer return risk, revenue trend, movers.
#include "commands/reports/reports_fixture.hpp"

namespace orvanta::testing {
namespace {

using json = nlohmann::json;

class AnalyticsTest : public ReportsDb {
protected:
    void customer(const std::string& name, const std::string& code) {
        sql("INSERT INTO customers (code, name) VALUES ('" + code + "', '" + name + "')");
    }
    void sales_return(const std::string& number, const std::string& customer, double amount) {
        sql("INSERT INTO sales_returns (return_number, customer_name, total_amount, reason) VALUES ('" + number +
            "', '" + customer + "', " + num(amount) + ", 'x')");
    }
};

TEST_F(AnalyticsTest, EmptyDatabase) {
    EXPECT_EQ(call("get_analytics_summary").text,
              R"({"top_selling_items":[],"customer_returns_analysis":[],"monthly_revenue_trend":[],)"
              R"("fast_moving_items_count":0,"slow_moving_items_count":0})");
}

TEST_F(AnalyticsTest, TopSellersAndMoversCountRealInvoicesOnly) {
    std::vector<std::int64_t> items;
    for (int i = 0; i < 8; ++i) items.push_back(item("Item " + std::to_string(i), "SKU-" + std::to_string(i)));
    const auto inv = invoice("SOB-1", "X", 1);
    // Items 0..5 sell for 10, 20, ... 60; item 6 only on a dummy memo; item 7 never.
    for (int i = 0; i < 6; ++i) line(inv, items[i], i + 1, 10, 10.0 * (i + 1));
    line(inv, items[5], 1, 5, 5, 3);  // a second row of item 5, bonus units not added
    const auto dum = invoice("DUM-1", "X", 1, ", is_dummy", ", 1");
    line(dum, items[6], 50, 100, 5000);
    line(dum, items[0], 50, 100, 5000);
    // A line without an item must not hide the unsold items.
    sql("INSERT INTO invoice_items (invoice_id, item_id, quantity, unit_price, total_price) VALUES (" +
        std::to_string(inv) + ", NULL, 1, 1, 1)");

    json s = ok("get_analytics_summary");
    const json want = json::parse(R"([
        {"item_name":"Item 5","sku":"SKU-5","total_quantity_sold":7,"total_revenue_generated":65.0},
        {"item_name":"Item 4","sku":"SKU-4","total_quantity_sold":5,"total_revenue_generated":50.0},
        {"item_name":"Item 3","sku":"SKU-3","total_quantity_sold":4,"total_revenue_generated":40.0},
        {"item_name":"Item 2","sku":"SKU-2","total_quantity_sold":3,"total_revenue_generated":30.0},
        {"item_name":"Item 1","sku":"SKU-1","total_quantity_sold":2,"total_revenue_generated":20.0}])");
    EXPECT_EQ(s["top_selling_items"], want);
    EXPECT_EQ(s["fast_moving_items_count"], 6);
    EXPECT_EQ(s["slow_moving_items_count"], 2);  // the dummy-only item and the unsold one
}

struct RiskCase {
    const char* name;
    std::vector<double> invoices;  // net amounts
    std::vector<double> returns;
    double due;
    bool high;
    const char* message;
};

TEST_F(AnalyticsTest, ReturnRiskJudgement) {
    const RiskCase cases[] = {
        {"a fifth returned is not high", {100}, {20}, 0, false, "LOW RISK"},
        {"just over a fifth is", {100}, {21}, 0, true, "HIGH RETURN RISK"},
        {"two returns with nothing billed", {}, {1, 1}, 0, true, "HIGH RETURN RISK"},
        {"one return with nothing billed", {}, {5}, 0, false, "LOW RISK"},
        {"a pending balance", {100}, {}, 0.01, false, "OUTSTANDING BALANCE"},
        {"half a paisa is still owed", {100}, {}, 0.005, false, "OUTSTANDING BALANCE"},
        {"a due of the additions' rounding is none", {100}, {}, 1.8e-12, false, "LOW RISK"},
        {"both", {100}, {30}, 5, true, "HIGH RETURN RISK & OVERDUE BALANCE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sql("DELETE FROM customers; DELETE FROM invoices; DELETE FROM sales_returns;");
        customer("Shop", "C-1");
        int n = 0;
        for (double net : c.invoices)
            invoice("SOB-" + std::to_string(++n), "Shop", net, ", due_balance", ", " + num(c.due));
        for (double amount : c.returns) sales_return("SR-" + std::to_string(++n), "Shop", amount);
        json row = ok("get_analytics_summary")["customer_returns_analysis"][0];
        EXPECT_EQ(row["is_high_return_risk"], c.high);
        EXPECT_EQ(row["has_pending_balance"], c.due >= 0.005);
        EXPECT_EQ(row["risk_alert_message"], c.message);
    }
}

TEST_F(AnalyticsTest, CustomerRowsByBillingTopTen) {
    for (int i = 0; i < 12; ++i) customer("Shop " + std::to_string(i), "C-" + std::to_string(i));
    customer("Shop 3", "C-dup");  // two customers of one name both show its invoices
    for (int i = 0; i < 12; ++i)
        for (int k = 0; k < 3; ++k)
            invoice("SOB-" + std::to_string(i) + "-" + std::to_string(k), "Shop " + std::to_string(i), 10.0 * i);
    invoice("DUM-1", "Shop 0", 1e6, ", is_dummy", ", 1");
    sales_return("SR-1", "Shop 11", 5);
    sales_return("SR-2", "Shop 11", 6);

    json rows = ok("get_analytics_summary")["customer_returns_analysis"];
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[0], json::parse(R"({"customer_name":"Shop 11","total_invoices":3,"total_amount_billed":330.0,
        "total_returns_count":2,"total_returns_amount":11.0,"pending_outstanding_balance":0.0,
        "is_high_return_risk":true,"has_pending_balance":false,"risk_alert_message":"HIGH RETURN RISK"})"));
    std::vector<std::string> names;
    for (const auto& r : rows) names.push_back(r["customer_name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"Shop 11", "Shop 10", "Shop 9", "Shop 8", "Shop 7", "Shop 6", "Shop 5",
                                               "Shop 4", "Shop 3", "Shop 3"}));
}

// A customer's row reads the party as the ledger does: sales picked by its
// code and a sale typed in other capitals with a blank are one party, and a
// return written in other capitals is its return. Its figures are the
// ledger's and its judgement the risk profile's.
TEST_F(AnalyticsTest, CustomerRowsReadThePartyAsTheLedgerDoes) {
    sql("INSERT INTO customers (code, name, drug_license) VALUES ('CP-1', 'Care Plus', 'DSL-1')");
    const auto tab = item("Tab", "SKU-1");
    batch(tab, 100);
    struct Sale {
        const char* code;  // null: a walk-in name typed
        const char* name;
        double price;
    };
    const Sale sales[] = {{"CP-1", "Care Plus", 10000}, {"CP-1", "Care Plus", 10000}, {nullptr, "care plus ", 50000}};
    for (const Sale& s : sales) {
        json args = {
            {"customerName", s.name},
            {"storeId", 1},
            {"items", {{{"item_id", tab}, {"quantity", 1}, {"unit_price", s.price}, {"total_price", s.price}}}},
            {"taxAmount", 0},
            {"discountAmount", 0},
            {"userId", 1},
            {"paymentMethod", "CASH"},
            {"paidAmount", s.price}};
        if (s.code) args["customerCode"] = s.code;
        const Reply r = call("create_invoice_atomic", args);
        ASSERT_TRUE(r.ok) << r.text;
    }
    sales_return("SR-1", "CARE PLUS", 5000);

    std::int64_t ledger_count = 0;
    double ledger_billed = 0.0;
    for (const json& row : ok("get_party_ledger", {{"partyName", "Care Plus"}}))
        if (row["type"] == "SALE_INVOICE") {
            ++ledger_count;
            ledger_billed += row["debit"].get<double>();
        }
    EXPECT_EQ(ledger_count, 3);
    EXPECT_EQ(ledger_billed, 70000.0);
    const json profile = ok("get_customer_risk_profile", {{"customerName", "Care Plus"}});
    EXPECT_EQ(profile["is_high_return_risk"], false);

    const json rows = ok("get_analytics_summary")["customer_returns_analysis"];
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["customer_name"], "Care Plus");
    EXPECT_EQ(rows[0]["total_invoices"], ledger_count);
    EXPECT_EQ(rows[0]["total_amount_billed"], ledger_billed);
    EXPECT_EQ(rows[0]["total_returns_count"], profile["total_returns_count"]);
    EXPECT_EQ(rows[0]["total_returns_amount"], 5000.0);
    EXPECT_EQ(rows[0]["is_high_return_risk"], false);
    EXPECT_EQ(rows[0]["risk_alert_message"], "LOW RISK");
}

TEST_F(AnalyticsTest, RevenueTrendIsTheLastSevenInvoiceDaysOldestFirst) {
    const char* days[] = {"2026-01-05 09:30:00", "2026-01-05 23:59:59", "2026-01-07 01:00:00",
                          "2026-02-01 12:00:00", "2026-02-02 12:00:00", "2026-03-03 12:00:00",
                          "2026-04-04 12:00:00", "2026-12-31 23:00:00", "2027-01-01 00:00:01"};
    int n = 0;
    for (const char* at : days) {
        ++n;
        invoice("SOB-" + std::to_string(n), "X", n, ", created_at", std::string(", '") + at + "'");
    }
    invoice("DUM-1", "X", 500, ", created_at, is_dummy", ", '2027-02-01 00:00:00', 1");  // no point of its own
    invoice("SOB-BAD", "X", 700, ", created_at", ", 'not a date'");                      // no label, no point

    json trend = ok("get_analytics_summary")["monthly_revenue_trend"];
    EXPECT_EQ(trend, json::parse(R"([{"date_label":"07-Jan","revenue":3.0},{"date_label":"01-Feb","revenue":4.0},
        {"date_label":"02-Feb","revenue":5.0},{"date_label":"03-Mar","revenue":6.0},{"date_label":"04-Apr","revenue":7.0},
        {"date_label":"31-Dec","revenue":8.0},{"date_label":"01-Jan","revenue":9.0}])"));
}

}  // namespace
}  // namespace orvanta::testing
