#pragma once
// Helpers shared by the master-data bodies (the list statements also serve
// the benchmark that runs them bare).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "database/connection.hpp"

namespace orvanta::master::detail {

// The list statements, shared with the benchmark that measures them bare.
// A window puts its cursor between the head and the order (a WHERE clause).
#define ORVANTA_CUSTOMERS_HEAD                                                                                \
    "SELECT id, code, name, phone, address, created_at, COALESCE(is_suspicious, 0), suspicious_reason, "      \
    "credit_limit, drug_license, license_expiry, ntn_strn, town, route, cnic, ntc_no, COALESCE(is_filer, 1) " \
    "FROM customers"
#define ORVANTA_ITEMS_HEAD                                                                            \
    "SELECT i.id, i.name, i.sku, i.unit, i.supplier_id, i.base_price, COALESCE(SUM(b.quantity), 0), " \
    "i.generic_name, i.strength, COALESCE(i.trade_price, 0.0), COALESCE(i.retail_price, 0.0) "        \
    "FROM items i LEFT JOIN batches b ON i.id = b.item_id"
#define ORVANTA_BATCHES_HEAD                                                                         \
    "SELECT b.id, b.item_id, i.name, i.sku, b.store_id, b.batch_number, b.expiry_date, b.quantity, " \
    "b.purchase_price FROM batches b JOIN items i ON i.id = b.item_id"
inline constexpr const char* kCustomersHead = ORVANTA_CUSTOMERS_HEAD;
inline constexpr const char* kCustomersOrder = " ORDER BY id ASC";
inline constexpr const char* kCustomersSql = ORVANTA_CUSTOMERS_HEAD " ORDER BY id ASC";
inline constexpr const char* kSuppliersSql =
    "SELECT id, name, contact, COALESCE(is_suspicious, 0), suspicious_reason FROM suppliers ORDER BY id ASC";
inline constexpr const char* kItemsHead = ORVANTA_ITEMS_HEAD;
inline constexpr const char* kItemsOrder = " GROUP BY i.id ORDER BY i.id ASC";
inline constexpr const char* kItemsSql = ORVANTA_ITEMS_HEAD " GROUP BY i.id ORDER BY i.id ASC";
inline constexpr const char* kBatchesHead = ORVANTA_BATCHES_HEAD;
inline constexpr const char* kBatchesOrder = " ORDER BY b.expiry_date ASC, b.id ASC";
// The whole list sorts every batch (+ keeps the engine off the expiry index,
// whose row-by-row look-ups cost twice the sort); a window walks the index.
inline constexpr const char* kBatchesSql = ORVANTA_BATCHES_HEAD " ORDER BY +b.expiry_date ASC, b.id ASC";
#undef ORVANTA_CUSTOMERS_HEAD
#undef ORVANTA_ITEMS_HEAD
#undef ORVANTA_BATCHES_HEAD
inline constexpr const char* kItemBatchesSql =
    "SELECT b.id, b.item_id, i.name, i.sku, b.store_id, b.batch_number, b.expiry_date, b.quantity, "
    "b.purchase_price FROM batches b JOIN items i ON i.id = b.item_id "
    "WHERE b.item_id = ?1 AND b.quantity > 0 ORDER BY b.expiry_date ASC, b.id ASC";
inline constexpr const char* kItemAllBatchesSql =
    "SELECT b.id, b.item_id, i.name, i.sku, b.store_id, b.batch_number, b.expiry_date, b.quantity, "
    "b.purchase_price FROM batches b JOIN items i ON i.id = b.item_id "
    "WHERE b.item_id = ?1 ORDER BY b.expiry_date ASC, b.id ASC";

// n in decimal, left-filled with zeros to at least `width` digits.
std::string zero_pad(std::int64_t n, int width);

// Two decimals, point separator, whatever the process locale.
std::string fixed2(double value);

// Audit row of a master-data create ("CREATE" by "ADMIN"); a failed insert is
// dropped on purpose: the data row is already stored and the command succeeds.
void write_create_audit(db::Database& db, std::string entity_type, std::string entity_id, std::string new_values,
                        std::string notes);

// Refuses a given date that is not a real calendar date (INVALID_DATE).
void require_date(const std::optional<std::string>& value, std::string_view field);
// As require_date, and refuses a year outside 1900..2200 (INVALID_DATE).
void require_expiry_date(const std::string& value, std::string_view field);

// The number to propose for the next code of a family (`column` values
// written prefix + digits): one above the highest number in use or ever
// stored through note_stored_code, so a delete never brings a code back.
// Proposals stay below INT64_MAX: once the highest number leaves no room, the
// proposal is the highest free number below it. Read through an index range
// scan. A failing read throws db::DbError.
std::int64_t next_code_number(db::Database& db, std::string_view table, std::string_view column,
                              std::string_view prefix);

// Records that `code` was stored in `table`.`column`: when it is of the
// family `prefix`, its number is never proposed again, even once the row is
// gone. Runs inside the write that stores the code; a failure throws
// db::DbError and fails that write.
void note_stored_code(db::Database& db, std::string_view table, std::string_view column, std::string_view prefix,
                      std::string_view code);

// Row count of a table for a CountHint; nothing when the hint is not wanted
// or the count cannot be read (it is only a hint).
void count_hint(db::Database& db, const char* count_sql, const std::function<void(std::int64_t)>& hint);

// The hint of a window: its limit when small, else the table's count.
void window_hint(db::Database& db, const char* count_sql, const std::function<void(std::int64_t)>& hint,
                 const std::optional<std::int64_t>& limit);

}  // namespace orvanta::master::detail
