// What the foreign keys refuse is refused in words naming the record and why:
// a write naming a salesman, booker, invoice, supplier, store or product that
// is not on file, and a delete of a record that rows still name. Nothing
// changes on a refusal.
#include "support/command_test.hpp"

namespace orvanta::testing {
namespace {

using json = nlohmann::json;

class References : public CommandTest {
protected:
    // Every row of every table, and the stock of every batch.
    std::string held() {
        std::string out;
        std::vector<std::string> tables;
        {
            auto st = conn().prepare(
                "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name");
            while (st.step()) tables.push_back(st.get_text(0));
        }
        for (const auto& t : tables) out += t + ":" + std::to_string(scalar_i64("SELECT COUNT(*) FROM " + t)) + " ";
        return out + scalar_text("SELECT COALESCE(group_concat(id || '=' || quantity, ' '), '') FROM batches");
    }

    static json sale(const json& fields) {
        json a = {{"customerName", "City Pharmacy"},
                  {"storeId", 1},
                  {"items", json::array({{{"item_id", 1}, {"quantity", 1}, {"unit_price", 10}, {"total_price", 10}}})},
                  {"taxAmount", 0},
                  {"discountAmount", 0},
                  {"userId", 1}};
        a.update(fields);
        return a;
    }
    static json sales_return(const json& fields) {
        json a = {{"customerName", "City Pharmacy"},
                  {"storeId", 1},
                  {"items", json::array({{{"item_id", 1}, {"batch_id", 1}, {"quantity", 1}, {"unit_price", 10}}})},
                  {"reason", "Damaged"}};
        a.update(fields);
        return a;
    }
    static json batch(std::int64_t item, std::int64_t store) {
        return {{"itemId", item},  {"storeId", store},           {"batchNumber", "B-1"},
                {"quantity", 100}, {"expiryDate", "2030-01-31"}, {"purchasePrice", 5}};
    }
};

// A file in use: a salesman and a clerk who sold a product from store 1; a
// supplier named by the products, another by a purchase into the store Used
// Depot; a salesman deleted since a return was drafted.
TEST_F(References, WhatIsNotOnFileOrStillInUseIsRefusedInWordsAndNothingChanges) {
    ok("add_salesman", {{"name", "Bilal"}});
    ok("add_salesman", {{"name", "Gone"}});
    ok("add_supplier", {{"name", "Getz Pharma"}});
    ok("add_supplier", {{"name", "Searle"}});
    ok("add_store", {{"name", "Used Depot"}, {"location", "Bay 4"}, {"storeType", "general"}});
    ok("add_item", {{"name", "Panadol"}, {"sku", "PAN-1"}, {"unit", "Box"}, {"basePrice", 10}, {"supplierId", 1}});
    ok("add_item", {{"name", "Brufen"}, {"sku", "BRU-1"}, {"unit", "Box"}, {"basePrice", 8}});
    ok("add_batch", batch(1, 1));
    const json clerk = ok("create_user", {{"username", "clerk"}, {"passwordPass", "pass1"}, {"role", "invoice_maker"}});
    ok("create_invoice_atomic", sale({{"salesmanId", 1}, {"userId", clerk["id"]}}));
    ok("create_purchase_atomic", {{"supplierId", 2},
                                  {"storeId", 4},
                                  {"items", json::array({{{"item_id", 2},
                                                          {"batch_number", "BR-1"},
                                                          {"expiry_date", "2030-01-31"},
                                                          {"quantity", 20},
                                                          {"purchase_price", 4}}})}});
    ok("delete_salesman", {{"id", 2}});

    struct Case {
        const char* command;
        json args;
        std::string text;
    };
    const Case cases[] = {
        // Writes naming what is not on file.
        {"create_invoice_atomic", sale({{"salesmanId", 99}}),
         "INVALID_SALESMAN: The salesman #99 is not on file. Choose the salesman again; nothing was saved."},
        {"create_invoice_atomic", sale({{"salesmanId", 99}, {"isDummy", 1}}),
         "INVALID_SALESMAN: The salesman #99 is not on file. Choose the salesman again; nothing was saved."},
        {"create_invoice_atomic", sale({{"bookerId", 7}}),
         "INVALID_BOOKER: The order booker #7 is not on file. Choose the order booker again; nothing was saved."},
        {"create_invoice_atomic", sale({{"storeId", 77}, {"isDummy", 1}}),
         "INVALID_STORE: The store #77 is no longer on file. Choose the store again; nothing was saved."},
        {"create_invoice_atomic",
         sale({{"isDummy", 1},
               {"items", json::array({{{"item_id", 1}, {"quantity", 1}, {"unit_price", 10}, {"total_price", 10}},
                                      {{"item_id", 99}, {"quantity", 1}, {"unit_price", 10}, {"total_price", 10}}})}}),
         "INVALID_ITEM: The product of line 2 (item #99) is no longer on file. Choose the product again; nothing was "
         "saved."},
        {"create_sales_return_atomic", sales_return({{"salesmanId", 2}}),
         "INVALID_SALESMAN: The salesman #2 is not on file. Choose the salesman again; nothing was saved."},
        {"create_sales_return_atomic", sales_return({{"invoiceId", 999}}),
         "INVALID_INVOICE: The invoice #999 is not on file. Choose the invoice again; nothing was saved."},
        {"add_item",
         {{"name", "New"}, {"sku", "NEW-1"}, {"unit", "Box"}, {"basePrice", 1}, {"supplierId", 9}},
         "INVALID_SUPPLIER: The supplier SUP-9 is no longer on file. Choose the supplier again; nothing was saved."},
        {"add_batch", batch(99, 1),
         "INVALID_ITEM: The product #99 is no longer on file. Choose the product again; nothing was saved."},
        {"add_batch", batch(1, 42),
         "INVALID_STORE: The store #42 is no longer on file. Choose the store again; nothing was saved."},
        // Deletes of what rows still name.
        {"delete_store",
         {{"id", 4}},
         "STORE_IN_USE: The store Used Depot is still named by stock batches and purchases, so it cannot be deleted; "
         "nothing was deleted."},
        {"delete_store",
         {{"id", 1}},
         "STORE_IN_USE: The store Main Sales Warehouse is still named by stock batches and invoices, so it cannot be "
         "deleted; nothing was deleted."},
        {"delete_item",
         {{"id", 1}},
         "ITEM_IN_USE: The product Panadol (SKU PAN-1) is still named by invoices, so it cannot be deleted; nothing "
         "was deleted."},
        {"delete_item",
         {{"id", 2}},
         "ITEM_IN_USE: The product Brufen (SKU BRU-1) is still named by purchases, so it cannot be deleted; nothing "
         "was deleted."},
        {"delete_supplier",
         {{"id", 1}},
         "SUPPLIER_IN_USE: The supplier Getz Pharma (SUP-1) is still named by products, so it cannot be deleted; "
         "nothing was deleted."},
        {"delete_supplier",
         {{"id", 2}},
         "SUPPLIER_IN_USE: The supplier Searle (SUP-2) is still named by purchases, so it cannot be deleted; nothing "
         "was deleted."},
        {"delete_salesman",
         {{"id", 1}},
         "SALESMAN_IN_USE: The salesman Bilal is still named by invoices, so the salesman cannot be deleted; nothing "
         "was deleted."},
        {"delete_user",
         {{"id", clerk["id"]}},
         "USER_IN_USE: The user clerk is still named by invoices, so the account cannot be deleted; nothing was "
         "deleted."},
    };
    const std::string before = held();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
        EXPECT_EQ(fail(c.command, c.args), c.text);
        EXPECT_EQ(held(), before);
    }

    // Each is taken once what it names is on file, or nothing names it.
    ok("create_invoice_atomic", sale({{"salesmanId", nullptr}}));
    ok("create_sales_return_atomic", sales_return({{"salesmanId", 1}}));
    ok("add_batch", batch(2, 2));
    ok("delete_store", {{"id", 3}});
    ok("delete_salesman", {{"id", 99}});
}

// A record that several kinds of row name is refused naming each kind. A
// product's lines hold it through its batches too (the delete would take them
// along): a line naming one of its batches under another product's id.
TEST_F(References, ARefusalNamesEveryKindOfRowThatHoldsTheRecord) {
    ok("add_item", {{"name", "Panadol"}, {"sku", "PAN-1"}, {"unit", "Box"}, {"basePrice", 10}});
    ok("add_item", {{"name", "Brufen"}, {"sku", "BRU-1"}, {"unit", "Box"}, {"basePrice", 8}});
    ok("add_batch", batch(1, 2));
    ok("add_supplier", {{"name", "Getz Pharma"}});
    sql("INSERT INTO invoices (invoice_number, customer_name, total_amount, tax_amount, discount_amount, net_amount, "
        "store_id) VALUES ('SOB-1', 'x', 1, 0, 0, 1, 2);"
        "INSERT INTO purchases (purchase_number, supplier_id, store_id, total_amount) VALUES ('PO-1', 1, 2, 1);"
        "INSERT INTO sales_returns (id, return_number, customer_name, store_id, total_amount, reason) "
        "VALUES (1, 'SR-1', 'x', 2, 1, 'r');"
        "INSERT INTO sales_return_items (return_id, item_id, batch_id, quantity, unit_price, total_price) "
        "VALUES (1, 2, 1, 1, 1, 1);"
        "INSERT INTO purchase_returns (return_number, supplier_id, store_id, total_amount, reason) "
        "VALUES ('PR-1', 1, 2, 1, 'r');");
    const std::string before = held();
    EXPECT_EQ(fail("delete_store", {{"id", 2}}),
              "STORE_IN_USE: The store Quarantine & Returns Store is still named by stock batches, invoices, "
              "purchases, sales returns and purchase returns, so it cannot be deleted; nothing was deleted.");
    EXPECT_EQ(fail("delete_supplier", {{"id", 1}}),
              "SUPPLIER_IN_USE: The supplier Getz Pharma (SUP-1) is still named by purchases and purchase returns, so "
              "it cannot be deleted; nothing was deleted.");
    EXPECT_EQ(fail("delete_item", {{"id", 1}}),
              "ITEM_IN_USE: The product Panadol (SKU PAN-1) is still named by sales returns, so it cannot be deleted; "
              "nothing was deleted.");
    EXPECT_EQ(held(), before);
}

}  // namespace
}  // namespace orvanta::testing
