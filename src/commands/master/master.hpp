#pragma once
// Master data command bodies: customers, suppliers, salesmen and bookers,
// stores, items, batches and the stock lists, with the code and SKU proposals.
// Each body opens its own connection; failures are thrown as CommandError
// (validation and prefixed database texts) or db::DbError (the engine's text).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "commands/list_window.hpp"
#include "commands/master/records.hpp"

namespace orvanta::db {
class Database;
}

namespace orvanta::master {

// List commands hand their rows one by one to a sink (the reply writer
// streams them straight into the JSON text).
template <class T>
using RowSink = std::function<void(const T&)>;
// Told the number of rows a large list is about to hand over (a capacity hint
// for the reply text, read just before the list itself; it may be off).
using CountHint = std::function<void(std::int64_t)>;

// ---- customers ----
struct NewCustomer {
    std::string name;
    std::optional<std::string> code;
    std::optional<std::string> phone;
    std::optional<std::string> address;
    std::optional<std::string> town;
    std::optional<std::string> route;
    std::optional<double> credit_limit;
    std::optional<std::string> drug_license;
    std::optional<std::string> license_expiry;
    std::optional<std::string> ntn_strn;
    std::optional<std::string> cnic;
    std::optional<std::string> ntc_no;
    std::optional<std::int64_t> is_filer;
};
Customer add_customer(const NewCustomer& in);
// Oldest first (id ascending): a window starts above `cursor_id`.
void each_customer(const RowSink<Customer>& sink, const CountHint& hint = {}, const ListWindow& window = {});
bool delete_customer(std::int64_t id);
std::string get_next_customer_code();

// ---- suppliers ----
Supplier add_supplier(const std::string& name, const std::optional<std::string>& contact);
void each_supplier(const RowSink<Supplier>& sink);
bool delete_supplier(std::int64_t id);
std::string get_next_vendor_code();
std::string get_next_vendor_sku(std::int64_t vendor_id);

// First and last number of a supplier's SKU block (wrapping 64-bit arithmetic).
struct SkuRange {
    std::int64_t first;
    std::int64_t last;
};
SkuRange vendor_sku_range(std::int64_t vendor_id);

// ---- salesmen and bookers ----
Salesman add_salesman(const std::string& name, const std::optional<std::string>& phone,
                      std::optional<double> commission_rate);
void each_salesman(const RowSink<Salesman>& sink);
bool delete_salesman(std::int64_t id);
void each_booker(const RowSink<Booker>& sink);

// ---- stores ----
Store add_store(const std::string& name, const std::string& location, const std::string& store_type,
                const std::optional<std::string>& drug_license, const std::optional<std::string>& license_expiry);
void each_store(const RowSink<Store>& sink);
bool delete_store(std::int64_t id);

// ---- items ----
struct NewItem {
    std::string name;
    std::string sku;
    std::string unit;
    std::optional<std::int64_t> supplier_id;
    double base_price = 0.0;
    std::optional<std::string> generic_name;
    std::optional<std::string> strength;
    std::optional<double> trade_price;
    std::optional<double> retail_price;
};
Item add_item(const NewItem& in);
// Oldest first (id ascending): a window starts above `cursor_id`.
void each_item(const RowSink<Item>& sink, const CountHint& hint = {}, const ListWindow& window = {});
bool delete_item(std::int64_t id);

// ---- batches and stock lists ----
struct NewBatch {
    std::int64_t item_id = 0;
    std::optional<std::int64_t> store_id;
    std::string batch_number;
    std::string expiry_date;
    std::int64_t quantity = 0;
    double purchase_price = 0.0;
};
Batch add_batch(const NewBatch& in);
// In expiry order, ties by id: a window starts after the batch of
// (`cursor_key` expiry date, `cursor_id`).
void each_batch(const RowSink<StockRow>& sink, const CountHint& hint = {}, const ListWindow& window = {});
// One item's batches in expiry order (ties by id): those holding stock, or
// with `include_empty` every batch of the item, those at 0 too (a sales
// return may put units back into a batch the sales emptied).
void each_item_batch(std::int64_t item_id, const RowSink<StockRow>& sink, bool include_empty = false);

// ---- shared rules (exposed for tests) ----
// True for a real calendar date written exactly as YYYY-MM-DD.
bool is_calendar_date(std::string_view text);
// True for a calendar date whose year is one a stock expiry can hold
// (1900..2200): a typing slip such as year 7013 would otherwise sort last in
// every earliest-expiry pick and never expire.
bool is_expiry_date(std::string_view text);
// The cursor of a window of batches in expiry order (`afterExpiry`,
// `afterId`): a real date written YYYY-MM-DD, or the expiry the batch
// `batch_id` holds; anything else is refused (INVALID_DATE).
void require_expiry_cursor(db::Database& db, const std::string& expiry, std::int64_t batch_id);

}  // namespace orvanta::master
