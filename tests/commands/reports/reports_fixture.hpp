/*
 * Writes test rows straight into the tables as SQL text, so a report test can set up states
 * without going through the commands. Items come first, since batches and invoice lines take the
 * id that an earlier insert returned. The cash sale is the exception: it goes through the real
 * command, so its rows are the ones a sale itself writes. Text arguments are placed between single
 * quotes unchanged and so must hold no quote of their own.
 */
#pragma once
// The command-test fixture with plain-SQL helpers for the rows the report
// commands read.
#include <string>

#include "support/command_test.hpp"

namespace orvanta::testing {

class ReportsDb : public CommandTest {
protected:
    // SQLite keeps this value per connection and replaces it at the next insert, so it has to be
    // read straight after the row it belongs to.
    std::int64_t last_id() { return conn().last_insert_rowid(); }

    // An invoice with its NOT NULL columns; `cols`/`vals` add columns.
    std::int64_t invoice(const std::string& number, const std::string& customer, double net,
                         const std::string& cols = "", const std::string& vals = "") {
        // The extra columns follow directly on the fixed ones, so both strings start with a comma
        // and text values bring their own quotes, as in ", is_dummy" with ", 1". Total and net get
        // the same amount because tax and discount are 0.
        sql("INSERT INTO invoices (invoice_number, customer_name, total_amount, tax_amount, discount_amount, "
            "net_amount" +
            cols + ") VALUES ('" + number + "', '" + customer + "', " + num(net) + ", 0, 0, " + num(net) + vals + ")");
        return last_id();
    }
    std::int64_t item(const std::string& name, const std::string& sku, const std::string& cols = "",
                      const std::string& vals = "") {
        sql("INSERT INTO items (name, sku, unit, base_price" + cols + ") VALUES ('" + name + "', '" + sku +
            "', 'box', 10.0" + vals + ")");
        return last_id();
    }
    std::int64_t batch(std::int64_t item_id, std::int64_t qty, const std::string& expiry = "2030-01-01",
                       std::int64_t store = 1, double price = 5.0, const std::string& number = "B") {
        sql("INSERT INTO batches (item_id, store_id, batch_number, expiry_date, quantity, purchase_price) VALUES (" +
            std::to_string(item_id) + ", " + std::to_string(store) + ", '" + number + "', '" + expiry + "', " +
            std::to_string(qty) + ", " + num(price) + ")");
        return last_id();
    }
    void line(std::int64_t invoice_id, std::int64_t item_id, std::int64_t qty, double price, double total,
              std::int64_t bonus = 0) {
        // The total is stored as given, not worked out from quantity and price, so a test can make
        // the two differ.
        sql("INSERT INTO invoice_items (invoice_id, item_id, quantity, bonus_quantity, unit_price, total_price) "
            "VALUES (" +
            std::to_string(invoice_id) + ", " + std::to_string(item_id) + ", " + std::to_string(qty) + ", " +
            std::to_string(bonus) + ", " + num(price) + ", " + num(total) + ")");
    }
    void voucher(const std::string& number, const std::string& type, double amount,
                 const std::string& status = "POSTED") {
        sql("INSERT INTO vouchers (voucher_number, voucher_type, party_name, amount, status) VALUES ('" + number +
            "', '" + type + "', 'Party', " + num(amount) + ", '" + status + "')");
    }
    void vault(const std::string& ref, std::int64_t hour, const std::string& level = "HIGH") {
        sql("INSERT INTO aml_audit_vault (reference_no, entity_type, party_name, amount, risk_level, risk_score, "
            "violation_codes, reason_narrative, operator_username, hour, integrity_hash) VALUES ('" +
            ref + "', 'INVOICE', 'P', 1.0, '" + level + "', 50.0, 'X', 'why', 'ADMIN', " + std::to_string(hour) +
            ", '" + std::string(64, 'A') + "')");
    }

    // A cash sale of one line through the sale command, paid in full; over
    // the reporting threshold it is also written to the vault.
    static Reply cash_sale(const std::string& customer, std::int64_t item_id, std::int64_t quantity, double price) {
        // One product serves as line total and as paid amount, so the sale leaves nothing owing.
        const double total = static_cast<double>(quantity) * price;
        return call(
            "create_invoice_atomic",
            nlohmann::json{
                {"customerName", customer},
                {"storeId", 1},
                {"items",
                 {{{"item_id", item_id}, {"quantity", quantity}, {"unit_price", price}, {"total_price", total}}}},
                {"taxAmount", 0},
                {"discountAmount", 0},
                {"userId", 1},
                {"paymentMethod", "CASH"},
                {"paidAmount", total}});
    }

    static std::string num(double v) {
        char buf[64];
        // Seventeen significant digits bring a double back exactly, while std::to_string would cut
        // it to six decimals.
        std::snprintf(buf, sizeof buf, "%.17g", v);
        return buf;
    }
};

}  // namespace orvanta::testing

using orvanta::Reply;
