// Lists answer every row or fail: a failure while stepping (a sum that
// overflows, a damaged page) fails the command with the engine's text, and a
// row whose text is not valid UTF-8 is left out of an answer that stays valid
// JSON. The bounds that keep stock sums in range, and code proposals at the
// top of the integer range.
#include <cstdio>
#include <limits>
#include <set>
#include <vector>

#include "support/command_test.hpp"

namespace orvanta::testing {
namespace {

using nlohmann::json;

class ListIntegrityTest : public CommandTest {
protected:
    // A leaf page in the middle of `table`'s b-tree.
    std::int64_t middle_leaf_of(const std::string& table) {
        const std::int64_t leaves =
            scalar_i64("SELECT COUNT(*) FROM dbstat WHERE name = '" + table + "' AND pagetype = 'leaf'");
        EXPECT_GT(leaves, 4) << table << " needs several pages";
        return scalar_i64("SELECT pageno FROM dbstat WHERE name = '" + table +
                          "' AND pagetype = 'leaf' ORDER BY path LIMIT 1 OFFSET " + std::to_string(leaves / 2));
    }
};

TEST_F(ListIntegrityTest, StockSumThatOverflowsFailsTheListInsteadOfEndingIt) {
    ok("add_item", json{{"name", "First"}, {"sku", "A-1"}, {"unit", "Box"}, {"basePrice", 1}});
    ok("add_item", json{{"name", "Huge"}, {"sku", "A-2"}, {"unit", "Box"}, {"basePrice", 1}});
    ok("add_item", json{{"name", "Last"}, {"sku", "A-3"}, {"unit", "Box"}, {"basePrice", 1}});
    // Written by another tool: together past 2^63.
    sql("INSERT INTO batches (item_id, batch_number, expiry_date, quantity, purchase_price) VALUES "
        "(2, 'X1', '2030-01-01', 9223372036854775000, 1), (2, 'X2', '2030-01-01', 9223372036854775000, 1)");
    EXPECT_EQ(fail("get_items"), "integer overflow");
}

TEST_F(ListIntegrityTest, DamagedPageFailsTheListWithTheEngineText) {
    // Rows enough for many pages in each listed table.
    sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3001) "
        "INSERT INTO customers (code, name, address) SELECT 'C-' || i, 'Customer ' || i, printf('%.60c', 'x') FROM n;"
        "INSERT INTO items (name, sku, unit, base_price) VALUES ('I', 'S', 'Box', 1);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3001) "
        "INSERT INTO batches (item_id, batch_number, expiry_date, quantity, purchase_price) "
        "SELECT 1, 'B-' || i || printf('%.40c', 'x'), '2030-01-01', 5, 1 FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3001) "
        "INSERT INTO audit_logs (entity_type, entity_id, action, new_values) "
        "SELECT 'CUSTOMER', 'C-1', 'UPDATE', printf('%.60c', 'x') FROM n");
    damage_pages({middle_leaf_of("customers"), middle_leaf_of("batches"), middle_leaf_of("audit_logs")});
    struct Case {
        const char* command;
        json args;
    };
    const Case cases[] = {
        {"get_customers", json::object()},
        {"get_batches", json::object()},
        {"get_audit_history", json{{"entityType", "CUSTOMER"}, {"entityId", "C-1"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(fail(c.command, c.args), "database disk image is malformed") << c.command;
}

TEST_F(ListIntegrityTest, RowsWhoseTextIsNotUtf8AreLeftOutAndTheReplyStaysJson) {
    ok("add_customer", json{{"name", "Good One"}});
    ok("add_item", json{{"name", "Good Item"}, {"sku", "G-1"}, {"unit", "Box"}, {"basePrice", 1}});
    ok("add_batch", json{{"itemId", 1},
                         {"batchNumber", "GOOD"},
                         {"expiryDate", "2030-01-01"},
                         {"quantity", 3},
                         {"purchasePrice", 1}});
    ok("create_user", json{{"username", "gooduser"}, {"passwordPass", "pass1234"}, {"role", "admin"}});
    // Written by another tool: bytes that are not UTF-8 (a lone 0xFF).
    sql("INSERT INTO customers (code, name) VALUES ('BAD-1', CAST(X'4261FF64' AS TEXT));"
        "INSERT INTO customers (code, name, town) VALUES ('BAD-2', 'Town bad', CAST(X'C3' AS TEXT));"
        "INSERT INTO items (name, sku, unit, base_price) VALUES (CAST(X'FF' AS TEXT), 'B-1', 'Box', 1);"
        "INSERT INTO batches (item_id, batch_number, expiry_date, quantity, purchase_price) "
        "VALUES (1, CAST(X'80' AS TEXT), '2030-01-01', 2, 1);"
        "INSERT INTO users (username, password_hash, role) VALUES (CAST(X'EDA080' AS TEXT), 'x', 'admin');"
        "INSERT INTO audit_logs (entity_type, entity_id, action, notes) "
        "VALUES ('CUSTOMER', 'BAD-1', 'UPDATE', CAST(X'F4908080' AS TEXT))");
    struct Case {
        const char* command;
        json args;
        std::size_t rows;  // the good rows only
    };
    const Case cases[] = {
        {"get_customers", json::object(), 1},
        {"get_items", json::object(), 1},
        {"get_batches", json::object(), 1},
        {"get_item_batches", json{{"itemId", 1}}, 1},
        {"get_users", json::object(), 2},
        {"get_audit_history", json{{"entityType", "CUSTOMER"}, {"entityId", "BAD-1"}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        Reply r = call(c.command, c.args);
        ASSERT_TRUE(r.ok) << r.text;
        json list = json::parse(r.text, nullptr, false);
        ASSERT_FALSE(list.is_discarded()) << "not JSON: " << r.text;
        EXPECT_EQ(list.size(), c.rows) << r.text;
    }
}

TEST_F(ListIntegrityTest, QuantitiesAndPricesStayWithinTheirBounds) {
    ok("add_item", json{{"name", "I"}, {"sku", "I-1"}, {"unit", "Box"}, {"basePrice", 1}});
    auto batch = [](json quantity, json price) {
        return json{{"itemId", 1},
                    {"batchNumber", "B"},
                    {"expiryDate", "2030-01-01"},
                    {"quantity", quantity},
                    {"purchasePrice", price}};
    };
    const std::string qty_text = "INVALID_QTY: Batch quantity must be a whole number from 1 to 1,000,000,000.";
    const std::string price_text = "INVALID_PRICE: Purchase price must be an amount from 0 to 1,000,000,000,000.";
    ok("add_batch", batch(1'000'000'000, 1e12));
    EXPECT_EQ(fail("add_batch", batch(1'000'000'001, 1)), qty_text);
    EXPECT_EQ(fail("add_batch", batch(std::numeric_limits<std::int64_t>::max(), 1)), qty_text);
    EXPECT_EQ(fail("add_batch", batch(0, 1)), "INVALID_QTY: Batch quantity must be positive.");
    EXPECT_EQ(fail("add_batch", batch(5, 1.0000001e12)), price_text);
    EXPECT_EQ(fail("add_batch", batch(5, 1.7e308)), price_text);
    EXPECT_EQ(fail("add_batch", batch(5, -1)), "INVALID_PRICE: Purchase price cannot be negative.");
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM batches"), 1);

    auto item = [](const char* sku, json fields) {
        json j{{"name", "P"}, {"sku", sku}, {"unit", "Box"}, {"basePrice", 10}};
        j.update(fields);
        return j;
    };
    json big = ok("add_item", item("P-1", {{"basePrice", 1e12}}));
    EXPECT_EQ(big["retail_price"], 1e12 * 1.15);  // a number, never null
    EXPECT_EQ(fail("add_item", item("P-2", {{"basePrice", 1.7e308}})),
              "INVALID_PRICE: Base price must be an amount from 0 to 1,000,000,000,000.");
    EXPECT_EQ(fail("add_item", item("P-3", {{"tradePrice", 1e13}})),
              "INVALID_PRICE: Trade price must be an amount from -1,000,000,000,000 to 1,000,000,000,000.");
    EXPECT_EQ(fail("add_item", item("P-4", {{"retailPrice", 1.7e308}})),
              "INVALID_PRICE: Retail price must be an amount from -1,000,000,000,000 to 1,000,000,000,000.");
    // A negative trade or retail price is stored as given.
    EXPECT_EQ(ok("add_item", item("P-5", {{"tradePrice", -2.5}, {"retailPrice", -1}}))["trade_price"], -2.5);
    for (const auto& row : ok("get_items")) EXPECT_TRUE(row["retail_price"].is_number()) << row;
}

// Prices, amounts and the credit limit are finite and at most 10^12 in size,
// rates in percent at most 100; the negative values kept (trade and retail
// price, credit limit, commission rate) only within those sizes. Nothing is
// stored on a refusal.
TEST_F(ListIntegrityTest, SignedPricesLimitsAndRatesStayWithinTheirSize) {
    struct Case {
        const char* command;
        json args;
        const char* refusal;  // nullptr: stored
    };
    const char* trade = "INVALID_PRICE: Trade price must be an amount from -1,000,000,000,000 to 1,000,000,000,000.";
    const char* retail = "INVALID_PRICE: Retail price must be an amount from -1,000,000,000,000 to 1,000,000,000,000.";
    const char* limit = "INVALID_AMOUNT: Credit limit must be an amount from -1,000,000,000,000 to 1,000,000,000,000.";
    const char* commission = "INVALID_RATE: Commission rate must be a rate from -100 to 100 percent.";
    auto item = [](json fields) {
        json j{{"name", "P"}, {"sku", "P-1"}, {"unit", "Box"}, {"basePrice", 10}};
        j.update(fields);
        return j;
    };
    auto customer = [](json limit) { return json{{"name", "C"}, {"creditLimit", limit}}; };
    auto salesman = [](json rate) { return json{{"name", "S"}, {"commissionRate", rate}}; };
    const Case cases[] = {
        {"add_item", item({{"tradePrice", -1e308}}), trade},
        {"add_item", item({{"tradePrice", -1.0000001e12}}), trade},
        {"add_item", item({{"tradePrice", -1e12}}), nullptr},
        {"add_item", item({{"retailPrice", 1e308}}), retail},
        {"add_item", item({{"retailPrice", -1e308}}), retail},
        {"add_item", item({{"retailPrice", -1e12}}), nullptr},
        {"add_customer", customer(1e308), limit},
        {"add_customer", customer(-1e308), limit},
        {"add_customer", customer(1.0000001e12), limit},
        {"add_customer", customer(-1e12), nullptr},
        {"add_customer", customer(1e12), nullptr},
        {"add_salesman", salesman(1e308), commission},
        {"add_salesman", salesman(-1e308), commission},
        {"add_salesman", salesman(100.5), commission},
        {"add_salesman", salesman(-100.5), commission},
        {"add_salesman", salesman(-100), nullptr},
        {"add_salesman", salesman(100), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
        sql("DELETE FROM items; DELETE FROM customers; DELETE FROM salesmen;");
        const Reply r = call(c.command, c.args);
        if (c.refusal) {
            EXPECT_EQ(r.text, c.refusal);
            EXPECT_EQ(scalar_i64("SELECT (SELECT COUNT(*) FROM items) + (SELECT COUNT(*) FROM customers) + "
                                 "(SELECT COUNT(*) FROM salesmen)"),
                      0);
        } else {
            EXPECT_TRUE(r.ok) << r.text;
        }
    }
}

TEST_F(ListIntegrityTest, CodeProposalsNeverReachTheIntegerLimit) {
    struct Case {
        const char* name;
        std::vector<const char*> codes;
        const char* proposed;
    };
    const Case cases[] = {
        {"none", {}, "CUST-001"},
        {"one below the top", {"CUST-9223372036854775806"}, "CUST-9223372036854775805"},
        {"at the top", {"CUST-9223372036854775807"}, "CUST-9223372036854775806"},
        {"both top numbers and the next",
         {"CUST-9223372036854775807", "CUST-9223372036854775806", "CUST-9223372036854775805", "CUST-7"},
         "CUST-9223372036854775804"},
        {"beyond 64 bits is no number", {"CUST-99999999999999999999", "CUST-041"}, "CUST-042"},
        {"far below the top", {"CUST-9223372036854775000"}, "CUST-9223372036854775001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on a file that never held a customer (a deleted code's
        // number is otherwise never issued again).
        sql("DELETE FROM customers; DELETE FROM code_sequences");
        for (const char* code : c.codes) ok("add_customer", json{{"name", "N"}, {"code", code}});
        EXPECT_EQ(ok("add_customer", json{{"name", "Next"}})["code"], c.proposed);
    }
    // Saving at the top keeps working: each save takes the next free number down.
    sql("DELETE FROM customers; DELETE FROM code_sequences");
    ok("add_customer", json{{"name", "Top"}, {"code", "CUST-9223372036854775806"}});
    std::set<std::string> codes;
    for (int i = 0; i < 4; ++i) codes.insert(ok("add_customer", json{{"name", "More"}})["code"].get<std::string>());
    EXPECT_EQ(codes, (std::set<std::string>{"CUST-9223372036854775802", "CUST-9223372036854775803",
                                            "CUST-9223372036854775804", "CUST-9223372036854775805"}));
    // The other code family of the same table.
    ok("add_customer", json{{"name", "Family"}, {"code", "26-05-9223372036854775806"}});
    EXPECT_EQ(ok("get_next_customer_code"), "26-05-9223372036854775805");
}

}  // namespace
}  // namespace orvanta::testing
