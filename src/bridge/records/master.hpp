#pragma once
// Reply records of the master data: suppliers, salesmen, bookers, stores,
// items, customers, batches and stock rows. Keys are written in declaration
// order and every key is always present (absent values as null).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/json_writer.hpp"

namespace orvanta {

namespace record_detail {
// Appends a constant key text such as `,"name":` (the keys need no escaping,
// so they skip the escape pass), then the value in its JSON form.
template <class T>
inline void put(std::string& out, std::string_view key_text, const T& value) {
    out.append(key_text);
    json::write_value(out, value);
}
}  // namespace record_detail

struct Supplier {
    std::int64_t id = 0;
    std::string name;
    std::optional<std::string> contact;
    std::int64_t is_suspicious = 0;
    std::optional<std::string> suspicious_reason;

    void write_json(std::string& out) const {
        record_detail::put(out, R"({"id":)", id);
        record_detail::put(out, R"(,"name":)", name);
        record_detail::put(out, R"(,"contact":)", contact);
        record_detail::put(out, R"(,"is_suspicious":)", is_suspicious);
        record_detail::put(out, R"(,"suspicious_reason":)", suspicious_reason);
        out += '}';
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
        record_detail::put(out, R"({"id":)", id);
        record_detail::put(out, R"(,"name":)", name);
        record_detail::put(out, R"(,"phone":)", phone);
        record_detail::put(out, R"(,"commission_rate":)", commission_rate);
        record_detail::put(out, R"(,"is_suspicious":)", is_suspicious);
        record_detail::put(out, R"(,"suspicious_reason":)", suspicious_reason);
        out += '}';
    }
};

struct Booker {
    std::int64_t id = 0;
    std::string name;
    std::optional<std::string> phone;

    void write_json(std::string& out) const {
        record_detail::put(out, R"({"id":)", id);
        record_detail::put(out, R"(,"name":)", name);
        record_detail::put(out, R"(,"phone":)", phone);
        out += '}';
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
        record_detail::put(out, R"({"id":)", id);
        record_detail::put(out, R"(,"name":)", name);
        record_detail::put(out, R"(,"location":)", location);
        record_detail::put(out, R"(,"store_type":)", store_type);
        record_detail::put(out, R"(,"drug_license":)", drug_license);
        record_detail::put(out, R"(,"license_expiry":)", license_expiry);
        record_detail::put(out, R"(,"is_active":)", is_active);
        out += '}';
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
        record_detail::put(out, R"({"id":)", id);
        record_detail::put(out, R"(,"name":)", name);
        record_detail::put(out, R"(,"sku":)", sku);
        record_detail::put(out, R"(,"unit":)", unit);
        record_detail::put(out, R"(,"supplier_id":)", supplier_id);
        record_detail::put(out, R"(,"base_price":)", base_price);
        record_detail::put(out, R"(,"total_stock":)", total_stock);
        record_detail::put(out, R"(,"generic_name":)", generic_name);
        record_detail::put(out, R"(,"strength":)", strength);
        record_detail::put(out, R"(,"trade_price":)", trade_price);
        record_detail::put(out, R"(,"retail_price":)", retail_price);
        out += '}';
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
        record_detail::put(out, R"({"id":)", id);
        record_detail::put(out, R"(,"code":)", code);
        record_detail::put(out, R"(,"name":)", name);
        record_detail::put(out, R"(,"phone":)", phone);
        record_detail::put(out, R"(,"address":)", address);
        record_detail::put(out, R"(,"created_at":)", created_at);
        record_detail::put(out, R"(,"is_suspicious":)", is_suspicious);
        record_detail::put(out, R"(,"suspicious_reason":)", suspicious_reason);
        record_detail::put(out, R"(,"credit_limit":)", credit_limit);
        record_detail::put(out, R"(,"drug_license":)", drug_license);
        record_detail::put(out, R"(,"license_expiry":)", license_expiry);
        record_detail::put(out, R"(,"ntn_strn":)", ntn_strn);
        record_detail::put(out, R"(,"town":)", town);
        record_detail::put(out, R"(,"route":)", route);
        record_detail::put(out, R"(,"cnic":)", cnic);
        record_detail::put(out, R"(,"ntc_no":)", ntc_no);
        record_detail::put(out, R"(,"is_filer":)", is_filer);
        out += '}';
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
        record_detail::put(out, R"({"id":)", id);
        record_detail::put(out, R"(,"item_id":)", item_id);
        record_detail::put(out, R"(,"store_id":)", store_id);
        record_detail::put(out, R"(,"batch_number":)", batch_number);
        record_detail::put(out, R"(,"expiry_date":)", expiry_date);
        record_detail::put(out, R"(,"quantity":)", quantity);
        record_detail::put(out, R"(,"purchase_price":)", purchase_price);
        out += '}';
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
        record_detail::put(out, R"({"id":)", id);
        record_detail::put(out, R"(,"item_id":)", item_id);
        record_detail::put(out, R"(,"item_name":)", item_name);
        record_detail::put(out, R"(,"item_sku":)", item_sku);
        record_detail::put(out, R"(,"store_id":)", store_id);
        record_detail::put(out, R"(,"batch_number":)", batch_number);
        record_detail::put(out, R"(,"expiry_date":)", expiry_date);
        record_detail::put(out, R"(,"quantity":)", quantity);
        record_detail::put(out, R"(,"purchase_price":)", purchase_price);
        out += '}';
    }
};

}  // namespace orvanta
