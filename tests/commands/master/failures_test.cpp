// Database failures of the master commands: which texts carry a command prefix
// and which are the engine's text alone, and what the code proposals fall back to.
#include "support/command_test.hpp"

namespace orvanta::testing {
namespace {

using nlohmann::json;

class MasterFailureTest : public CommandTest {};

TEST_F(MasterFailureTest, MissingTableGivesEngineTextForListsAndPrefixedTextForWrites) {
    struct Case {
        const char* drop;  // table made unreachable before the call
        const char* command;
        const char* args;
        const char* expected;  // the reply must start with this
    };
    const Case cases[] = {
        {"customers", "get_customers", "{}", "no such table: customers"},
        {"customers", "add_customer", R"({"name":"A"})", "Failed to create customer: no such table: customers"},
        {"customers", "delete_customer", R"({"id":1})", "Failed to delete customer: no such table: customers"},
        {"suppliers", "get_suppliers", "{}", "no such table: suppliers"},
        {"suppliers", "add_supplier", R"({"name":"A"})", "Failed to create supplier: no such table: suppliers"},
        {"suppliers", "delete_supplier", R"({"id":1})", "Failed to delete supplier: no such table: suppliers"},
        {"salesmen", "get_salesmen", "{}", "no such table: salesmen"},
        {"salesmen", "add_salesman", R"({"name":"A"})", "Failed to create salesman: no such table: salesmen"},
        {"salesmen", "delete_salesman", R"({"id":1})", "Failed to delete salesman: no such table: salesmen"},
        {"bookers", "get_bookers", "{}", "no such table: bookers"},
        {"stores", "get_stores", "{}", "no such table: stores"},
        {"stores", "add_store", R"({"name":"A","location":"L","storeType":"sales"})",
         "Failed to create store: no such table: stores"},
        {"stores", "delete_store", R"({"id":1})", "Failed to delete store: no such table: stores"},
        {"items", "get_items", "{}", "no such table: items"},
        {"items", "add_item", R"({"name":"A","sku":"S","unit":"T","basePrice":1})",
         "Failed to create product SKU: no such table: items"},
        {"items", "delete_item", R"({"id":1})", "Failed to delete product item: no such table: items"},
        {"items", "get_next_vendor_sku", R"({"vendorId":1})", "no such table: items"},
        {"batches", "get_batches", "{}", "no such table: batches"},
        {"batches", "get_item_batches", R"({"itemId":1})", "no such table: batches"},
        {"batches", "add_batch",
         R"({"itemId":1,"batchNumber":"B","expiryDate":"2027-01-01","quantity":1,"purchasePrice":0})",
         "Failed to create batch: no such table: batches"},
    };
    // The batch's product is on file: the hidden table is what fails.
    sql("INSERT INTO items (id, name, sku, unit, base_price) VALUES (1, 'P', 'P', 'T', 1)");
    for (const auto& c : cases) {
        // A view of another name keeps the table's rows; renaming hides the table from the statements.
        sql(std::string("PRAGMA foreign_keys = OFF; PRAGMA legacy_alter_table = ON; ALTER TABLE ") + c.drop +
            " RENAME TO hidden_" + c.drop);
        const std::string text = fail(c.command, c.args);
        EXPECT_EQ(text.rfind(c.expected, 0), 0u) << c.command << ": " << text;
        sql(std::string("PRAGMA foreign_keys = OFF; PRAGMA legacy_alter_table = ON; ALTER TABLE hidden_") + c.drop +
            " RENAME TO " + c.drop);
    }
}

TEST_F(MasterFailureTest, ProposalsFallBackToTheFirstNumberWhenTheirTableCannotBeRead) {
    sql("PRAGMA foreign_keys = OFF; PRAGMA legacy_alter_table = ON;"
        "ALTER TABLE customers RENAME TO c2; ALTER TABLE suppliers RENAME TO s2;");
    EXPECT_EQ(ok("get_next_customer_code"), "26-05-0001");
    EXPECT_EQ(ok("get_next_vendor_code"), "01-04-0001");
}

}  // namespace
}  // namespace orvanta::testing
