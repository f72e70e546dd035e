// Supplier, product and salesman reports.
#include <map>

#include "commands/reports/reports_fixture.hpp"

namespace orvanta::testing {
namespace {

using json = nlohmann::json;

// Writes master rows and documents straight into the tables, then checks the supplier, product and
// salesman lists, and for products also the analytics summary built on the same sales. The
// expected figures are small sums that change visibly if a dummy memo is counted, a row is counted
// twice or an item id is misread. Some tests compare the whole reply text, which also fixes row
// order, key order and number format; others read values out of the parsed reply.
class PartyReportTest : public ReportsDb {};

TEST_F(PartyReportTest, SupplierLinesSumEachTableOnce) {
    sql("INSERT INTO suppliers (id, name) VALUES (1, 'apple'), (2, 'Zulu'), (3, 'Idle')");
    // Two purchases, one return and three items for one supplier would make 2 x 1 x 3 = 6 rows if
    // joined together. Purchases would then sum to 900 instead of 300, and returns to 300 instead
    // of 50.
    sql("INSERT INTO purchases (purchase_number, supplier_id, store_id, total_amount) VALUES "
        "('PO-1', 1, 1, 100), ('PO-2', 1, 1, 200)");
    sql("INSERT INTO purchase_returns (return_number, supplier_id, store_id, total_amount, reason) VALUES "
        "('PR-1', 1, 1, 50, 'x')");
    for (int i = 0; i < 3; ++i) item("I" + std::to_string(i), "S" + std::to_string(i), ", supplier_id", ", 1");
    item("Z", "SZ", ", supplier_id", ", 2");
    // Byte order: upper case first; a supplier without rows still has its line.
    EXPECT_EQ(
        call("get_company_reports").text,
        R"([{"supplier_id":3,"supplier_name":"Idle","total_purchases":0.0,"total_purchase_returns":0.0,"active_skus":0},)"
        R"({"supplier_id":2,"supplier_name":"Zulu","total_purchases":0.0,"total_purchase_returns":0.0,"active_skus":1},)"
        R"({"supplier_id":1,"supplier_name":"apple","total_purchases":300.0,"total_purchase_returns":50.0,"active_skus":3}])");
}

TEST_F(PartyReportTest, ProductLinesLeaveDummyMemosOut) {
    const auto a = item("Amoxil", "SKU-A");
    const auto b = item("Brufen", "SKU-B");
    const auto c = item("Calpol", "SKU-C");  // sold on a dummy memo only
    const auto inv = invoice("SOB-1", "X", 120);
    // The parts add up to 5 + 4 + 3 = 12 units and 50 + 40 + 30 = 120 in revenue; the 2 bonus
    // units do not raise the sold quantity.
    line(inv, a, 5, 10, 50);
    // One line split over two batches: stored totals share the line's total,
    // its 2 bonus units all came from the first batch.
    line(inv, a, 4, 10, 40, 2);
    line(inv, a, 3, 10, 30);
    const auto dum = invoice("DUM-1", "X", 999, ", is_dummy", ", 1");
    line(dum, a, 100, 1, 100);
    line(dum, c, 9, 1, 9);
    // Only the real line is summed: 0.1 + 0.2 - 0.2 would be 0.10000000000000003.
    line(inv, b, 1, 0.1, 0.1);
    line(dum, b, 1, 0.2, 0.2);
    // The return is reported in its own column: it lowers neither the 12 sold nor the revenue of
    // 120.
    sql("INSERT INTO sales_returns (id, return_number, customer_name, total_amount, reason) VALUES (1, 'SR-1', 'X', "
        "20, 'x')");
    sql("INSERT INTO sales_return_items (return_id, item_id, quantity, unit_price, total_price) VALUES (1, " +
        std::to_string(a) + ", 2, 10, 20)");
    // Current stock is the sum of the batch quantities, 10 + 0 + 4 = 14; the sales and the return
    // written above do not move it, as they are plain inserts.
    batch(a, 10);
    batch(a, 0);
    batch(a, 4, "2030-01-01", 3);

    EXPECT_EQ(call("get_product_reports").text,
              R"([{"item_id":1,"item_name":"Amoxil","sku":"SKU-A","total_sold_qty":12,"total_returned_qty":2,)"
              R"("current_stock":14,"total_revenue":120.0},)"
              R"({"item_id":2,"item_name":"Brufen","sku":"SKU-B","total_sold_qty":1,"total_returned_qty":0,)"
              R"("current_stock":0,"total_revenue":0.1},)"
              R"({"item_id":3,"item_name":"Calpol","sku":"SKU-C","total_sold_qty":0,"total_returned_qty":0,)"
              R"("current_stock":0,"total_revenue":0.0}])");
    // Unlike the product list, which shows Calpol with zeros, the top sellers leave out an item
    // without a real sale, so two remain.
    const json top = ok("get_analytics_summary")["top_selling_items"];
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[1]["item_name"], "Brufen");
    // Comparing the printed number catches a tiny rounding remainder that would otherwise lengthen
    // it.
    EXPECT_EQ(top[1]["total_revenue_generated"].dump(), "0.1");
}

// The sales are summed in slices of item ids; ids far apart, lines whose item
// id is not a whole number and items sold on dummy memos only must come out as
// from one pass.
TEST_F(PartyReportTest, ProductSalesOverWidelySpreadItemIds) {
    // The gaps are uneven, two ids are neighbours at the far end, and those two are too large for
    // 32 bits, so a narrowed id or a badly cut slice would lose or mix sales.
    sql("INSERT INTO items (id, name, sku, unit, base_price) VALUES (1, 'A', 'S1', 'box', 1), "
        "(2, 'B', 'S2', 'box', 1), (40000, 'C', 'S3', 'box', 1), (7000000000000, 'D', 'S4', 'box', 1), "
        "(7000000000001, 'E', 'S5', 'box', 1)");
    const auto inv = invoice("SOB-1", "X", 1);
    const auto dum = invoice("DUM-1", "X", 1, ", is_dummy", ", 1");
    line(inv, 1, 1, 1, 1.5);
    line(inv, 40000, 2, 1, 2.25);
    line(inv, 40000, 3, 1, 3.5);
    line(inv, 7000000000000, 4, 1, 4.0);
    line(dum, 7000000000000, 40, 1, 40.0);
    line(dum, 7000000000001, 5, 1, 5.0);
    // Ids that name no item as a number: never read as an item.
    sql("PRAGMA foreign_keys = OFF");
    // Read as a whole number, 2.5 would become 2 and give item 2 a quantity of 9, where 0 is
    // expected. Foreign keys are off for this insert because neither value matches an item.
    sql("INSERT INTO invoice_items (invoice_id, item_id, quantity, unit_price, total_price) VALUES (" +
        std::to_string(inv) + ", 'text-id', 9, 1, 9), (" + std::to_string(inv) + ", 2.5, 9, 1, 9)");
    sql("PRAGMA foreign_keys = ON");

    // Keyed by item id, so the comparison does not depend on the order of the rows.
    std::map<std::int64_t, std::pair<std::int64_t, double>> sold;
    for (const auto& r : json::parse(call("get_product_reports").text))
        sold[r["item_id"]] = {r["total_sold_qty"], r["total_revenue"]};
    const std::map<std::int64_t, std::pair<std::int64_t, double>> want = {
        {1, {1, 1.5}}, {2, {0, 0.0}}, {40000, {5, 5.75}}, {7000000000000, {4, 4.0}}, {7000000000001, {0, 0.0}}};
    EXPECT_EQ(sold, want);

    // Items 1, 40000 and 7000000000000 have real sales and count as fast; the other two stand at 0
    // and count as slow. C leads with 2.25 + 3.5 = 5.75. If dummy memos counted, D would lead with
    // 44.
    const json a = ok("get_analytics_summary");
    EXPECT_EQ(a["fast_moving_items_count"], 3);
    EXPECT_EQ(a["slow_moving_items_count"], 2);
    EXPECT_EQ(a["top_selling_items"][0]["item_name"], "C");
}

// Net sales are sales less returns but not below zero, and commission is the rate in percent of
// the net: Worked has 300 - 80 = 220, and 2.5 percent of that is 5.5. Returns has 40 - 90, which
// is held at 0 and earns nothing.
TEST_F(PartyReportTest, SalesmanNetSalesAndCommission) {
    sql("INSERT INTO salesmen (id, name, commission_rate) VALUES (1, 'Worked', 2.5), (2, 'Returns', 10), "
        "(3, 'NoRate', NULL), (4, 'Idle', 0)");
    invoice("SOB-1", "X", 100, ", salesman_id", ", 1");
    invoice("SOB-2", "X", 200, ", salesman_id, is_posted", ", 1, 0");  // unposted counts
    invoice("DUM-1", "X", 500, ", salesman_id, is_dummy", ", 1, 1");   // a dummy memo never counts
    invoice("SOB-3", "X", 40, ", salesman_id", ", 2");
    invoice("SOB-4", "X", 70, ", salesman_id", ", 3");
    invoice("SOB-5", "X", 70);  // no salesman: nobody's
    sql("INSERT INTO sales_returns (return_number, customer_name, salesman_id, total_amount, reason) VALUES "
        "('SR-1', 'X', 1, 80, 'x'), ('SR-2', 'X', 2, 90, 'x')");

    json rows = ok("get_salesman_reports");
    // The count must hold before the loop indexes the rows. It also shows that the invoice without
    // a salesman adds no row of its own. The rows come in name order, here the reverse of the ids.
    ASSERT_EQ(rows.size(), 4u);
    const std::vector<std::tuple<std::string, double, double, double, double>> want = {
        {"Idle", 0.0, 0.0, 0.0, 0.0},
        {"NoRate", 70.0, 0.0, 70.0, 0.0},  // listed, with no commission
        {"Returns", 40.0, 90.0, 0.0, 0.0},
        {"Worked", 300.0, 80.0, 220.0, 5.5},
    };
    for (std::size_t i = 0; i < want.size(); ++i) {
        const auto& [name, sales, returns, net, commission] = want[i];
        SCOPED_TRACE(name);
        EXPECT_EQ(rows[i]["salesman_name"], name);
        EXPECT_EQ(rows[i]["total_sales"], sales);
        EXPECT_EQ(rows[i]["total_returns"], returns);
        EXPECT_EQ(rows[i]["net_sales"], net);
        EXPECT_EQ(rows[i]["commission_earned"], commission);
    }
}

// With no master rows the reply is an empty list, not null or an error.
TEST_F(PartyReportTest, EmptyMasterTablesAnswerEmptyLists) {
    for (const char* c : {"get_company_reports", "get_product_reports", "get_salesman_reports"})
        EXPECT_EQ(call(c).text, "[]") << c;
}

}  // namespace
}  // namespace orvanta::testing
