#pragma once
// Reply records of the master data: suppliers, salesmen, bookers, stores,
// items, customers, batches and stock rows. Keys are written in declaration
// order and every key is always present (absent values as null).
#include <cstdint>
#include <optional>
#include <string>

#include "bridge/json_writer.hpp"

namespace orvanta {

struct Supplier {
    std::int64_t id = 0;
    std::string name;
    std::optional<std::string> contact;
    std::int64_t is_suspicious = 0;
    std::optional<std::string> suspicious_reason;

    void write_json(std::string& out) const {
        json::ObjectWriter w(out);
        w.field("id", id)
            .field("name", name)
            .field("contact", contact)
            .field("is_suspicious", is_suspicious)
            .field("suspicious_reason", suspicious_reason);
        w.end();
    }
};

struct Salesman {
    std::int64_t id = 0;
    std::string name;
    std::optional<std::string> phone;
    double commission_rate = 0.0;
    std::int64_t is_suspicious = 0;
    std::optional<std::string> suspicious_reason;

    void write_json(std::string& out) const {
        json::ObjectWriter w(out);
        w.field("id", id)
            .field("name", name)
            .field("phone", phone)
            .field("commission_rate", commission_rate)
            .field("is_suspicious", is_suspicious)
            .field("suspicious_reason", suspicious_reason);
        w.end();
    }
};

struct Booker {
    std::int64_t id = 0;
    std::string name;
    std::optional<std::string> phone;

    void write_json(std::string& out) const {
        json::ObjectWriter w(out);
        w.field("id", id).field("name", name).field("phone", phone);
        w.end();
    }
};

struct Store {
    std::int64_t id = 0;
    std::string name;
    std::string location;
    std::string store_type;
    std::optional<std::string> drug_license;
    std::optional<std::string> license_expiry;
    std::optional<std::int64_t> is_active;

    void write_json(std::string& out) const {
        json::ObjectWriter w(out);
        w.field("id", id)
            .field("name", name)
            .field("location", location)
            .field("store_type", store_type)
            .field("drug_license", drug_license)
            .field("license_expiry", license_expiry)
            .field("is_active", is_active);
        w.end();
    }
};

struct Item {
    std::int64_t id = 0;
    std::string name;
    std::string sku;
    std::string unit;
    std::optional<std::int64_t> supplier_id;
    double base_price = 0.0;
    std::int64_t total_stock = 0;
    std::optional<std::string> generic_name;
    std::optional<std::string> strength;
    double trade_price = 0.0;
    double retail_price = 0.0;

    void write_json(std::string& out) const {
        json::ObjectWriter w(out);
        w.field("id", id)
            .field("name", name)
            .field("sku", sku)
            .field("unit", unit)
            .field("supplier_id", supplier_id)
            .field("base_price", base_price)
            .field("total_stock", total_stock)
            .field("generic_name", generic_name)
            .field("strength", strength)
            .field("trade_price", trade_price)
            .field("retail_price", retail_price);
        w.end();
    }
};

struct Customer {
    std::int64_t id = 0;
    std::string code;
    std::string name;
    std::optional<std::string> phone;
    std::optional<std::string> address;
    std::string created_at;
    std::int64_t is_suspicious = 0;
    std::optional<std::string> suspicious_reason;
    std::optional<double> credit_limit;
    std::optional<std::string> drug_license;
    std::optional<std::string> license_expiry;
    std::optional<std::string> ntn_strn;
    std::optional<std::string> town;
    std::optional<std::string> route;
    std::optional<std::string> cnic;
    std::optional<std::string> ntc_no;
    std::optional<std::int64_t> is_filer;

    void write_json(std::string& out) const {
        json::ObjectWriter w(out);
        w.field("id", id)
            .field("code", code)
            .field("name", name)
            .field("phone", phone)
            .field("address", address)
            .field("created_at", created_at)
            .field("is_suspicious", is_suspicious)
            .field("suspicious_reason", suspicious_reason)
            .field("credit_limit", credit_limit)
            .field("drug_license", drug_license)
            .field("license_expiry", license_expiry)
            .field("ntn_strn", ntn_strn)
            .field("town", town)
            .field("route", route)
            .field("cnic", cnic)
            .field("ntc_no", ntc_no)
            .field("is_filer", is_filer);
        w.end();
    }
};

struct Batch {
    std::int64_t id = 0;
    std::int64_t item_id = 0;
    std::int64_t store_id = 0;
    std::string batch_number;
    std::string expiry_date;
    std::int64_t quantity = 0;
    double purchase_price = 0.0;

    void write_json(std::string& out) const {
        json::ObjectWriter w(out);
        w.field("id", id)
            .field("item_id", item_id)
            .field("store_id", store_id)
            .field("batch_number", batch_number)
            .field("expiry_date", expiry_date)
            .field("quantity", quantity)
            .field("purchase_price", purchase_price);
        w.end();
    }
};

// A batch with its item's name and SKU: rows of the two stock lists.
struct StockRow {
    std::int64_t id = 0;
    std::int64_t item_id = 0;
    std::string item_name;
    std::string item_sku;
    std::int64_t store_id = 0;
    std::string batch_number;
    std::string expiry_date;
    std::int64_t quantity = 0;
    double purchase_price = 0.0;

    void write_json(std::string& out) const {
        json::ObjectWriter w(out);
        w.field("id", id)
            .field("item_id", item_id)
            .field("item_name", item_name)
            .field("item_sku", item_sku)
            .field("store_id", store_id)
            .field("batch_number", batch_number)
            .field("expiry_date", expiry_date)
            .field("quantity", quantity)
            .field("purchase_price", purchase_price);
        w.end();
    }
};

}  // namespace orvanta
