#include "support/command_test.hpp"

namespace orvanta::testing {
namespace {

using nlohmann::json;

class ItemTest : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        ok("add_supplier", R"({"name":"Getz"})");
    }
};

TEST_F(ItemTest, AddPreparesInputsAppliesPriceDefaultsAndWritesAuditRow) {
    EXPECT_EQ(ok_text("add_item", R"({"name":"  Panadol ","sku":"  pn-500\u00df ","unit":" TAB ","supplierId":1,)"
                                  R"("basePrice":100,"genericName":" Paracetamol ","strength":null})"),
              R"({"id":1,"name":"Panadol","sku":"PN-500SS","unit":"TAB","supplier_id":1,"base_price":100.0,)"
              R"("total_stock":0,"generic_name":" Paracetamol ","strength":null,"trade_price":100.0,)"
              R"("retail_price":114.99999999999999})");
    EXPECT_EQ(scalar_text("SELECT entity_type || '|' || entity_id || '|' || action || '|' || new_values || '|' || "
                          "modified_by || '|' || notes FROM audit_logs WHERE entity_type = 'ITEM'"),
              "ITEM|PN-500SS|CREATE|Name: Panadol, TP: 100.00, RP: 115.00|ADMIN|Created Product SKU");
    json it = ok("add_item", R"({"name":"B","sku":"b2","unit":"INJ","basePrice":200,"tradePrice":-5,)"
                             R"("retailPrice":250.5})");
    EXPECT_EQ(it["trade_price"], -5.0);
    EXPECT_EQ(it["retail_price"], 250.5);
    EXPECT_TRUE(it["supplier_id"].is_null());
    EXPECT_EQ(ok_text("add_item", R"({"name":"C","sku":"c3","unit":"INJ","basePrice":200})")
                      .find(R"("retail_price":229.99999999999997)") != std::string::npos,
              true);
    EXPECT_EQ(ok("get_items").size(), 3u);
    // The stored row holds the prepared SKU.
    EXPECT_EQ(scalar_text("SELECT sku FROM items WHERE id = 1"), "PN-500SS");
}

TEST_F(ItemTest, ZeroBasePriceGivesZeroTradeAndRetailPrices) {
    EXPECT_EQ(ok_text("add_item", R"({"name":"Free","sku":"F0","unit":"T","basePrice":0})"),
              R"({"id":1,"name":"Free","sku":"F0","unit":"T","supplier_id":null,"base_price":0.0,"total_stock":0,)"
              R"("generic_name":null,"strength":null,"trade_price":0.0,"retail_price":0.0})");
    EXPECT_EQ(scalar_text("SELECT new_values FROM audit_logs WHERE entity_id = 'F0'"),
              "Name: Free, TP: 0.00, RP: 0.00");
    EXPECT_EQ(ok_text("get_items"),
              R"([{"id":1,"name":"Free","sku":"F0","unit":"T","supplier_id":null,"base_price":0.0,"total_stock":0,)"
              R"("generic_name":null,"strength":null,"trade_price":0.0,"retail_price":0.0}])");
}

TEST_F(ItemTest, ValidationOrderAndBounds) {
    struct Case {
        json args;
        const char* text;  // nullptr: accepted
    };
    const char* name_msg = "INVALID_NAME: Product name must be 1\u2013120 characters.";
    const char* sku_msg = "INVALID_SKU: SKU must be 1\u201364 characters.";
    const char* unit_msg = "INVALID_UNIT: Unit must be 1\u201332 characters.";
    const char* price_msg = "INVALID_PRICE: Base price cannot be negative.";
    auto repeat = [](const std::string& unit, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += unit;
        return s;
    };
    const std::string three_byte_41 = repeat("\u20ac", 41);  // 123 bytes, 41 characters
    auto item = [](std::string name, std::string sku, std::string unit, double price) {
        return json{{"name", name}, {"sku", sku}, {"unit", unit}, {"basePrice", price}};
    };
    int n = 0;
    auto fresh = [&] { return "S" + std::to_string(++n); };
    const Case cases[] = {
        {item("", "", "", -1), name_msg},  // only the first failure is reported
        {item(three_byte_41, fresh(), "T", 1), name_msg},
        {item(std::string(121, 'n'), fresh(), "T", 1), name_msg},
        {item(std::string(120, 'n'), fresh(), "T", 1), nullptr},
        {item("N", "  ", "", -1), sku_msg},
        {item("N", std::string(65, 'k'), "T", 1), sku_msg},
        {item("N", std::string(64, 'k'), "T", 1), nullptr},
        // Upper-casing can grow the text: "ß" (2 bytes) becomes "SS"; 32 pass, 33 give 66 bytes.
        {item("N", repeat("\u00df", 32), "T", 1), nullptr},
        {item("N", repeat("\u00e4", 33), "T", 1), sku_msg},
        {item("N", fresh(), " ", -1), unit_msg},
        {item("N", fresh(), std::string(33, 'u'), 1), unit_msg},
        {item("N", fresh(), std::string(32, 'u'), 1), nullptr},
        {item("N", fresh(), "T", -0.01), price_msg},
        {item("N", fresh(), "T", 0), nullptr},
    };
    int accepted = 0;
    for (const auto& c : cases) {
        Reply r = dispatch_text("add_item", c.args.dump());
        if (c.text) {
            EXPECT_FALSE(r.ok) << c.args.dump();
            EXPECT_EQ(r.text, c.text) << c.args.dump();
        } else {
            EXPECT_TRUE(r.ok) << c.args.dump() << ": " << r.text;
            ++accepted;
        }
    }
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM items"), accepted);
}

TEST_F(ItemTest, InsertFailuresCarryTheProductSkuPrefix) {
    ok("add_item", R"({"name":"A","sku":"dup-1","unit":"T","basePrice":1})");
    EXPECT_EQ(fail("add_item", R"({"name":"B","sku":" DUP-1 ","unit":"T","basePrice":1})"),
              "Failed to create product SKU: UNIQUE constraint failed: items.sku");
    EXPECT_EQ(fail("add_item", R"({"name":"B","sku":"X","unit":"T","basePrice":1,"supplierId":9})"),
              "INVALID_SUPPLIER: The supplier SUP-9 is no longer on file. Choose the supplier again; nothing was "
              "saved.");
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM items"), 1);
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM audit_logs WHERE entity_type = 'ITEM'"), 1);
}

TEST_F(ItemTest, ListSumsStockOverAllStoresAndLeavesOutUnreadableRows) {
    ok("add_item", R"({"name":"A","sku":"A","unit":"T","basePrice":1})");
    ok("add_item", R"({"name":"B","sku":"B","unit":"T","basePrice":2})");
    ok("add_batch", R"({"itemId":2,"storeId":1,"batchNumber":"x","expiryDate":"2027-01-01","quantity":10,)"
                    R"("purchasePrice":1})");
    ok("add_batch", R"({"itemId":2,"storeId":2,"batchNumber":"y","expiryDate":"2020-01-01","quantity":5,)"
                    R"("purchasePrice":1})");
    sql("INSERT INTO items (name, sku, unit, base_price, trade_price, retail_price) VALUES ('C', 'C', 'T', 3, NULL, "
        "NULL);"
        "INSERT INTO items (name, sku, unit, base_price) VALUES ('D', 'D', 'T', 'cheap');");
    json list = ok("get_items");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]["total_stock"], 0);
    EXPECT_EQ(list[1]["total_stock"], 15);
    EXPECT_EQ(list[2]["sku"], "C");
    EXPECT_EQ(list[2]["trade_price"], 0.0);
    EXPECT_EQ(list[2]["retail_price"], 0.0);
}

TEST_F(ItemTest, DeleteCascadesToBatchesButIsRefusedWhileDocumentLinesNameTheItem) {
    ok("add_item", R"({"name":"A","sku":"A","unit":"T","basePrice":1})");
    ok("add_item", R"({"name":"B","sku":"B","unit":"T","basePrice":1})");
    for (int item : {1, 2})
        ok("add_batch", json{{"itemId", item},
                             {"batchNumber", "L"},
                             {"expiryDate", "2027-01-01"},
                             {"quantity", 3},
                             {"purchasePrice", 1}});
    sql("INSERT INTO invoices (id, invoice_number, customer_name, total_amount, tax_amount, discount_amount, "
        "net_amount) VALUES (1, 'SOB-1', 'x', 1, 0, 0, 1);"
        "INSERT INTO invoice_items (invoice_id, item_id, batch_id, quantity, unit_price, total_price) "
        "VALUES (1, 2, 2, 1, 1, 1);");
    EXPECT_EQ(ok_text("delete_item", R"({"id":1})"), "true");
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM batches WHERE item_id = 1"), 0);
    EXPECT_EQ(fail("delete_item", R"({"id":2})"),
              "ITEM_IN_USE: The product B (SKU B) is still named by invoices, so it cannot be deleted; nothing was "
              "deleted.");
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM batches WHERE item_id = 2"), 1);
    EXPECT_EQ(ok_text("delete_item", R"({"id":555})"), "true");
    EXPECT_EQ(ok("get_items").size(), 1u);
}

TEST_F(ItemTest, ArgumentsAreDecodedBeforeTheBodyRuns) {
    EXPECT_EQ(fail("delete_item", R"({"id":true})"),
              "invalid args `id` for command `delete_item`: invalid type: boolean `true`, expected i64");
    EXPECT_EQ(fail("add_item", R"({"name":"A","sku":"S","unit":"T"})"),
              "invalid args `basePrice` for command `add_item`: command add_item missing required key basePrice");
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM items"), 0);
}

}  // namespace
}  // namespace orvanta::testing
