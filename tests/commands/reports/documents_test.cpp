// The dashboard's newest invoices and the stock position from documents.
#include <chrono>

#include "commands/reports/reports_fixture.hpp"
#include "commands/sales/sales.hpp"
#include "support/scoped_env.hpp"
#include "util/time.hpp"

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
    batch(a, 8, "2029-01-31");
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
    // A real sale of 11 + 2 bonus drawn over two batches (8, then 5 of the
    // 100): its stored rows hold every unit they took, the bonus included.
    {
        sales::SaleRequest r;
        r.customer_name = "X";
        InvoiceItemInput l;
        l.item_id = a;
        l.quantity = 11;
        l.bonus_quantity = 2;
        l.unit_price = 1.0;
        l.total_price = 11.0;
        r.items = {l};
        using namespace std::chrono;
        sales::create_invoice_atomic(r, sys_days{year{2026} / December / 10} + hours{10});
        ASSERT_EQ(scalar_i64("SELECT COUNT(*) FROM invoice_items"), 2);
        // The row takes the database's clock; the sale is dated inside the range.
        sql("UPDATE invoices SET created_at = '2026-12-10 10:00:00'");
    }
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
        {"item_id":1,"sku":"SKU-A","item_name":"Amoxil","unit":"box","opening_stock":60,"inward_qty":43,"dispatched_qty":14,"closing_stock":89},
        {"item_id":2,"sku":"SKU-B","item_name":"Brufen","unit":"box","opening_stock":7,"inward_qty":0,"dispatched_qty":0,"closing_stock":7},
        {"item_id":3,"sku":"SKU-C","item_name":"Calpol","unit":"box","opening_stock":0,"inward_qty":0,"dispatched_qty":0,"closing_stock":0}])"));
    (void)b;

    // West of UTC the same documents fall on other local days.
    ScopedEnv west("TZ", "America/New_York");  // UTC-5
    json ny = ok("get_stock_position", {{"dateFrom", "2026-12-01"}, {"dateTo", "2026-12-15"}});
    EXPECT_EQ(ny[0]["inward_qty"], 3);       // 30 Nov 20:00 UTC is still 30 Nov here: before
    EXPECT_EQ(ny[0]["dispatched_qty"], 18);  // 15 Dec 19:30 UTC is 14:30 here: the return is inside
    EXPECT_EQ(ny[0]["closing_stock"], 85);
    EXPECT_EQ(ny[0]["opening_stock"], 100);

    for (const auto& [from, to, key] :
         {std::tuple{"2026-12-1x", "2026-12-15", "dateFrom"}, std::tuple{"2026-12-01", "15-12-2026", "dateTo"}}) {
        const Reply r = call("get_stock_position", {{"dateFrom", from}, {"dateTo", to}});
        EXPECT_EQ(r.text, std::string("INVALID_DATE: ") + key + " must be a date written YYYY-MM-DD");
    }
    // A range that ends before it starts has no figures; one day is a range.
    EXPECT_EQ(fail("get_stock_position", {{"dateFrom", "2026-12-15"}, {"dateTo", "2026-12-14"}}),
              "INVALID_DATE: dateFrom must not fall after dateTo");
    EXPECT_EQ(ok("get_stock_position", {{"dateFrom", "2026-12-15"}, {"dateTo", "2026-12-15"}}).size(), 3u);
}

TEST_F(DocumentsTest, StockPositionLeavesOutALockedInvoiceWithTheReturnsAgainstIt) {
    ScopedEnv tz("TZ", "Asia/Karachi");
    sql("UPDATE stores SET license_expiry = '2099-12-31'");
    const auto a = item("Amoxil", "SKU-A");
    const auto stock = batch(a, 100);
    const json sale = ok("create_invoice_atomic",
                         json{{"customerName", "X"},
                              {"items", {{{"item_id", a}, {"quantity", 10}, {"unit_price", 1}, {"total_price", 10}}}},
                              {"taxAmount", 0},
                              {"discountAmount", 0},
                              {"userId", 1}});
    ok("create_sales_return_atomic",
       json{{"customerName", "X"},
            {"storeId", 1},
            {"invoiceId", sale["id"]},
            {"reason", "r"},
            {"items", {{{"item_id", a}, {"batch_id", stock}, {"quantity", 4}, {"unit_price", 1}}}}});
    ok("flag_dummy_invoice", json{{"invoiceId", sale["id"]}, {"reason", "r"}});
    // The lock gave back the 6 still out: the sale, its return and the lock
    // moved nothing together, and the position shows nothing moving.
    EXPECT_EQ(scalar_i64("SELECT quantity FROM batches"), 100);
    const timeutil::CivilTime now = timeutil::local_now();
    using namespace std::chrono;
    const sys_days today{year{now.year} / now.month / now.day};
    auto text = [](sys_days d) {
        const year_month_day t{d};
        char buf[16];
        std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(t.year()), static_cast<unsigned>(t.month()),
                      static_cast<unsigned>(t.day()));
        return std::string(buf);
    };
    json rows = ok("get_stock_position", {{"dateFrom", text(today - days{1})}, {"dateTo", text(today + days{1})}});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["opening_stock"], 100);
    EXPECT_EQ(rows[0]["inward_qty"], 0);
    EXPECT_EQ(rows[0]["dispatched_qty"], 0);
    EXPECT_EQ(rows[0]["closing_stock"], 100);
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
