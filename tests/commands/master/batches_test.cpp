#include <string>
#include <vector>

#include "commands/master/master.hpp"
#include "database/schema.hpp"
#include "support/command_test.hpp"

namespace orvanta::testing {
namespace {

using nlohmann::json;

class BatchTest : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        ok("add_item", R"({"name":"Panadol","sku":"PN","unit":"TAB","basePrice":10})");
        ok("add_item", R"({"name":"Brufen","sku":"BR","unit":"TAB","basePrice":20})");
    }
    json batch(std::int64_t item, const std::string& number, const std::string& expiry, std::int64_t qty,
               std::optional<std::int64_t> store = std::nullopt) {
        json args{{"itemId", item},
                  {"batchNumber", number},
                  {"expiryDate", expiry},
                  {"quantity", qty},
                  {"purchasePrice", 1.5}};
        if (store) args["storeId"] = *store;
        return ok("add_batch", args);
    }
};

TEST_F(BatchTest, AddPreparesNumberDefaultsStoreAndWritesAuditRow) {
    EXPECT_EQ(ok_text("add_batch", R"({"itemId":1,"batchNumber":"  lot-2026-a1 ","expiryDate":"2027-06-30",)"
                                   R"("quantity":120,"purchasePrice":286.87})"),
              R"({"id":1,"item_id":1,"store_id":1,"batch_number":"LOT-2026-A1","expiry_date":"2027-06-30",)"
              R"("quantity":120,"purchase_price":286.87})");
    EXPECT_EQ(scalar_text("SELECT entity_type || '|' || entity_id || '|' || action || '|' || new_values || '|' || "
                          "modified_by || '|' || notes FROM audit_logs WHERE entity_type = 'BATCH'"),
              "BATCH|LOT-2026-A1|CREATE|Qty: 120, Expiry: 2027-06-30|ADMIN|Inward Stock Batch Created");
    EXPECT_EQ(scalar_text("SELECT batch_number FROM batches WHERE id = 1"), "LOT-2026-A1");
    // The same number again makes a second batch.
    EXPECT_EQ(batch(1, "LOT-2026-A1", "2027-06-30", 1)["id"], 2);
    EXPECT_EQ(batch(1, "x", "2027-06-30", 1, 3)["store_id"], 3);
}

TEST_F(BatchTest, ValidationOrderAndBounds) {
    const char* number_msg = "INVALID_BATCH: Batch number must be 1\u201364 characters.";
    const char* qty_msg = "INVALID_QTY: Batch quantity must be positive.";
    const char* price_msg = "INVALID_PRICE: Purchase price cannot be negative.";
    const char* date_msg = "INVALID_DATE: Expiry date must be a real date in the form YYYY-MM-DD.";
    const char* year_msg = "INVALID_DATE: Expiry date must fall in the years 1900 to 2200.";
    struct Case {
        std::string number;
        std::string expiry;
        std::int64_t qty;
        double price;
        const char* text;  // nullptr: accepted
    };
    const Case cases[] = {
        {"   ", "2027", 0, -1, number_msg},  // only the first failure is reported
        {std::string(65, 'b'), "2027-01-01", 1, 0, number_msg},
        {std::string(64, 'b'), "2027-01-01", 1, 0, nullptr},
        {"B", "2027", 0, -1, qty_msg},
        {"B", "2027-01-01", -3, 0, qty_msg},
        {"B", "2027-01-01", 1, -0.5, price_msg},
        {"B", "2027", 1, 0, date_msg},
        {"B", "20270101", 1, 0, date_msg},
        {"B", "2027-02-29", 1, 0, date_msg},
        {"B", "2027-06-31", 1, 0, date_msg},
        {"B", "next year", 1, 0, date_msg},
        {"B", "", 1, 0, date_msg},
        {"B", "2028-02-29", 1, 0, nullptr},
        // A date typed into the wrong parts ("2027-01-30" read as 02/02/7013).
        {"B", "7013-02-02", 1, 0, year_msg},
        {"B", "0001-01-01", 1, 0, year_msg},
        {"B", "1899-12-31", 1, 0, year_msg},
        {"B", "1900-01-01", 1, 0, nullptr},
        {"B", "2200-12-31", 1, 0, nullptr},
        {"B", "2201-01-01", 1, 0, year_msg},
    };
    int accepted = 0;
    for (const auto& c : cases) {
        json args{{"itemId", 1},
                  {"batchNumber", c.number},
                  {"expiryDate", c.expiry},
                  {"quantity", c.qty},
                  {"purchasePrice", c.price}};
        Reply r = dispatch_text("add_batch", args.dump());
        if (c.text) {
            EXPECT_FALSE(r.ok) << args.dump();
            EXPECT_EQ(r.text, c.text) << args.dump();
        } else {
            EXPECT_TRUE(r.ok) << args.dump() << ": " << r.text;
            ++accepted;
        }
    }
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM batches"), accepted);
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM audit_logs WHERE entity_type = 'BATCH'"), accepted);
    // Every stored batch is in the stock list.
    EXPECT_EQ(ok("get_batches").size(), static_cast<size_t>(accepted));
}

TEST_F(BatchTest, ForeignKeysGuardItemAndStore) {
    EXPECT_EQ(fail("add_batch", R"({"itemId":99,"batchNumber":"B","expiryDate":"2027-01-01","quantity":1,)"
                                R"("purchasePrice":0})"),
              "INVALID_ITEM: The product #99 is no longer on file. Choose the product again; nothing was saved.");
    EXPECT_EQ(fail("add_batch", R"({"itemId":1,"storeId":42,"batchNumber":"B","expiryDate":"2027-01-01",)"
                                R"("quantity":1,"purchasePrice":0})"),
              "INVALID_STORE: The store #42 is no longer on file. Choose the store again; nothing was saved.");
    sql("DELETE FROM stores WHERE id = 1");
    EXPECT_EQ(fail("add_batch", R"({"itemId":1,"storeId":null,"batchNumber":"B","expiryDate":"2027-01-01",)"
                                R"("quantity":1,"purchasePrice":0})"),
              "INVALID_STORE: The store #1 is no longer on file. Choose the store again; nothing was saved.");
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM batches"), 0);
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM audit_logs WHERE entity_type = 'BATCH'"), 0);
}

// Runs against the file with and without the master indexes: the order must
// not depend on the access path.
class StockListTest : public BatchTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        BatchTest::SetUp();
        db::Database d = db::open_database();
        if (GetParam()) {
            db::ensure_indexes(d);  // idempotent
            EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'batches'"),
                      7);
        } else {
            // Every index on batches, the report indexes too.
            std::vector<std::string> names;
            auto st = d.prepare(
                "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'batches' "
                "AND name NOT LIKE 'sqlite_autoindex_%'");
            while (st.step()) names.push_back(st.get_text(0));
            for (const auto& name : names) d.exec("DROP INDEX " + name);
        }
    }
};

INSTANTIATE_TEST_SUITE_P(Indexes, StockListTest, ::testing::Bool());

TEST_P(StockListTest, OrderByExpiryThenIdAndFilterEmptyBatches) {
    // Ids 1..9, the interesting ones as in a FEFO pick: 7 (2026-09-30), 9 and 4 (2026-03-31).
    const struct {
        std::int64_t item;
        const char* expiry;
        std::int64_t qty;
        std::int64_t store;
    } rows[] = {
        {2, "2026-01-31", 5, 1},  // 1: other item
        {1, "2025-12-31", 1, 1},  // 2: emptied below
        {2, "2030-01-01", 1, 2},  // 3
        {1, "2026-03-31", 4, 2},  // 4
        {2, "2026-03-31", 1, 1},  // 5
        {2, "2026-03-31", 1, 1},  // 6
        {1, "2026-09-30", 7, 1},  // 7
        {2, "2027-01-01", 1, 3},  // 8
        {1, "2026-03-31", 9, 1},  // 9
    };
    for (const auto& r : rows) batch(r.item, "L", r.expiry, r.qty, r.store);
    sql("UPDATE batches SET quantity = 0 WHERE id = 2");

    auto ids = [](const json& list) {
        std::vector<std::int64_t> out;
        for (const auto& r : list) out.push_back(r["id"]);
        return out;
    };
    EXPECT_EQ(ids(ok("get_item_batches", R"({"itemId":1})")), (std::vector<std::int64_t>{4, 9, 7}));
    // A sales return may name a batch the sales emptied: asked for, those at 0 come too.
    EXPECT_EQ(ids(ok("get_item_batches", R"({"itemId":1,"includeEmpty":true})")),
              (std::vector<std::int64_t>{2, 4, 9, 7}));
    for (const char* same : {R"({"itemId":1,"includeEmpty":false})", R"({"itemId":1,"includeEmpty":null})"})
        EXPECT_EQ(ok_text("get_item_batches", same), ok_text("get_item_batches", R"({"itemId":1})")) << same;
    EXPECT_EQ(fail("get_item_batches", R"({"itemId":1,"includeEmpty":1})"),
              "invalid args `includeEmpty` for command `get_item_batches`: invalid type: integer `1`, expected a "
              "boolean");
    EXPECT_EQ(ids(ok("get_batches")), (std::vector<std::int64_t>{2, 1, 4, 5, 6, 9, 7, 8, 3}));
    EXPECT_EQ(ok_text("get_item_batches", R"({"itemId":1})")
                  .rfind(R"([{"id":4,"item_id":1,"item_name":"Panadol","item_sku":"PN","store_id":2,)"
                         R"("batch_number":"L","expiry_date":"2026-03-31","quantity":4,"purchase_price":1.5},)"
                         R"({"id":9,)",
                         0),
              0u);
    EXPECT_EQ(ok_text("get_item_batches", R"({"itemId":404})"), "[]");
}

TEST_F(BatchTest, UnreadableRowsAreLeftOutOfBothLists) {
    batch(1, "OK", "2027-01-01", 3);
    sql("INSERT INTO batches (item_id, store_id, batch_number, expiry_date, quantity, purchase_price)"
        " VALUES (1, 1, 'NUM', 2027, 3, 1);"  // digit-only expiry written by other means
        "INSERT INTO batches (item_id, store_id, batch_number, expiry_date, quantity, purchase_price)"
        " VALUES (1, 1, 'TXTPRICE', '2027-01-01', 3, 'x');"
        "PRAGMA foreign_keys = OFF;"
        "INSERT INTO batches (item_id, store_id, batch_number, expiry_date, quantity, purchase_price)"
        " VALUES (77, 1, 'ORPHAN', '2027-01-01', 3, 1);");
    EXPECT_EQ(ok("get_batches").size(), 1u);
    EXPECT_EQ(ok("get_item_batches", R"({"itemId":1})").size(), 1u);
}

TEST_F(BatchTest, ArgumentsAreDecodedBeforeTheBodyRuns) {
    EXPECT_EQ(fail("add_batch", R"({"itemId":1,"batchNumber":"B","expiryDate":"2027-01-01","quantity":5.0,)"
                                R"("purchasePrice":1})"),
              "invalid args `quantity` for command `add_batch`: invalid type: floating point `5.0`, expected i64");
    EXPECT_EQ(fail("add_batch", R"({"item_id":1,"batch_number":"B"})"),
              "invalid args `itemId` for command `add_batch`: command add_batch missing required key itemId");
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM batches"), 0);
}

}  // namespace
}  // namespace orvanta::testing
