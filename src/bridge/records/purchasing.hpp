/*
 * Writes purchasing and accounting records as JSON objects into the caller's string, through one
 * ObjectWriter per record that is closed by end(). Several records come in two shapes: the stored
 * record, and a view that adds names or numbers from related records so that a list can be shown
 * without further lookups. Amounts, balances and calendar parts are copied from the record, never
 * worked out here. Cash-book and ledger entries are the exception to the fixed set of keys, as
 * their source keys depend on the row.
 */
#pragma once
// JSON forms of the purchase, return, voucher, cash-book and ledger records:
// every key always present, in declaration order, absent values as null.
#include <string>

#include "bridge/json_writer.hpp"
#include "commands/purchasing/records.hpp"

namespace orvanta {

inline void write_json(std::string& out, const Purchase& r) {
    json::ObjectWriter w(out);
    w.field("id", r.id);
    w.field("purchase_number", r.purchase_number);
    w.field("supplier_id", r.supplier_id);
    w.field("store_id", r.store_id);
    w.field("total_amount", r.total_amount);
    w.field("status", r.status);
    w.field("created_at", r.created_at);
    w.end();
}

// Compared with Purchase, the view adds both names and item_count but has no status key, so a
// reader that needs the status must use the plain record.
inline void write_json(std::string& out, const PurchaseView& r) {
    json::ObjectWriter w(out);
    w.field("id", r.id);
    w.field("purchase_number", r.purchase_number);
    w.field("supplier_id", r.supplier_id);
    w.field("supplier_name", r.supplier_name);
    w.field("store_id", r.store_id);
    w.field("store_name", r.store_name);
    w.field("total_amount", r.total_amount);
    w.field("created_at", r.created_at);
    w.field("item_count", r.item_count);
    w.end();
}

inline void write_json(std::string& out, const SalesReturn& r) {
    json::ObjectWriter w(out);
    w.field("id", r.id);
    w.field("return_number", r.return_number);
    w.field("invoice_id", r.invoice_id);
    w.field("customer_name", r.customer_name);
    w.field("salesman_id", r.salesman_id);
    w.field("store_id", r.store_id);
    w.field("total_amount", r.total_amount);
    w.field("reason", r.reason);
    w.field("created_at", r.created_at);
    w.end();
}

// The view carries invoice_number and customer_id but drops the salesman_id and store_id that
// SalesReturn sends; the two shapes are not interchangeable.
inline void write_json(std::string& out, const SalesReturnView& r) {
    json::ObjectWriter w(out);
    w.field("id", r.id);
    w.field("return_number", r.return_number);
    w.field("invoice_id", r.invoice_id);
    w.field("invoice_number", r.invoice_number);
    w.field("customer_id", r.customer_id);
    w.field("customer_name", r.customer_name);
    w.field("total_amount", r.total_amount);
    w.field("reason", r.reason);
    w.field("created_at", r.created_at);
    w.end();
}

inline void write_json(std::string& out, const PurchaseReturn& r) {
    json::ObjectWriter w(out);
    w.field("id", r.id);
    w.field("return_number", r.return_number);
    w.field("supplier_id", r.supplier_id);
    w.field("store_id", r.store_id);
    w.field("total_amount", r.total_amount);
    w.field("reason", r.reason);
    w.field("created_at", r.created_at);
    w.end();
}

// Here supplier_name takes the place of the store_id found in PurchaseReturn.
inline void write_json(std::string& out, const PurchaseReturnView& r) {
    json::ObjectWriter w(out);
    w.field("id", r.id);
    w.field("return_number", r.return_number);
    w.field("supplier_id", r.supplier_id);
    w.field("supplier_name", r.supplier_name);
    w.field("total_amount", r.total_amount);
    w.field("reason", r.reason);
    w.field("created_at", r.created_at);
    w.end();
}

// The created_hour to created_year members are sent as held and are not derived from created_at,
// so whoever fills the record must keep them in step. integrity_hash is likewise only passed
// along, not checked.
inline void write_json(std::string& out, const Voucher& r) {
    json::ObjectWriter w(out);
    w.field("id", r.id);
    w.field("voucher_number", r.voucher_number);
    w.field("voucher_type", r.voucher_type);
    w.field("party_name", r.party_name);
    w.field("amount", r.amount);
    w.field("description", r.description);
    w.field("status", r.status);
    w.field("created_at", r.created_at);
    w.field("is_dummy", r.is_dummy);
    w.field("is_flagged_aml", r.is_flagged_aml);
    w.field("aml_risk_score", r.aml_risk_score);
    w.field("aml_flags", r.aml_flags);
    w.field("integrity_hash", r.integrity_hash);
    w.field("created_hour", r.created_hour);
    w.field("created_day", r.created_day);
    w.field("created_week", r.created_week);
    w.field("created_month", r.created_month);
    w.field("created_quarter", r.created_quarter);
    w.field("created_year", r.created_year);
    w.end();
}

// The balance is whatever the record holds; debit and credit are not added up here, so rows must
// already carry their running figure.
inline void write_json(std::string& out, const CashBookEntry& r) {
    json::ObjectWriter w(out);
    w.field("id", r.id);
    w.field("date", r.date);
    w.field("voucher_type", r.voucher_type);
    w.field("ref_no", r.ref_no);
    w.field("party_name", r.party_name);
    w.field("description", r.description);
    w.field("debit", r.debit);
    w.field("credit", r.credit);
    w.field("balance", r.balance);
    // A null source_table leaves out both source keys, not just one: such a row has 9 keys, a row
    // with a source has 11. The test also has to come before the string_view, which must not be
    // built from a null pointer.
    if (r.source_table) {
        w.field("source_table", std::string_view(r.source_table));
        w.field("source_id", r.source_id);
    }
    w.end();
}

// Close to the cash-book form, but the kind is under "type" instead of "voucher_type" and there is
// no party_name.
inline void write_json(std::string& out, const LedgerEntry& r) {
    json::ObjectWriter w(out);
    w.field("id", r.id);
    w.field("date", r.date);
    w.field("type", r.type);
    w.field("ref_no", r.ref_no);
    w.field("description", r.description);
    w.field("debit", r.debit);
    w.field("credit", r.credit);
    w.field("balance", r.balance);
    // The same rule as in the cash book: 8 keys without a source, 10 with one. A reader must test
    // for the key instead of expecting null.
    if (r.source_table) {
        w.field("source_table", std::string_view(r.source_table));
        w.field("source_id", r.source_id);
    }
    w.end();
}

}  // namespace orvanta
