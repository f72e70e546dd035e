// The dashboard's newest invoices and the stock position from documents.
#include "commands/reports/reports_fixture.hpp"
#include "support/scoped_env.hpp"

namespace orvanta::testing {
namespace {

using json = nlohmann::json;

class DocumentsTest : public ReportsDb {};

TEST_F(DocumentsTest, LatestInvoicesNewestFirstWithinTheLimit) {
    for (int i = 1; i <= 10; ++i)
        invoice("SOB-" + std::to_string(i), "Shop " + std::to_string(i), 10.0 * i, ", created_at, is_dummy",
                ", '2026-12-0" + std::to_string(i % 10) + " 10:00:00', " + std::to_string(i == 10 ? 1 : 0));
    sql("UPDATE invoices SET is_posted = NULL WHERE id = 9; UPDATE invoices SET is_posted = 0 WHERE id = 8; "
        "UPDATE invoices SET created_at = NULL WHERE id = 7; UPDATE invoices SET customer_name = X'FF' WHERE id = 6");
    json rows = ok("get_latest_invoices", {{"limit", 3}});
    EXPECT_EQ(rows, json::parse(R"([
        {"id":10,"invoice_number":"SOB-10","customer_name":"Shop 10","created_at":"2026-12-00 10:00:00","is_posted":1,"net_amount":100.0},
        {"id":9,"invoice_number":"SOB-9","customer_name":"Shop 9","created_at":"2026-12-09 10:00:00","is_posted":1,"net_amount":90.0},
        {"id":8,"invoice_number":"SOB-8","customer_name":"Shop 8","created_at":"2026-12-08 10:00:00","is_posted":0,"net_amount":80.0}])"));
    // An unreadable row is left out and the next one fills its place.
    json eight = ok("get_latest_invoices", {{"limit", 8}});
    ASSERT_EQ(eight.size(), 8u);
    EXPECT_TRUE(eight[3]["created_at"].is_null());
    EXPECT_EQ(eight[4]["id"], 5);
    EXPECT_EQ(eight[7]["id"], 2);
    for (int bad : {0, 1001}) {
        const Reply r = call("get_latest_invoices", {{"limit", bad}});
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.text, "INVALID_LIMIT: limit must be between 1 and 1000");
    }
}

TEST_F(DocumentsTest, StockPositionWalksBackFromTheStockOnHand) {
    ScopedEnv tz("TZ", "Asia/Karachi");  // UTC+5: local days begin at 19:00 UTC the day before
    const auto a = item("Amoxil", "SKU-A");
    const auto b = item("Brufen", "SKU-B");
    item("Calpol", "SKU-C");
    const auto batch_a = batch(a, 100);
    batch(b, 7);
    sql("INSERT INTO suppliers (id, name) VALUES (1, 'S')");
    auto purchase = [&](const std::string& number, const std::string& at, std::int64_t qty) {
        sql("INSERT INTO purchases (purchase_number, supplier_id, store_id, total_amount, created_at) VALUES ('" +
            number + "', 1, 1, 1, '" + at + "')");
        sql("INSERT INTO purchase_items (purchase_id, item_id, batch_number, expiry_date, quantity, purchase_price, "
            "total_price) VALUES (" +
            std::to_string(last_id()) + ", " + std::to_string(a) + ", 'L', '2030-01-01', " + std::to_string(qty) +
            ", 1, 1)");
    };
    purchase("PO-1", "2026-11-30 20:00:00", 40);  // local 1 Dec 01:00: inside
    purchase("PO-2", "2026-11-30 18:00:00", 25);  // local 30 Nov 23:00: before
    purchase("PO-3", "2026-12-20 09:00:00", 10);  // after
    const auto s1 = invoice("SOB-1", "X", 1, ", created_at", ", '2026-12-10 10:00:00'");
    line(s1, a, 8, 1, 8, 2);  // a line over two batches: the bonus on its first row
    line(s1, a, 5, 1, 5);
    const auto s2 = invoice("SOB-2", "X", 1, ", created_at", ", '2026-12-15 18:30:00'");  // local 23:30: inside
    line(s2, a, 1, 1, 1);
    const auto dum = invoice("DUM-1", "X", 1, ", created_at, is_dummy", ", '2026-12-05 10:00:00', 1");
    line(dum, a, 50, 1, 50);
    sql("INSERT INTO sales_returns (id, return_number, customer_name, total_amount, reason, created_at) VALUES "
        "(1, 'SR-1', 'X', 3, 'x', '2026-12-12 08:00:00')");
    sql("INSERT INTO sales_return_items (return_id, item_id, batch_id, quantity, unit_price, total_price) VALUES "
        "(1, " +
        std::to_string(a) + ", " + std::to_string(batch_a) + ", 3, 1, 3)");
    sql("INSERT INTO purchase_returns (id, return_number, supplier_id, store_id, total_amount, reason, created_at) "
        "VALUES (1, 'PR-1', 1, 1, 4, 'x', '2026-12-15 19:30:00')");  // local 16 Dec 00:30: after
    sql("INSERT INTO purchase_return_items (return_id, item_id, batch_id, quantity, unit_price, total_price) VALUES "
        "(1, " +
        std::to_string(a) + ", " + std::to_string(batch_a) + ", 4, 1, 4)");

    json rows = ok("get_stock_position", {{"dateFrom", "2026-12-01"}, {"dateTo", "2026-12-15"}});
    EXPECT_EQ(rows, json::parse(R"([
        {"item_id":1,"sku":"SKU-A","item_name":"Amoxil","unit":"box","opening_stock":67,"inward_qty":43,"dispatched_qty":16,"closing_stock":94},
        {"item_id":2,"sku":"SKU-B","item_name":"Brufen","unit":"box","opening_stock":7,"inward_qty":0,"dispatched_qty":0,"closing_stock":7},
        {"item_id":3,"sku":"SKU-C","item_name":"Calpol","unit":"box","opening_stock":0,"inward_qty":0,"dispatched_qty":0,"closing_stock":0}])"));
    (void)b;

    // West of UTC the same documents fall on other local days.
    ScopedEnv west("TZ", "America/New_York");  // UTC-5
    json ny = ok("get_stock_position", {{"dateFrom", "2026-12-01"}, {"dateTo", "2026-12-15"}});
    EXPECT_EQ(ny[0]["inward_qty"], 3);       // 30 Nov 20:00 UTC is still 30 Nov here: before
    EXPECT_EQ(ny[0]["dispatched_qty"], 20);  // 15 Dec 19:30 UTC is 14:30 here: the return is inside
    EXPECT_EQ(ny[0]["closing_stock"], 90);
    EXPECT_EQ(ny[0]["opening_stock"], 107);

    for (const auto& [from, to, key] :
         {std::tuple{"2026-12-1x", "2026-12-15", "dateFrom"}, std::tuple{"2026-12-01", "15-12-2026", "dateTo"}}) {
        const Reply r = call("get_stock_position", {{"dateFrom", from}, {"dateTo", to}});
        EXPECT_EQ(r.text, std::string("INVALID_DATE: ") + key + " must be a date written YYYY-MM-DD");
    }
}

TEST_F(DocumentsTest, StockPositionCountsDocumentsWhateverTheirIds) {
    // Documents are read in slices of their ids: ids far apart, at the ends
    // of the range and beyond the last one dated in it all count once.
    ScopedEnv tz("TZ", "UTC");
    const auto a = item("Amoxil", "SKU-A");
    batch(a, 1000);
    sql("INSERT INTO suppliers (id, name) VALUES (1, 'S')");
    struct Doc {
        std::int64_t id;
        const char* at;
        std::int64_t qty;
        bool dummy;
    };
    const Doc purchases[] = {{1, "2026-12-02 10:00:00", 1, false},
                             {8589934592, "2026-11-30 10:00:00", 1000, false},  // before the range
                             {8589934593, "2026-12-03 10:00:00", 20, false},
                             {9223372036854775806, "2026-12-20 10:00:00", 300, false}};  // after
    for (const Doc& d : purchases) {
        const std::string id = std::to_string(d.id);
        sql("INSERT INTO purchases (id, purchase_number, supplier_id, store_id, total_amount, created_at) VALUES (" +
            id + ", 'PO-" + id + "', 1, 1, 1, '" + d.at + "')");
        sql("INSERT INTO purchase_items (purchase_id, item_id, batch_number, expiry_date, quantity, purchase_price, "
            "total_price) VALUES (" +
            id + ", " + std::to_string(a) + ", 'L', '2030-01-01', " + std::to_string(d.qty) + ", 1, 1)");
    }
    const Doc sales[] = {{2, "2026-12-01 00:00:00", 4, false},
                         {4294967296, "2026-12-05 10:00:00", 50, true},  // a dummy memo takes no stock
                         {4294967297, "2026-12-15 23:59:59", 8, false},
                         {9223372036854775807, "2026-12-16 00:00:00", 16, false}};  // after
    for (const Doc& d : sales) {
        const std::string id = std::to_string(d.id);
        sql("INSERT INTO invoices (id, invoice_number, customer_name, total_amount, tax_amount, discount_amount, "
            "net_amount, created_at, is_dummy) VALUES (" +
            id + ", 'SOB-" + id + "', 'X', 1, 0, 0, 1, '" + d.at + "', " + (d.dummy ? "1" : "0") + ")");
        line(d.id, a, d.qty, 1, 1);
    }

    json rows = ok("get_stock_position", {{"dateFrom", "2026-12-01"}, {"dateTo", "2026-12-15"}});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["inward_qty"], 21);
    EXPECT_EQ(rows[0]["dispatched_qty"], 12);
    EXPECT_EQ(rows[0]["closing_stock"], 1000 - 300 + 16);
    EXPECT_EQ(rows[0]["opening_stock"], 1000 - 300 + 16 - 21 + 12);
}

}  // namespace
}  // namespace orvanta::testing
