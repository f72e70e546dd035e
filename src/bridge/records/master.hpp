/*
 * Turns master data records into JSON text inside a string that the caller owns. Each overload
 * opens an ObjectWriter on that string, hands it the members one after another and closes the
 * object with end(), which has to come last. The overloads share no state and leave the record
 * unchanged. The keys are literals kept apart from the member names, so renaming a member does not
 * alter the reply, while editing a literal does.
 */
#pragma once
// JSON forms of the master data records: every key always present, in
// declaration order, absent values as null.
#include <string>

#include "bridge/json_writer.hpp"
#include "commands/master/records.hpp"

namespace orvanta {

// The flag and its reason are written independently: a reason still held while is_suspicious is
// false goes out too, so a reader must look at the flag first.
inline void write_json(std::string& out, const Supplier& r) {
    json::ObjectWriter w(out);
    w.field("id", r.id);
    w.field("name", r.name);
    w.field("contact", r.contact);
    w.field("is_suspicious", r.is_suspicious);
    w.field("suspicious_reason", r.suspicious_reason);
    w.end();
}

// commission_rate goes out exactly as the record holds it, with no scaling or rounding at this
// point.
inline void write_json(std::string& out, const Salesman& r) {
    json::ObjectWriter w(out);
    w.field("id", r.id);
    w.field("name", r.name);
    w.field("phone", r.phone);
    w.field("commission_rate", r.commission_rate);
    w.field("is_suspicious", r.is_suspicious);
    w.field("suspicious_reason", r.suspicious_reason);
    w.end();
}

inline void write_json(std::string& out, const Booker& r) {
    json::ObjectWriter w(out);
    w.field("id", r.id);
    w.field("name", r.name);
    w.field("phone", r.phone);
    w.end();
}

// An inactive store gets the same object as an active one; leaving it out of a list is up to the
// caller or the reader.
inline void write_json(std::string& out, const Store& r) {
    json::ObjectWriter w(out);
    w.field("id", r.id);
    w.field("name", r.name);
    w.field("location", r.location);
    w.field("store_type", r.store_type);
    w.field("drug_license", r.drug_license);
    w.field("license_expiry", r.license_expiry);
    w.field("is_active", r.is_active);
    w.end();
}

// Only the supplier's id is sent, so a reader that shows a supplier name must look it up among the
// suppliers. The three prices are separate members and none is worked out from another.
inline void write_json(std::string& out, const Item& r) {
    json::ObjectWriter w(out);
    w.field("id", r.id);
    w.field("name", r.name);
    w.field("sku", r.sku);
    w.field("unit", r.unit);
    w.field("supplier_id", r.supplier_id);
    w.field("base_price", r.base_price);
    w.field("total_stock", r.total_stock);
    w.field("generic_name", r.generic_name);
    w.field("strength", r.strength);
    w.field("trade_price", r.trade_price);
    w.field("retail_price", r.retail_price);
    w.end();
}

inline void write_json(std::string& out, const Customer& r) {
    json::ObjectWriter w(out);
    w.field("id", r.id);
    w.field("code", r.code);
    w.field("name", r.name);
    w.field("phone", r.phone);
    w.field("address", r.address);
    w.field("created_at", r.created_at);
    w.field("is_suspicious", r.is_suspicious);
    w.field("suspicious_reason", r.suspicious_reason);
    w.field("credit_limit", r.credit_limit);
    w.field("drug_license", r.drug_license);
    w.field("license_expiry", r.license_expiry);
    w.field("ntn_strn", r.ntn_strn);
    w.field("town", r.town);
    w.field("route", r.route);
    w.field("cnic", r.cnic);
    w.field("ntc_no", r.ntc_no);
    w.field("is_filer", r.is_filer);
    w.end();
}

// StockRow below repeats these keys and adds item_name and item_sku; a key changed here usually
// needs the same change there.
inline void write_json(std::string& out, const Batch& r) {
    json::ObjectWriter w(out);
    w.field("id", r.id);
    w.field("item_id", r.item_id);
    w.field("store_id", r.store_id);
    w.field("batch_number", r.batch_number);
    w.field("expiry_date", r.expiry_date);
    w.field("quantity", r.quantity);
    w.field("purchase_price", r.purchase_price);
    w.end();
}

inline void write_json(std::string& out, const StockRow& r) {
    json::ObjectWriter w(out);
    w.field("id", r.id);
    w.field("item_id", r.item_id);
    w.field("item_name", r.item_name);
    w.field("item_sku", r.item_sku);
    w.field("store_id", r.store_id);
    w.field("batch_number", r.batch_number);
    w.field("expiry_date", r.expiry_date);
    w.field("quantity", r.quantity);
    w.field("purchase_price", r.purchase_price);
    w.end();
}

}  // namespace orvanta
