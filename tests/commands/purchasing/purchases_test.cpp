// Purchase receipts: batches in, the register, and deleting a purchase.
#include <regex>

#include "commands/purchasing/purchasing_fixture.hpp"
#include "support/scoped_env.hpp"

namespace orvanta::testing {
namespace {

using json = nlohmann::json;

// Builds the arguments of create_purchase_atomic. The outer keys are camelCase and the keys inside
// each item are snake_case, and the command expects both as written here.
class Purchases : public PurchasingTest {
protected:
    // The default expiry is a real date within the accepted years, so a test that varies another
    // field is not refused over the date.
    json line(std::int64_t item, const std::string& batch, std::int64_t qty, double price,
              const std::string& expiry = "2027-12-31") {
        return {{"item_id", item},
                {"batch_number", batch},
                {"expiry_date", expiry},
                {"quantity", qty},
                {"purchase_price", price}};
    }
    // Supplier 1 comes from the fixture and store 1 is one of the seeded stores, so a purchase
    // built with the defaults can be saved.
    json purchase(const json& items, std::int64_t supplier = 1, std::int64_t store = 1) {
        return {{"supplierId", supplier}, {"storeId", store}, {"items", items}};
    }
};

// Store 3 is used instead of the default 1, so a store that was ignored would show. The third line
// costs 0.0, which is an accepted price.
TEST_F(Purchases, EachLineBecomesItsOwnBatchInThePurchasesStore) {
    json p =
        ok("create_purchase_atomic",
           purchase(json::array({line(1, "  b-1234 ", 10, 55.5), line(1, "B-1234", 4, 60.0), line(2, "x9", 3, 0.0)}), 1,
                    3));
    EXPECT_TRUE(std::regex_match(p["purchase_number"].get<std::string>(), std::regex(R"(PO-\d{14})")));
    EXPECT_EQ(p["status"], "RECEIVED");
    EXPECT_EQ(p["supplier_id"], 1);
    EXPECT_EQ(p["store_id"], 3);
    // The total is 555 + 240 + 0 = 795, summed over the lines.
    EXPECT_DOUBLE_EQ(p["total_amount"].get<double>(), 10 * 55.5 + 4 * 60.0);
    EXPECT_TRUE(std::regex_match(p["created_at"].get<std::string>(), std::regex(R"(\d{4}-\d\d-\d\dT[\d:.]+\+00:00)")));

    // Two lines of one item and batch number stay two batches; the number is
    // trimmed and upper-cased in the batch and in the line alike.
    EXPECT_EQ(
        scalar_text("SELECT group_concat(item_id || '/' || store_id || '/' || batch_number || '/' || quantity, ' ') "
                    "FROM (SELECT * FROM batches ORDER BY id)"),
        "1/3/B-1234/10 1/3/B-1234/4 2/3/X9/3");
    // The last field is 1 only when the line points at a batch holding the line's own quantity.
    // The two B-1234 lines differ in quantity, 10 and 4, so swapped links would show as 0.
    EXPECT_EQ(
        scalar_text("SELECT group_concat(pi.batch_number || '/' || pi.quantity || '/' || pi.total_price || '/' || "
                    "(pi.batch_id = b.id AND b.quantity = pi.quantity), ' ') "
                    "FROM purchase_items pi JOIN batches b ON b.id = pi.batch_id"),
        "B-1234/10/555.0/1 B-1234/4/240.0/1 X9/3/0.0/1");
}

// The cases share one database. That works because each refusal must leave the tables empty, which
// is also what the next case starts from.
TEST_F(Purchases, RefusalsWriteNothing) {
    struct Case {
        json args;
        std::string text;
    };
    // Lines are numbered from 1 in the messages. Several cases put a good line before the bad one,
    // to show that the good line is not kept. The limits are probed just outside: 0 and 1000000001
    // units, a price of -0.01, and the days next to the years 1900 and 2200. "2027-02-30" has the
    // right form but names no real day.
    const Case cases[] = {
        {purchase(json::array()), "CANNOT SAVE EMPTY PURCHASE ORDER: Add at least 1 item."},
        {purchase(json::array({line(1, "A", 5, 1.0), line(1, "B", 0, 1.0)})),
         "INVALID_QTY: Line 2 quantity must be a whole number from 1 to 1,000,000,000."},
        {purchase(json::array({line(1, "A", -3, 1.0)})),
         "INVALID_QTY: Line 1 quantity must be a whole number from 1 to 1,000,000,000."},
        {purchase(json::array({line(1, "A", 1000000001, 1.0)})),
         "INVALID_QTY: Line 1 quantity must be a whole number from 1 to 1,000,000,000."},
        {purchase(json::array({line(1, "A", 5, -0.01)})),
         "INVALID_PRICE: Line 1 purchase price must be a finite amount from 0 to 1,000,000,000,000."},
        {purchase(json::array({line(1, "A", 5, 2e12)})),
         "INVALID_PRICE: Line 1 purchase price must be a finite amount from 0 to 1,000,000,000,000."},
        {purchase(json::array({line(1, "A", 5, 1.0, "20271231")})),
         "INVALID_DATE: Line 1 expiry date must be a real date in the form YYYY-MM-DD."},
        {purchase(json::array({line(1, "A", 5, 1.0, "2027-02-30")})),
         "INVALID_DATE: Line 1 expiry date must be a real date in the form YYYY-MM-DD."},
        {purchase(json::array({line(1, "A", 5, 1.0), line(1, "B", 5, 1.0, "7013-02-02")})),
         "INVALID_DATE: Line 2 expiry date must fall in the years 1900 to 2200."},
        {purchase(json::array({line(1, "A", 5, 1.0, "1899-12-31")})),
         "INVALID_DATE: Line 1 expiry date must fall in the years 1900 to 2200."},
        {purchase(json::array({line(1, "A", 5, 1.0, "2201-01-01")})),
         "INVALID_DATE: Line 1 expiry date must fall in the years 1900 to 2200."},
        {purchase(json::array({line(1, "A", 5, 1.0), line(99, "B", 5, 1.0)})),
         "INVALID_ITEM: The product of line 2 (item #99) is no longer on file. Choose the product again; nothing was "
         "saved."},
        {purchase(json::array({line(1, "A", 5, 1.0)}), 77),
         "INVALID_SUPPLIER: The supplier SUP-77 is no longer on file. Choose the supplier again; nothing was saved."},
        {purchase(json::array({line(1, "A", 5, 1.0)}), 1, 77),
         "INVALID_STORE: The store #77 is no longer on file. Choose the store again; nothing was saved."},
        {json{{"supplierId", 1}, {"storeId", 1}, {"items", json::array({{{"item_id", 1}}})}},
         "invalid args `items` for command `create_purchase_atomic`: missing field `batch_number`"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fail("create_purchase_atomic", c.args), c.text) << c.args.dump();
        // Counts cannot be negative, so a sum of 0 proves that all three tables are empty.
        EXPECT_EQ(count("purchases") + count("purchase_items") + count("batches"), 0) << c.args.dump();
    }
}

// Another window deletes what the draft has chosen before it is posted: the
// post is refused in words naming what is gone, and nothing is stored.
TEST_F(Purchases, APostNamingWhatAnotherWindowDeletedIsRefusedInWords) {
    // Supplier 2, store 3 and item 2 go, while supplier 1, store 1 and item 1 stay. Each case
    // below can then name one missing thing among valid ones.
    ok("delete_supplier", {{"id", 2}});
    ok("delete_store", {{"id", 3}});
    ok("delete_item", {{"id", 2}});
    struct Case {
        const char* gone;
        json args;
        std::string text;
    };
    // These lines use item 1, which still exists, so in the first two cases only the supplier or
    // the store can be the cause of the refusal.
    const json lines = json::array({line(1, "A", 5, 1.0)});
    const Case cases[] = {
        {"supplier", purchase(lines, 2, 1),
         "INVALID_SUPPLIER: The supplier SUP-2 is no longer on file. Choose the supplier again; nothing was saved."},
        {"store", purchase(lines, 1, 3),
         "INVALID_STORE: The store #3 is no longer on file. Choose the store again; nothing was saved."},
        {"product", purchase(json::array({line(1, "A", 5, 1.0), line(2, "B", 5, 1.0)}), 1, 1),
         "INVALID_ITEM: The product of line 2 (item #2) is no longer on file. Choose the product again; nothing was "
         "saved."},
    };
    // Taken after the deletions, so anything they wrote is already part of the state the refusals
    // are compared with.
    const std::string before = held();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gone);
        EXPECT_EQ(fail("create_purchase_atomic", c.args), c.text);
        EXPECT_EQ(held(), before);
    }
    // The same lines with a supplier and store still on file are saved. This also shows that
    // held() notices a stored purchase, without which the equal comparisons above would prove
    // little.
    ok("create_purchase_atomic", purchase(lines, 1, 1));
    EXPECT_NE(held(), before);
}

// On Linux /proc/version is a file, so no folder can exist below it and the database has nowhere
// to open. The first call must still get the empty-order message.
TEST_F(Purchases, AnEmptyOrderIsRefusedBeforeTheDatabaseIsOpened) {
    ScopedEnv unusable("LOCALAPPDATA", std::string("/proc/version/not-a-folder"));
    EXPECT_EQ(fail("create_purchase_atomic", purchase(json::array())),
              "CANNOT SAVE EMPTY PURCHASE ORDER: Add at least 1 item.");
    // A valid order under the same setting does fail on opening. This proves the path is really
    // unusable, and so that the empty order was refused earlier.
    EXPECT_TRUE(fail("create_purchase_atomic", purchase(json::array({line(1, "A", 1, 1.0)})))
                    .starts_with("Failed to open SQLite database: "));
}

TEST_F(Purchases, PurchasesSavedWithinOneSecondGetDistinctNumbers) {
    // A set drops repeats, so four saved purchases leave four entries only if all their numbers
    // differ.
    std::set<std::string> numbers;
    for (int i = 0; i < 4; ++i)
        numbers.insert(ok("create_purchase_atomic", purchase(json::array({line(1, "A", 1, 1.0)})))["purchase_number"]);
    EXPECT_EQ(numbers.size(), 4u);
    // The 14 digits can repeat among purchases saved close together; the optional "-" and digits
    // after them keep the numbers apart.
    for (const auto& n : numbers) EXPECT_TRUE(std::regex_match(n, std::regex(R"(PO-\d{14}(-\d+)?)"))) << n;
}

// Besides one ordinary purchase, two rows are planted by SQL that the create command would refuse,
// to see how the register shows names it cannot find.
TEST_F(Purchases, RegisterListsNewestFirstWithNamesOrFallbacks) {
    EXPECT_EQ(ok_text("get_purchases"), "[]");
    ok("create_purchase_atomic", purchase(json::array({line(1, "A", 2, 10.0), line(2, "B", 1, 5.0)}), 2, 2));
    // Supplier 99 and store 98 do not exist, so the insert needs foreign key checks off. SQLite
    // does not recheck stored rows when the checks are turned on again, so the dangling references
    // stay.
    sql("PRAGMA foreign_keys = OFF");
    sql("INSERT INTO purchases (id, purchase_number, supplier_id, store_id, total_amount, created_at) "
        "VALUES (50, 'PO-OLD', 99, 98, 7.5, '2026-01-02 03:04:05')");
    sql("INSERT INTO purchases (id, purchase_number, supplier_id, store_id, total_amount) VALUES (51, 'PO-NOSUP', "
        "NULL, 1, 1)");
    sql("PRAGMA foreign_keys = ON");

    json rows = ok("get_purchases");
    ASSERT_EQ(rows.size(), 2u);  // the row without a supplier does not convert
    // PO-OLD is expected ahead of the purchase stored before it. Its unknown supplier and store
    // are shown by fallback names, and with no lines its item_count is 0.
    EXPECT_TRUE(
        ok_text("get_purchases")
            .starts_with(
                R"([{"id":50,"purchase_number":"PO-OLD","supplier_id":99,"supplier_name":"Direct Supplier","store_id":98,)"
                R"("store_name":"Main Warehouse","total_amount":7.5,"created_at":"2026-01-02 03:04:05","item_count":0},)"));
    EXPECT_EQ(rows[1]["supplier_name"], "Searle");
    EXPECT_EQ(rows[1]["store_name"], "Quarantine & Returns Store");
    // item_count counts lines, not units: the purchase has 2 lines but 3 units.
    EXPECT_EQ(rows[1]["item_count"], 2);
    // 2 x 10.0 + 1 x 5.0 = 25.0.
    EXPECT_DOUBLE_EQ(rows[1]["total_amount"].get<double>(), 25.0);
}

// A purchase can be deleted only while all its batches are as received. One changed batch refuses
// the whole deletion, including the batches nobody touched.
TEST_F(Purchases, DeleteTakesBackOnlyUntouchedBatches) {
    struct Case {
        const char* name;
        std::string after;  // SQL run after the purchase, before the delete
        bool deleted;
        std::string text;
    };
    // "{n}" stands for the purchase number, known only once the purchase is saved. In the last
    // case batch FIRST still holds all 5 units, so comparing quantities would find nothing; the
    // return line that names the batch is what blocks the deletion. The SQL uses upper-case batch
    // numbers because saving turned "first" and "second" into them.
    const Case cases[] = {
        {"untouched", "", true, ""},
        {"partly sold", "UPDATE batches SET quantity = 7 WHERE batch_number = 'SECOND'", false,
         "PURCHASE_STOCK_MOVED: Purchase {n} cannot be deleted: batch SECOND holds 7 of the 8 units received. "
         "Nothing was deleted."},
        {"sold and returned",
         "INSERT INTO sales_returns (return_number, customer_name, store_id, total_amount, reason) VALUES "
         "('SR-1', 'X', 1, 0, 'r'); INSERT INTO sales_return_items (return_id, item_id, batch_id, quantity, "
         "unit_price, "
         "total_price) SELECT 1, 1, id, 1, 1, 1 FROM batches WHERE batch_number = 'FIRST'",
         false,
         "PURCHASE_STOCK_MOVED: Purchase {n} cannot be deleted: batch FIRST has been sold from or returned against. "
         "Nothing was deleted."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Tables that refer to others are emptied first, so foreign keys do not block the
        // clean-up. The audit log is cleared too, as a successful deletion from an earlier case
        // leaves a row there.
        sql("DELETE FROM sales_return_items; DELETE FROM sales_returns; DELETE FROM purchase_items; "
            "DELETE FROM purchases; DELETE FROM batches; DELETE FROM audit_logs");
        // This batch belongs to no purchase and has to outlive the deletion with its 30 units.
        const std::int64_t other = batch(1, 1, 30, "OTHER");
        json p =
            ok("create_purchase_atomic", purchase(json::array({line(1, "first", 5, 1.0), line(2, "second", 8, 2.0)})));
        const std::string number = p["purchase_number"];
        if (!c.after.empty()) sql(c.after);
        // Counted after the case's SQL and just before the deletion, so a difference can only come
        // from the deletion.
        const std::int64_t batches_before = count("batches");

        // call() is used in place of ok() or fail() because the expected outcome depends on the
        // case.
        Reply r = call("delete_purchase", json{{"id", p["id"]}});
        if (c.deleted) {
            ASSERT_TRUE(r.ok) << r.text;
            EXPECT_EQ(r.text, "true");
            EXPECT_EQ(count("purchases") + count("purchase_items"), 0);
            // Both batches of the purchase are gone and only OTHER is left.
            EXPECT_EQ(count("batches"), 1);
            EXPECT_EQ(qty(other), 30);
            // The audit row identifies the purchase by its number, not by its row id.
            EXPECT_EQ(scalar_text("SELECT entity_type || '|' || entity_id || '|' || action || '|' || modified_by "
                                  "FROM audit_logs"),
                      "PURCHASE|" + number + "|DELETE|ADMIN");
        } else {
            std::string text = c.text;
            // The 3 is the length of "{n}".
            text.replace(text.find("{n}"), 3, number);
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.text, text);
            EXPECT_EQ(count("purchases"), 1);
            EXPECT_EQ(count("purchase_items"), 2);
            EXPECT_EQ(count("batches"), batches_before);
            // A refused deletion leaves no audit row either.
            EXPECT_EQ(count("audit_logs"), 0);
        }
    }
}

// Deleting an id that does not exist answers true like a real deletion, but writes no audit row
// because nothing was removed.
TEST_F(Purchases, DeleteOfAnUnknownIdOrALineWithoutItsBatchStillAnswersTrue) {
    EXPECT_EQ(ok_text("delete_purchase", R"({"id":404})"), "true");
    EXPECT_EQ(count("audit_logs"), 0);

    // A line written before lines kept their batch: the purchase goes, the
    // batch it cannot name stays.
    const std::int64_t b = batch(1, 1, 12, "LEGACY");
    sql("INSERT INTO purchases (id, purchase_number, supplier_id, store_id, total_amount) VALUES (9, 'PO-9', 1, 1, "
        "12)");
    // batch_id is left out of the column list, so the line has no link to LEGACY even though item
    // and batch number agree. The deletion must not match the batch by those values.
    sql("INSERT INTO purchase_items (purchase_id, item_id, batch_number, expiry_date, quantity, purchase_price, "
        "total_price) VALUES (9, 1, 'LEGACY', '2027-06-30', 12, 1, 12)");
    EXPECT_EQ(ok_text("delete_purchase", R"({"id":9})"), "true");
    EXPECT_EQ(count("purchases"), 0);
    EXPECT_EQ(qty(b), 12);
}

}  // namespace
}  // namespace orvanta::testing
