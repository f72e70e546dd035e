#include "support/command_test.hpp"

namespace orvanta::testing {
namespace {

using nlohmann::json;

class StoreTest : public CommandTest {};

TEST_F(StoreTest, NewDatabaseListsTheThreeSeedStores) {
    json list = ok("get_stores");
    ASSERT_EQ(list.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(list[i]["id"], i + 1);
        EXPECT_EQ(list[i]["is_active"], 1);
        EXPECT_EQ(list[i]["drug_license"], "DSL-WH-2026-BRK");
        EXPECT_EQ(list[i]["license_expiry"], "2027-12-31");
    }
    EXPECT_EQ(list[0]["name"], "Main Sales Warehouse");
}

TEST_F(StoreTest, AddTrimsNameOnlyAndAppliesLicenceDefaults) {
    EXPECT_EQ(ok_text("add_store", R"({"name":"  Depot 4 ","location":" Bay 9 ","storeType":"general"})"),
              R"({"id":4,"name":"Depot 4","location":" Bay 9 ","store_type":"general",)"
              R"("drug_license":"DSL-WH-2026-BRK","license_expiry":"2027-12-31","is_active":1})");
    json s = ok("add_store", R"({"name":"D5","location":"L","storeType":"returns","drugLicense":"",)"
                             R"("licenseExpiry":"2030-06-30"})");
    EXPECT_EQ(s["drug_license"], "");
    EXPECT_EQ(s["license_expiry"], "2030-06-30");
    json list = ok("get_stores");
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[3]["location"], " Bay 9 ");
    EXPECT_EQ(list[4]["id"], s["id"]);
    EXPECT_EQ(list[4]["drug_license"], "");
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM audit_logs WHERE entity_type = 'STORE'"), 0);
}

TEST_F(StoreTest, RefusalsWriteNothing) {
    struct Case {
        const char* args;
        const char* text;  // exact text, or prefix when `prefix`
        bool prefix;
    };
    const Case cases[] = {
        {R"({"name":"   ","location":"L","storeType":"sales"})", "INVALID_NAME: Store name cannot be empty.", false},
        {R"({"name":"S","location":"L","storeType":"Sales"})", "Failed to create store: CHECK constraint failed", true},
        {R"({"name":"S","location":"L","storeType":"sales","licenseExpiry":"2027"})",
         "INVALID_DATE: License expiry must be a real date in the form YYYY-MM-DD.", false},
        {R"({"name":"S","location":"L","storeType":"sales","licenseExpiry":"2027-02-30"})",
         "INVALID_DATE: License expiry must be a real date in the form YYYY-MM-DD.", false},
        {R"({"name":"S","location":"L","storeType":"sales","licenseExpiry":"any word"})",
         "INVALID_DATE: License expiry must be a real date in the form YYYY-MM-DD.", false},
    };
    for (const auto& c : cases) {
        std::string text = fail("add_store", c.args);
        if (c.prefix) {
            EXPECT_EQ(text.rfind(c.text, 0), 0u) << text;
        } else {
            EXPECT_EQ(text, c.text);
        }
    }
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM stores"), 3);
    for (const char* type : {"sales", "returns", "general"})
        ok("add_store", json{{"name", "S"}, {"location", "L"}, {"storeType", type}});
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM stores"), 6);
}

TEST_F(StoreTest, ListReadsLicenceFieldsLeniently) {
    sql("UPDATE stores SET is_active = NULL, drug_license = NULL WHERE id = 1;"
        "UPDATE stores SET license_expiry = 2027, drug_license = x'00' WHERE id = 2;"
        "UPDATE stores SET is_active = 'yes' WHERE id = 3;"
        "INSERT INTO stores (name, location, store_type) VALUES (x'41', 'L', 'sales');");  // blob name: left out
    json list = ok("get_stores");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]["is_active"], 1);
    EXPECT_TRUE(list[0]["drug_license"].is_null());
    EXPECT_TRUE(list[1]["license_expiry"].is_null());
    EXPECT_TRUE(list[1]["drug_license"].is_null());
    EXPECT_TRUE(list[2]["is_active"].is_null());
}

TEST_F(StoreTest, DeleteIsRefusedWhileBatchesOrDocumentsNameTheStore) {
    ok("add_item", R"({"name":"P","sku":"S1","unit":"TAB","basePrice":1})");
    ok("add_batch", R"({"itemId":1,"storeId":2,"batchNumber":"B1","expiryDate":"2027-01-31","quantity":5,)"
                    R"("purchasePrice":1})");
    sql("INSERT INTO invoices (invoice_number, customer_name, total_amount, tax_amount, discount_amount, net_amount,"
        " store_id) VALUES ('SOB-1', 'x', 1, 0, 0, 1, 3)");
    EXPECT_EQ(fail("delete_store", R"({"id":2})"),
              "STORE_IN_USE: The store Quarantine & Returns Store is still named by stock batches, so it cannot be "
              "deleted; nothing was deleted.");
    EXPECT_EQ(fail("delete_store", R"({"id":3})"),
              "STORE_IN_USE: The store Regional Distribution Depot is still named by invoices, so it cannot be "
              "deleted; nothing was deleted.");
    EXPECT_EQ(ok_text("delete_store", R"({"id":77})"), "true");
    ok("add_store", R"({"name":"Empty","location":"L","storeType":"sales"})");
    EXPECT_EQ(ok_text("delete_store", R"({"id":4})"), "true");
    EXPECT_EQ(ok("get_stores").size(), 3u);
}

TEST_F(StoreTest, RawBytesPayloadFailsAtTheFirstArgument) {
    Reply r = command_dispatcher("add_store", Payload::raw_bytes()).value();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text,
              "invalid args `name` for command `add_store`: command add_store expected a value for key name but the "
              "IPC call used a bytes payload");
}

}  // namespace
}  // namespace orvanta::testing
