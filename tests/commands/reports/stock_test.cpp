// Expiry report and store report.
#include "commands/reports/reports.hpp"
#include "commands/reports/reports_fixture.hpp"

namespace orvanta::testing {
namespace {

using json = nlohmann::json;

class StockReportTest : public ReportsDb {};

timeutil::CivilTime day(int y, int m, int d) {
    timeutil::CivilTime t;
    t.year = y;
    t.month = m;
    t.day = d;
    return t;
}

TEST_F(StockReportTest, ExpiryRowsWithValueAndDaysLeft) {
    const auto a = item("Amoxil", "SKU-A", ", trade_price", ", 2.5");
    const auto b = item("Brufen", "SKU-B", ", trade_price", ", NULL");  // base price 10
    const auto c = item("Calpol", "SKU-C", ", trade_price", ", 0.0");   // a zero price is a price
    batch(a, 10, "2026-12-30", 1, 1.0, "A-TODAY");
    batch(a, 3, "2026-12-20", 1, 1.0, "A-PAST");
    batch(b, 4, "2027-02-28", 2, 1.0, "B-NEXT");
    batch(c, 7, "2027-01-01", 1, 1.0, "C-YEAR");
    batch(c, 0, "2026-01-01", 1, 1.0, "C-EMPTY");  // no stock: not listed
    for (const char* bad : {"2026-02-30", "30-06-2026", "2026-06-30 00:00:00"}) batch(b, 1, bad, 1, 1.0, bad);
    sql("INSERT INTO batches (item_id, batch_number, expiry_date, quantity, purchase_price) VALUES (" +
        std::to_string(a) + ", 'NUMBER', 20270101, 1, 1)");  // stored as a number: unreadable

    db::Database db = db::open_database();
    const auto rows = reports::expiry_report(db, day(2026, 12, 30));
    std::vector<std::tuple<std::string, std::int64_t, double, std::int64_t>> got;
    for (const auto& r : rows) got.emplace_back(r.batch_number, r.quantity, r.total_value, r.days_remaining);
    const std::vector<std::tuple<std::string, std::int64_t, double, std::int64_t>> want = {
        {"2026-02-30", 1, 10.0, 365}, {"2026-06-30 00:00:00", 1, 10.0, 365},
        {"A-PAST", 3, 7.5, -10},      {"A-TODAY", 10, 25.0, 0},
        {"C-YEAR", 7, 0.0, 2},        {"B-NEXT", 4, 40.0, 60},
        {"30-06-2026", 1, 10.0, 365},
    };
    EXPECT_EQ(got, want);
    EXPECT_EQ(rows[2].item_name, "Amoxil");
    EXPECT_EQ(rows[2].sku, "SKU-A");
    EXPECT_EQ(rows[2].trade_price, 2.5);
    EXPECT_EQ(rows[0].trade_price, 10.0);  // no trade price: the base price

    // Across local midnight the same batch has one day less.
    EXPECT_EQ(reports::expiry_report(db, day(2026, 12, 31))[3].days_remaining, -1);
    // The command reads today's local date.
    const json reply = ok("get_expiry_report");
    ASSERT_EQ(reply.size(), 7u);
}

TEST_F(StockReportTest, ExpiryTiesComeByBatchIdAndBatchesWithoutTheirItemAreLeftOut) {
    const auto z = item("Zinc", "SKU-Z");
    const auto a = item("Aspirin", "SKU-A");
    batch(z, 5, "2027-03-01", 1, 1.0, "Z-1");
    batch(a, 5, "2027-03-01", 1, 1.0, "A-1");
    batch(z, 0, "2027-03-01", 1, 1.0, "Z-EMPTY");
    batch(z, 5, "2027-03-01", 1, 1.0, "Z-2");
    // A batch whose item row is gone (written with the checks off).
    sql("PRAGMA foreign_keys = OFF");
    sql("INSERT INTO batches (item_id, batch_number, expiry_date, quantity, purchase_price) "
        "VALUES (999, 'ORPHAN', '2027-01-01', 5, 1)");
    sql("PRAGMA foreign_keys = ON");

    db::Database db = db::open_database();
    std::vector<std::string> order;
    for (const auto& r : reports::expiry_report(db, day(2026, 12, 30))) order.push_back(r.batch_number);
    EXPECT_EQ(order, (std::vector<std::string>{"Z-1", "A-1", "Z-2"}));
}

TEST_F(StockReportTest, StoreLinesCountEveryBatchOfEveryStore) {
    const auto a = item("A", "S-A");
    batch(a, 10, "2030-01-01", 1, 2.5);
    batch(a, 0, "2030-01-01", 1, 9.0);  // empty batches count
    batch(a, 4, "2030-01-01", 3, 1.25);
    sql("UPDATE stores SET is_active = 0 WHERE id = 2");
    EXPECT_EQ(call("get_store_reports").text,
              R"([{"store_id":1,"store_name":"Main Sales Warehouse","store_type":"sales","total_batches":2,)"
              R"("total_stock_items":10,"stock_valuation":25.0},)"
              R"({"store_id":2,"store_name":"Quarantine & Returns Store","store_type":"returns","total_batches":0,)"
              R"("total_stock_items":0,"stock_valuation":0.0},)"
              R"({"store_id":3,"store_name":"Regional Distribution Depot","store_type":"sales","total_batches":1,)"
              R"("total_stock_items":4,"stock_valuation":5.0}])");
}

TEST_F(StockReportTest, AFailureWhileSteppingFailsTheList) {
    // Two batches whose units add up past the integer range.
    const auto a = item("A", "S-A");
    batch(a, 9223372036854775807LL);
    batch(a, 1);
    const Reply r = call("get_store_reports");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, "integer overflow");
    sql("PRAGMA foreign_keys = OFF; DROP TABLE batches;");
    const Reply missing = call("get_expiry_report");
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.text.find("no such table: batches"), std::string::npos) << missing.text;
}

TEST_F(StockReportTest, ExpiryPartsJoinInExpiryOrder) {
    // The report is read in parts of expiry dates at once: however the dates
    // fall around the cuts (ties across them, the first and last dates,
    // forms that are no date), the reply is the list in one order.
    const auto a = item("A", "SKU-A");
    const char* const dates[] = {"2025-01-01", "2029-12-31", "2027-06-30", "2027-07-01", "2026-02-28",
                                 "2026-03-01", "2025-07-02", "2028-12-31", "2027-06-30", "2025-01-01",
                                 "2029-12-31", "2026-11-15", "2028-01-01", "2025-09-09", "2027-06-29"};
    for (std::size_t n = 0; n < std::size(dates); ++n)
        batch(a, 1 + static_cast<std::int64_t>(n % 3), dates[n], 1, 1.0, "N" + std::to_string(n));
    sql("INSERT INTO batches (item_id, batch_number, expiry_date, quantity, purchase_price) VALUES (" +
        std::to_string(a) + ", 'TEXT', 'soon', 1, 1), (" + std::to_string(a) + ", 'NUMBER', 20270101, 1, 1)");

    std::vector<std::string> want;
    db::Statement st = conn().prepare(
        "SELECT batch_number FROM batches WHERE quantity > 0 AND typeof(expiry_date) = 'text' "
        "ORDER BY expiry_date, id");
    while (st.step()) want.push_back(st.get_text(0));
    std::vector<std::string> got;
    for (const auto& r : ok("get_expiry_report")) got.push_back(r["batch_number"]);
    EXPECT_EQ(got, want);
    EXPECT_EQ(got.size(), 16u);
}

}  // namespace
}  // namespace orvanta::testing
