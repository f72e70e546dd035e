/*
 * Gives each purchasing test a small known set of suppliers and items, and lets it plant rows
 * straight into the tables without going through the commands it checks. A test typically plants
 * batches, invoices or vouchers, runs a command through the base fixture, and then reads the stock
 * and row counts back. The base set-up has to run before the rows here can be inserted. Helpers
 * that return an id read it from conn() right after the insert, so they rely on sql() working on
 * that same connection.
 */
#pragma once
// Purchasing tests: a fresh database with one supplier, two items and the
// seeded stores, and plain-SQL helpers for batches, invoices and vouchers.
#include <gtest/gtest.h>

#include <string>

#include "support/command_test.hpp"

namespace orvanta::testing {

// The test files use this class through aliases or derive from it. GoogleTest makes a new object
// and runs SetUp for each test, so no rows carry over between tests.
class PurchasingTest : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        // The ids are fixed because tests name suppliers and items by number, in arguments and in
        // expected messages.
        sql("INSERT INTO suppliers (id, name) VALUES (1, 'Getz Pharma'), (2, 'Searle')");
        sql("INSERT INTO items (id, name, sku, unit, base_price) VALUES "
            "(1, 'Panadol 500mg', 'PAN-500', 'Box', 100.0), (2, 'Brufen 400mg', 'BRU-400', 'Box', 80.0)");
    }

    // A batch row; returns its id.
    std::int64_t batch(std::int64_t item, std::int64_t store, std::int64_t qty, const std::string& number = "B-1",
                       const std::string& expiry = "2027-06-30") {
        // The values are joined into the SQL text, so number and expiry must not contain an
        // apostrophe. The purchase price is always 50.0.
        sql("INSERT INTO batches (item_id, store_id, batch_number, expiry_date, quantity, purchase_price) VALUES (" +
            std::to_string(item) + ", " + std::to_string(store) + ", '" + number + "', '" + expiry + "', " +
            std::to_string(qty) + ", 50.0)");
        // Read at once, since another insert on the connection would replace the value.
        return conn().last_insert_rowid();
    }
    std::int64_t qty(std::int64_t batch_id) {
        return scalar_i64("SELECT quantity FROM batches WHERE id = " + std::to_string(batch_id));
    }
    // A table name cannot be a bound parameter in SQL, so it is joined into the text.
    std::int64_t count(const std::string& table) { return scalar_i64("SELECT COUNT(*) FROM " + table); }
    // What the documents and stock hold: the rows of every document table, the
    // audit and vault rows, and the stock of every batch.
    std::string held() {
        // With no batches group_concat gives NULL, and joining NULL with || would turn the whole
        // text into NULL; COALESCE puts 'none' there instead. The inner ORDER BY keeps equal
        // states equal as text, for example "batches 1:10 2:5".
        return scalar_text(
            "SELECT (SELECT COUNT(*) FROM purchases) || ' purchases, ' || (SELECT COUNT(*) FROM purchase_items) || "
            "' lines, ' || (SELECT COUNT(*) FROM purchase_returns) || ' purchase returns, ' || "
            "(SELECT COUNT(*) FROM purchase_return_items) || ' lines, ' || (SELECT COUNT(*) FROM sales_returns) || "
            "' sales returns, ' || (SELECT COUNT(*) FROM sales_return_items) || ' lines, ' || "
            "(SELECT COUNT(*) FROM audit_logs) || ' audit rows, ' || (SELECT COUNT(*) FROM aml_audit_vault) || "
            "' vault rows, batches ' || COALESCE((SELECT group_concat(id || ':' || quantity, ' ') FROM "
            "(SELECT id, quantity FROM batches ORDER BY id)), 'none')");
    }

    // An invoice row; `extra` adds "col = value" pairs through an UPDATE.
    std::int64_t invoice(const std::string& number, const std::string& customer, double net,
                         const std::string& created_at, const std::string& extra = "") {
        // ?3 is used twice, so the total equals the net, with tax and discount at 0. Bound values
        // allow any character in the names.
        auto st = conn().prepare(
            "INSERT INTO invoices (invoice_number, customer_name, total_amount, tax_amount, discount_amount, "
            "net_amount, created_at) VALUES (?1, ?2, ?3, 0, 0, ?3, ?4)");
        st.bind(1, number).bind(2, customer).bind(3, net).bind(4, created_at);
        st.run();
        const std::int64_t id = conn().last_insert_rowid();
        // The pairs are pasted in as SQL, so text values need their own quotes. Columns neither
        // inserted nor named here keep the defaults of the table.
        if (!extra.empty()) sql("UPDATE invoices SET " + extra + " WHERE id = " + std::to_string(id));
        return id;
    }
    void voucher(const std::string& number, const std::string& type, const std::string& party, double amount,
                 const std::string& created_at, const std::string& description = "",
                 const std::string& status = "POSTED") {
        // Nothing is checked here, so a test can store any type, status or time, including
        // unposted vouchers.
        auto st = conn().prepare(
            "INSERT INTO vouchers (voucher_number, voucher_type, party_name, amount, description, status, created_at) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        st.bind(1, number).bind(2, type).bind(3, party).bind(4, amount).bind(5, description).bind(6, status);
        st.bind(7, created_at);
        st.run();
    }
};

}  // namespace orvanta::testing
