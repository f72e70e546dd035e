// Sales returns put units back into their batch; purchase returns take them
// out, never below zero; both refuse a batch of another item or store.
#include <regex>

#include "commands/purchasing/purchasing_fixture.hpp"

namespace orvanta::testing {
namespace {

using json = nlohmann::json;

// Sales and purchase returns take lines of the same shape, so both builders below share this one.
json rline(std::int64_t item, std::int64_t batch, std::int64_t qty, double price = 10.0) {
    return {{"item_id", item}, {"batch_id", batch}, {"quantity", qty}, {"unit_price", price}};
}

// Invoice is a json value so that null can mean "no invoice".
json sales_return(const json& items, std::int64_t store = 1, const json& invoice = nullptr) {
    json a = {{"customerName", "City Pharmacy"}, {"storeId", store}, {"items", items}, {"reason", "Damaged"}};
    // Without an invoice the key is left out entirely rather than sent as null.
    if (!invoice.is_null()) a["invoiceId"] = invoice;
    return a;
}

// The supplier is fixed at 1; a test that needs another one overwrites "supplierId" afterwards.
json purchase_return(const json& items, std::int64_t store = 1) {
    return {{"supplierId", 1}, {"storeId", store}, {"items", items}, {"reason", "Expiry"}};
}

using Returns = PurchasingTest;

TEST_F(Returns, SalesReturnRestocksTheNamedBatches) {
    const std::int64_t b = batch(1, 1, 20);
    json r = ok("create_sales_return_atomic", sales_return(json::array({rline(1, b, 5, 12.5), rline(1, b, 2, 1.0)})));
    EXPECT_EQ(qty(b), 27);
    EXPECT_TRUE(std::regex_match(r["return_number"].get<std::string>(), std::regex(R"(SR-\d{14})")));
    EXPECT_DOUBLE_EQ(r["total_amount"].get<double>(), 64.5);
    // Optional links that were not given come back as null.
    EXPECT_TRUE(r["invoice_id"].is_null());
    EXPECT_TRUE(r["salesman_id"].is_null());
    EXPECT_EQ(r["customer_name"], "City Pharmacy");
    EXPECT_EQ(count("sales_return_items"), 2);
}

// The customer's name is stored trimmed, so the party's risk profile counts
// the return.
TEST_F(Returns, SalesReturnStoresTheCustomerNameTrimmed) {
    const std::int64_t b = batch(1, 1, 20);
    // The second name starts with a no-break space, which a trim limited to ASCII blanks would
    // leave in place.
    for (const char* typed : {"City Pharmacy ", "\u00a0City Pharmacy"}) {
        SCOPED_TRACE(typed);
        json args = sales_return(json::array({rline(1, b, 1)}));
        args["customerName"] = typed;
        EXPECT_EQ(ok("create_sales_return_atomic", args)["customer_name"], "City Pharmacy");
    }
    // The exact comparison in SQL checks the stored text as well as the reply.
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM sales_returns WHERE customer_name = 'City Pharmacy'"), 2);
    EXPECT_EQ(ok("get_customer_risk_profile", {{"customerName", "City Pharmacy"}})["total_returns_count"], 2);
}

// Returning all 10 units is allowed and leaves 0 at a value of 10 x 3.0 = 30.0. One unit more is
// refused, and the message gives both the stock and the quantity asked for.
TEST_F(Returns, PurchaseReturnTakesStockDownToZeroButNotBelow) {
    const std::int64_t b = batch(1, 1, 10);
    json r = ok("create_purchase_return_atomic", purchase_return(json::array({rline(1, b, 10, 3.0)})));
    EXPECT_EQ(qty(b), 0);
    EXPECT_TRUE(std::regex_match(r["return_number"].get<std::string>(), std::regex(R"(PR-\d{14})")));
    EXPECT_DOUBLE_EQ(r["total_amount"].get<double>(), 30.0);
    EXPECT_EQ(fail("create_purchase_return_atomic", purchase_return(json::array({rline(1, b, 1)}))),
              "INSUFFICIENT BATCH STOCK: Available 0, returning 1.");
}

// The cases share three batches and expect them unchanged after each one, so a refusal that kept
// part of its work would also upset the cases after it.
TEST_F(Returns, RefusedReturnsChangeNoBatchAndWriteNoRow) {
    // The expected messages spell out the ids 1, 2 and 3, so these three batches must stay the
    // first ones created, in this order.
    const std::int64_t b = batch(1, 1, 10);            // item 1, store 1
    const std::int64_t other_item = batch(2, 1, 10);   // item 2, store 1
    const std::int64_t other_store = batch(1, 3, 10);  // item 1, store 3
    struct Case {
        const char* command;
        json args;
        std::string text;
    };
    // A batch must match both the item and the store of its line. That is why batch 3, of the
    // right item in another store, is refused like a batch of the wrong item. In the 6 + 6 case
    // the first line leaves 10 - 6 = 4, the second finds only 4, and the first line's 6 units must
    // come back. The lines of 2 and -5 are judged one by one, not by their sum.
    const Case cases[] = {
        {"create_sales_return_atomic", sales_return(json::array()),
         "CANNOT SAVE EMPTY RETURN: Add at least 1 return item."},
        {"create_purchase_return_atomic", purchase_return(json::array()),
         "CANNOT SAVE EMPTY RETURN: Add at least 1 item."},
        {"create_sales_return_atomic", sales_return(json::array({rline(1, b, 2), rline(1, b, -5)})),
         "INVALID_QTY: Line 2 quantity must be a whole number from 1 to 1,000,000,000."},
        {"create_purchase_return_atomic", purchase_return(json::array({rline(1, b, 0)})),
         "INVALID_QTY: Line 1 quantity must be a whole number from 1 to 1,000,000,000."},
        {"create_sales_return_atomic", sales_return(json::array({rline(1, b, 1, -1.0)})),
         "INVALID_PRICE: Line 1 unit price must be a finite amount from 0 to 1,000,000,000,000."},
        {"create_sales_return_atomic", sales_return(json::array({rline(1, b, 1), rline(1, other_item, 1)})),
         "INVALID_BATCH: Line 2 names batch 2, which is not a batch of item 1 in store 1."},
        {"create_sales_return_atomic", sales_return(json::array({rline(1, other_store, 1)})),
         "INVALID_BATCH: Line 1 names batch 3, which is not a batch of item 1 in store 1."},
        {"create_purchase_return_atomic", purchase_return(json::array({rline(2, b, 1)})),
         "INVALID_BATCH: Line 1 names batch 1, which is not a batch of item 2 in store 1."},
        {"create_purchase_return_atomic", purchase_return(json::array({rline(1, other_store, 1)})),
         "INVALID_BATCH: Line 1 names batch 3, which is not a batch of item 1 in store 1."},
        {"create_sales_return_atomic", sales_return(json::array({rline(1, b, 1), rline(1, 999, 1)})),
         "INVALID_BATCH: The batch of line 2 (batch #999) is no longer on file. Choose the batch again; nothing was "
         "saved."},
        {"create_purchase_return_atomic", purchase_return(json::array({rline(1, 999, 1)})),
         "INVALID_BATCH: The batch of line 1 (batch #999) is no longer on file. Choose the batch again; nothing was "
         "saved."},
        {"create_purchase_return_atomic", purchase_return(json::array({rline(1, b, 11)})),
         "INSUFFICIENT BATCH STOCK: Available 10, returning 11."},
        {"create_purchase_return_atomic", purchase_return(json::array({rline(1, b, 6), rline(1, b, 6)})),
         "INSUFFICIENT BATCH STOCK: Available 4, returning 6."},
        {"create_sales_return_atomic", sales_return(json::array({rline(1, b, 1)}), 77),
         "INVALID_STORE: The store #77 is no longer on file. Choose the store again; nothing was saved."},
        {"create_purchase_return_atomic", purchase_return(json::array({rline(1, b, 1)}), 77),
         "INVALID_STORE: The store #77 is no longer on file. Choose the store again; nothing was saved."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fail(c.command, c.args), c.text) << c.command << " " << c.args.dump();
        // Batches hold 10 again after every case, including those where an earlier line was
        // acceptable.
        EXPECT_EQ(qty(b), 10);
        EXPECT_EQ(qty(other_item), 10);
        EXPECT_EQ(qty(other_store), 10);
        EXPECT_EQ(count("sales_returns") + count("sales_return_items") + count("purchase_returns") +
                      count("purchase_return_items"),
                  0);
    }
}

// Another window deletes what the draft has chosen before it is posted, as
// it can: a supplier no document names, a purchase with its untouched batch
// and then its emptied store, a product with its batches. The post is refused
// in words naming what is gone, and nothing is stored.
TEST_F(Returns, APostNamingWhatAnotherWindowDeletedIsRefusedInWords) {
    // The one batch that stays on file. It serves as the valid line in most cases and for the
    // successful return at the end.
    const std::int64_t kept = batch(1, 1, 10);
    // Receives 20 units into the given store and deletes that purchase again, which takes its
    // batch along. The id returned therefore belongs to a batch that existed but is gone.
    auto received = [&](std::int64_t store) {
        json p = ok("create_purchase_atomic", {{"supplierId", 1},
                                               {"storeId", store},
                                               {"items", json::array({{{"item_id", 1},
                                                                       {"batch_number", "GONE"},
                                                                       {"expiry_date", "2028-01-31"},
                                                                       {"quantity", 20},
                                                                       {"purchase_price", 4.0}}})}});
        // The newest batch is the one just received, and its id has to be read before the deletion
        // removes it.
        const std::int64_t batch_id = scalar_i64("SELECT MAX(id) FROM batches");
        ok("delete_purchase", {{"id", p["id"]}});
        return batch_id;
    };
    // The purchase into store 3 must be received and deleted before the store itself is deleted:
    // receiving needs the store, and deleting the store needs it empty.
    const std::int64_t in_gone_store = received(3);
    ok("delete_store", {{"id", 3}});
    const std::int64_t gone = received(1);
    // Planted while item 2 still exists, to give the lines below a batch id that belonged to that
    // item.
    const std::int64_t of_gone_item = batch(2, 1, 10);
    ok("delete_item", {{"id", 2}});
    ok("delete_supplier", {{"id", 2}});

    json to_gone_supplier = purchase_return(json::array({rline(1, kept, 1)}));
    // Only the supplier is changed, so the line on the kept batch is valid and the supplier is the
    // single cause of refusal.
    to_gone_supplier["supplierId"] = 2;
    const std::string supplier =
        "INVALID_SUPPLIER: The supplier SUP-2 is no longer on file. Choose the supplier again; nothing was saved.";
    const std::string store =
        "INVALID_STORE: The store #3 is no longer on file. Choose the store again; nothing was saved.";
    const std::string item =
        "INVALID_ITEM: The product of line 2 (item #2) is no longer on file. Choose the product again; nothing was "
        "saved.";
    const std::string batch_text = "INVALID_BATCH: The batch of line 1 (batch #" + std::to_string(gone) +
                                   ") is no longer on file. Choose the batch again; nothing was saved.";
    struct Case {
        const char* command;
        json args;
        std::string text;
    };
    const Case cases[] = {
        {"create_purchase_return_atomic", to_gone_supplier, supplier},
        {"create_purchase_return_atomic", purchase_return(json::array({rline(1, in_gone_store, 1)}), 3), store},
        {"create_sales_return_atomic", sales_return(json::array({rline(1, in_gone_store, 1)}), 3), store},
        {"create_purchase_return_atomic", purchase_return(json::array({rline(1, kept, 1), rline(2, of_gone_item, 1)})),
         item},
        {"create_sales_return_atomic", sales_return(json::array({rline(1, kept, 1), rline(2, of_gone_item, 1)})), item},
        {"create_purchase_return_atomic", purchase_return(json::array({rline(1, gone, 1), rline(1, kept, 1)})),
         batch_text},
        {"create_sales_return_atomic", sales_return(json::array({rline(1, gone, 1), rline(1, kept, 1)})), batch_text},
    };
    // Taken after all the deletions, so only the refused posts are measured.
    const std::string before = held();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
        EXPECT_EQ(fail(c.command, c.args), c.text);
        EXPECT_EQ(held(), before);
    }
    // A return on what is still on file goes through, 10 - 1 = 9, so the refusals came from the
    // missing records and not from the draft's form.
    ok("create_purchase_return_atomic", purchase_return(json::array({rline(1, kept, 1)})));
    EXPECT_EQ(qty(kept), 9);
}

// The limit is counted per item over the whole invoice, not per batch. Item 1 starts with 5 + 7 =
// 12 units: the bonus of 2 is already inside those quantities and is not added again. Item 2
// starts with 3, because the line without a batch took nothing from stock.
TEST_F(Returns, AReturnAgainstAnInvoiceReturnsAtMostWhatItTookLessEarlierReturns) {
    // The shelf quantities differ from those on the invoice, so a limit read from stock by mistake
    // would give other numbers.
    const std::int64_t a = batch(1, 1, 0, "A");
    const std::int64_t b = batch(1, 1, 13, "B");
    const std::int64_t c = batch(2, 1, 5, "C");
    // Item 1: 10 + bonus 2 split over A (5) and B (7), bonus on the first row;
    // item 2: 3 units; a dummy line of item 2 that took nothing.
    const std::int64_t inv = invoice("SOB-1", "City Pharmacy", 500, "2026-05-01 10:00:00");
    sql("INSERT INTO invoice_items (invoice_id, item_id, batch_id, quantity, bonus_quantity, unit_price, total_price) "
        "VALUES (" +
        std::to_string(inv) + ", 1, " + std::to_string(a) + ", 5, 2, 10, 41.67), (" + std::to_string(inv) + ", 1, " +
        std::to_string(b) + ", 7, 0, 10, 58.33), (" + std::to_string(inv) + ", 2, " + std::to_string(c) +
        ", 3, 0, 10, 30), (" + std::to_string(inv) + ", 2, NULL, 50, 0, 10, 500)");

    // Uses up 4 of the 12 units of item 1, leaving 8, and raises batch B from 13 to 17.
    ok("create_sales_return_atomic", sales_return(json::array({rline(1, b, 4)}), 1, inv));
    EXPECT_EQ(fail("create_sales_return_atomic", sales_return(json::array({rline(1, a, 3), rline(1, b, 6)}), 1, inv)),
              "INVALID_QTY: Line 2 returns 6 units of item 1, but invoice SOB-1 has 5 left to return.");
    // Had the line without a batch counted, 53 units would be left here instead of 3.
    EXPECT_EQ(fail("create_sales_return_atomic", sales_return(json::array({rline(2, c, 4)}), 1, inv)),
              "INVALID_QTY: Line 1 returns 4 units of item 2, but invoice SOB-1 has 3 left to return.");
    // The refused return had an acceptable first line, yet A is still at 0 and B at 17.
    EXPECT_EQ(qty(a), 0);
    EXPECT_EQ(qty(b), 17);

    // Batch A gets 8 units back although it supplied only 5, which is accepted since the limit is
    // per item. This uses up exactly what is left of both items.
    json last = ok("create_sales_return_atomic", sales_return(json::array({rline(1, a, 8), rline(2, c, 3)}), 1, inv));
    EXPECT_EQ(last["invoice_id"], inv);
    EXPECT_EQ(qty(a), 8);
    // 5 + 3 = 8.
    EXPECT_EQ(qty(c), 8);
    EXPECT_EQ(fail("create_sales_return_atomic", sales_return(json::array({rline(1, b, 1)}), 1, inv)),
              "INVALID_QTY: Line 1 returns 1 units of item 1, but invoice SOB-1 has 0 left to return.");
    // Without an invoice nothing limits the quantity.
    ok("create_sales_return_atomic", sales_return(json::array({rline(1, b, 100)})));
    // 17 + 100 = 117.
    EXPECT_EQ(qty(b), 117);
}

// One sales return is made without an invoice and a later one with it, so the register has to show
// both a joined invoice number and an empty one.
TEST_F(Returns, RegistersListNewestFirstWithJoinedNames) {
    EXPECT_EQ(ok_text("get_sales_returns"), "[]");
    EXPECT_EQ(ok_text("get_purchase_returns"), "[]");
    const std::int64_t b = batch(1, 1, 50);
    const std::int64_t inv = invoice("SOB-7", "City Pharmacy", 100, "2026-05-01 10:00:00");
    // The invoice needs this line, as a return against it is limited to the units it took.
    sql("INSERT INTO invoice_items (invoice_id, item_id, batch_id, quantity, unit_price, total_price) VALUES (" +
        std::to_string(inv) + ", 1, " + std::to_string(b) + ", 10, 10, 100)");
    ok("create_sales_return_atomic", sales_return(json::array({rline(1, b, 1)})));
    ok("create_sales_return_atomic", sales_return(json::array({rline(1, b, 2)}), 1, inv));
    ok("create_purchase_return_atomic", purchase_return(json::array({rline(1, b, 3)})));
    // Supplier 42 does not exist, so the update works only with foreign key checks off. The three
    // statements run in order, and the checks are on again at the end.
    sql("PRAGMA foreign_keys = OFF; UPDATE purchase_returns SET supplier_id = 42; PRAGMA foreign_keys = ON");

    json sr = ok("get_sales_returns");
    ASSERT_EQ(sr.size(), 2u);
    // The return against the invoice was made last and so comes first.
    EXPECT_EQ(sr[0]["invoice_number"], "SOB-7");
    EXPECT_EQ(sr[0]["invoice_id"], inv);
    EXPECT_TRUE(sr[0]["customer_id"].is_null());
    EXPECT_TRUE(sr[1]["invoice_number"].is_null());
    EXPECT_EQ(sr[1]["reason"], "Damaged");
    const std::string text = ok_text("get_sales_returns");
    EXPECT_TRUE(text.starts_with(R"([{"id":2,"return_number":")")) << text;
    // The raw text shows the order of the fields, which the parsed object cannot. The total is 2 x
    // 10.0 = 20.0.
    EXPECT_NE(
        text.find(
            R"(,"invoice_id":1,"invoice_number":"SOB-7","customer_id":null,"customer_name":"City Pharmacy","total_amount":20.0,"reason":"Damaged","created_at":")"),
        std::string::npos)
        << text;

    json pr = ok("get_purchase_returns");
    ASSERT_EQ(pr.size(), 1u);
    EXPECT_EQ(pr[0]["supplier_id"], 42);
    // An unknown supplier reads "Direct Principal" here, while the register of purchases uses
    // "Direct Supplier". The id is still answered as stored.
    EXPECT_EQ(pr[0]["supplier_name"], "Direct Principal");
    EXPECT_DOUBLE_EQ(pr[0]["total_amount"].get<double>(), 30.0);
}

}  // namespace
}  // namespace orvanta::testing
