#pragma once
// Master data records: suppliers, salesmen, bookers, stores, items,
// customers, batches and stock rows. Absent values are empty optionals.
#include <cstdint>
#include <optional>
#include <string>

namespace orvanta {

struct Supplier {
    std::int64_t id = 0;
    std::string name;
    std::optional<std::string> contact;
    std::int64_t is_suspicious = 0;
    std::optional<std::string> suspicious_reason;
};

struct Salesman {
    std::int64_t id = 0;
    std::string name;
    std::optional<std::string> phone;
    double commission_rate = 0.0;
    std::int64_t is_suspicious = 0;
    std::optional<std::string> suspicious_reason;
};

struct Booker {
    std::int64_t id = 0;
    std::string name;
    std::optional<std::string> phone;
};

struct Store {
    std::int64_t id = 0;
    std::string name;
    std::string location;
    std::string store_type;
    std::optional<std::string> drug_license;
    std::optional<std::string> license_expiry;
    std::optional<std::int64_t> is_active;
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
};

struct Batch {
    std::int64_t id = 0;
    std::int64_t item_id = 0;
    std::int64_t store_id = 0;
    std::string batch_number;
    std::string expiry_date;
    std::int64_t quantity = 0;
    double purchase_price = 0.0;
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
};

}  // namespace orvanta
