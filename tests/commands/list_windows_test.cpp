// Windows of the lists a page opens on: read window by window from each
// window's last row, they give exactly the text of the whole list, whatever
// the window size, with unreadable rows left out and ties on the order key;
// and their arguments are checked.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/command_test.hpp"

namespace orvanta::testing {
namespace {

using json = nlohmann::json;

class ListWindows : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        sql("INSERT INTO suppliers (id, name) VALUES (1, 'Getz Pharma')");
        // Items 1..5; item 3's name is not valid UTF-8, so the product list leaves it out.
        for (int i = 1; i <= 5; ++i)
            sql("INSERT INTO items (id, name, sku, unit, base_price) VALUES (" + std::to_string(i) +
                (i == 3 ? ", CAST(x'ff' AS TEXT)" : ", 'Item " + std::to_string(i) + "'") + ", 'SKU-" +
                std::to_string(i) + "', 'Box', 10.0)");
        // Batches with ties on expiry, one held at zero (not in the expiry report), one whose
        // expiry is stored as a number (left out of both lists) and one whose expiry another tool
        // wrote in another form (listed; its expiry comes back as a cursor).
        const std::vector<std::string> expiries = {"2027-01-01", "2026-05-05", "2027-01-01", "2026-05-05", "2028-12-31",
                                                   "20270101",   "2026-05-05", "2027-01-01", "31/12/2027"};
        for (std::size_t i = 0; i < expiries.size(); ++i)
            sql("INSERT INTO batches (item_id, store_id, batch_number, expiry_date, quantity, purchase_price) "
                "VALUES (" +
                std::to_string(i % 2 == 0 ? 1 : 2) + ", 1, 'B" + std::to_string(i) + "', '" + expiries[i] + "', " +
                (i == 3 ? "0" : std::to_string(10 + i)) + ", 5.0)");
        for (int i = 1; i <= 6; ++i) {
            const std::string n = std::to_string(i);
            sql("INSERT INTO customers (code, name) VALUES ('C-" + n + "', " +
                (i == 2 ? "CAST(x'ff' AS TEXT)" : "'Customer " + n + "'") + ")");
            sql("INSERT INTO purchases (purchase_number, supplier_id, store_id, total_amount, created_at) "
                "VALUES ('GRN-" +
                n + "', 1, 1, " + n + "00.5, '2026-01-0" + n + " 10:00:00')");
            sql("INSERT INTO sales_returns (return_number, customer_name, store_id, total_amount, reason) VALUES "
                "('SR-" +
                n + "', 'Customer " + n + "', 1, 1.5, 'Damaged')");
            sql("INSERT INTO purchase_returns (return_number, supplier_id, store_id, total_amount, reason) VALUES "
                "('PR-" +
                n + "', 1, 1, 2.5, 'Expired')");
            sql("INSERT INTO invoices (invoice_number, customer_name, total_amount, tax_amount, discount_amount, "
                "net_amount, created_by, is_dummy) VALUES ('DUM-" +
                n + "', 'Walk-in', 10, 0, 0, 10, 1, " + (i % 3 == 0 ? "0" : "1") + ")");
            sql("INSERT INTO vouchers (voucher_number, voucher_type, party_name, amount, status, created_at) VALUES "
                "('CRV-" +
                n + "', 'CRV', " + (i == 4 ? "CAST(x'ff' AS TEXT)" : "'Party'") + ", 5, 'POSTED', '2026-02-01')");
        }
    }
};

struct Case {
    const char* command;
    // The cursor arguments that follow a row.
    std::function<json(const json&)> cursor;
};

json before_id(const json& r) { return {{"beforeId", r["id"]}}; }
json after_id(const json& r) { return {{"afterId", r["id"]}}; }
json after_expiry(const json& r) { return {{"afterExpiry", r["expiry_date"]}, {"afterId", r["id"]}}; }

const std::vector<Case> kCases = {
    {"get_vouchers", before_id},         {"get_purchases", before_id},      {"get_sales_returns", before_id},
    {"get_purchase_returns", before_id}, {"get_dummy_invoices", before_id}, {"get_items", after_id},
    {"get_customers", after_id},         {"get_batches", after_expiry},     {"get_expiry_report", after_expiry},
};

TEST_F(ListWindows, WindowsReadInTurnGiveTheWholeListsText) {
    for (const Case& c : kCases) {
        const std::string whole = ok_text(c.command);
        const std::size_t rows = json::parse(whole).size();
        ASSERT_GE(rows, 3u) << c.command;
        for (const int limit : {1, 2, 3, 100}) {
            // The rows' texts of every window joined: the text of the whole list.
            std::string joined = "[";
            json args = {{"limit", limit}};
            for (int windows = 0;; ++windows) {
                ASSERT_LT(windows, 20) << c.command;
                const std::string text = ok_text(c.command, args);
                const json got = json::parse(text);
                ASSERT_LE(got.size(), static_cast<std::size_t>(limit)) << c.command;
                if (!got.empty()) {
                    if (joined.size() > 1) joined += ',';
                    joined += text.substr(1, text.size() - 2);
                }
                if (got.size() < static_cast<std::size_t>(limit)) break;
                args = c.cursor(got.back());
                args["limit"] = limit;
            }
            EXPECT_EQ(joined + "]", whole) << c.command << " in windows of " << limit;
        }
        // A cursor without a limit answers the rest of the list.
        const json all = json::parse(whole);
        const json rest = ok(c.command, c.cursor(all[0]));
        EXPECT_EQ(rest, json(std::vector<json>(all.begin() + 1, all.end()))) << c.command;
    }
}

TEST_F(ListWindows, BadWindowArgumentsAreRefused) {
    EXPECT_EQ(fail("get_vouchers", json{{"limit", 0}}),
              "invalid args `limit` for command `get_vouchers`: expected a count of 1 or more");
    EXPECT_EQ(fail("get_items", json{{"afterId", "x"}}).find("invalid args `afterId`"), 0u);
    EXPECT_EQ(fail("get_batches", json{{"afterExpiry", "2027-01-01"}}),
              "invalid args `afterId` for command `get_batches`: expected together with `afterExpiry`");
    EXPECT_EQ(fail("get_expiry_report", json{{"afterId", 3}}),
              "invalid args `afterExpiry` for command `get_expiry_report`: expected together with `afterId`");
    EXPECT_EQ(fail("get_customers", json{{"limit", -5}}),
              "invalid args `limit` for command `get_customers`: expected a count of 1 or more");
}

TEST_F(ListWindows, AnExpiryCursorIsADateOrTheExpiryItsBatchHolds) {
    const std::string refusal =
        "INVALID_DATE: afterExpiry must be the expiry date of the last row held, a real date in the form "
        "YYYY-MM-DD.";
    const std::int64_t odd = scalar_i64("SELECT id FROM batches WHERE expiry_date = '31/12/2027'");
    for (const char* command : {"get_batches", "get_expiry_report"}) {
        for (const char* expiry : {"zzz", "2026-13-45", "2027-02-29", "2027-1-1", "2027-01-01 ", ""})
            for (const json& limit : {json(), json(2)}) {
                json args = {{"afterExpiry", expiry}, {"afterId", 1}};
                if (!limit.is_null()) args["limit"] = limit;
                EXPECT_EQ(fail(command, args), refusal) << command << " " << expiry;
            }
        // The odd expiry is a cursor from its own batch only.
        EXPECT_EQ(fail(command, json{{"afterExpiry", "31/12/2027"}, {"afterId", 1}}), refusal) << command;
        EXPECT_TRUE(call(command, json{{"afterExpiry", "31/12/2027"}, {"afterId", odd}}).ok) << command;
        // A real date is a cursor whatever batch it names.
        EXPECT_EQ(ok(command, json{{"afterExpiry", "2028-12-31"}, {"afterId", 999}}).size(), 1u) << command;
    }
}

}  // namespace
}  // namespace orvanta::testing
