#pragma once
// Helpers shared by the master-data bodies; not used outside this folder.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/connection.hpp"

namespace orvanta::master::detail {

// The list statements, shared with the benchmark that measures them bare.
inline constexpr const char* kCustomersSql =
    "SELECT id, code, name, phone, address, created_at, COALESCE(is_suspicious, 0), suspicious_reason, "
    "credit_limit, drug_license, license_expiry, ntn_strn, town, route, cnic, ntc_no, COALESCE(is_filer, 1) "
    "FROM customers ORDER BY id ASC";
inline constexpr const char* kItemsSql =
    "SELECT i.id, i.name, i.sku, i.unit, i.supplier_id, i.base_price, COALESCE(SUM(b.quantity), 0), "
    "i.generic_name, i.strength, COALESCE(i.trade_price, 0.0), COALESCE(i.retail_price, 0.0) "
    "FROM items i LEFT JOIN batches b ON i.id = b.item_id GROUP BY i.id ORDER BY i.id ASC";
inline constexpr const char* kBatchesSql =
    "SELECT b.id, b.item_id, i.name, i.sku, b.store_id, b.batch_number, b.expiry_date, b.quantity, "
    "b.purchase_price FROM batches b JOIN items i ON i.id = b.item_id ORDER BY b.expiry_date ASC, b.id ASC";
inline constexpr const char* kItemBatchesSql =
    "SELECT b.id, b.item_id, i.name, i.sku, b.store_id, b.batch_number, b.expiry_date, b.quantity, "
    "b.purchase_price FROM batches b JOIN items i ON i.id = b.item_id "
    "WHERE b.item_id = ?1 AND b.quantity > 0 ORDER BY b.expiry_date ASC, b.id ASC";

// Unicode White_Space trimming and full upper-case mapping.
std::string trim(std::string_view text);
std::string upper(std::string_view text);

// n in decimal, left-filled with zeros to at least `width` digits.
std::string zero_pad(std::int64_t n, int width);

// Current UTC time as RFC 3339 text ("+00:00", fraction in 0/3/6/9 digits).
std::string utc_now_rfc3339();

// Two decimals, point separator, whatever the process locale.
std::string fixed2(double value);

// Audit row of a master-data create; a failed insert is dropped on purpose
// (the data row is already stored and the command still succeeds).
void write_audit_row(db::Database& db, std::string_view entity_type, std::string_view entity_id,
                     std::string_view new_values, std::string_view notes);

// Refuses a given date that is not a real calendar date (INVALID_DATE).
void require_date(const std::optional<std::string>& value, std::string_view field);

// Highest n among `column` values written prefix + digits (digits only, fitting
// below INT64_MAX), read through an index range scan; 0 when none.
std::int64_t highest_code_number(db::Database& db, std::string_view table, std::string_view column,
                                 std::string_view prefix);

// Runs a list query: a row that fails to convert is left out, a failure while
// stepping ends the list; only the prepare failure reaches the caller.
template <class T, class Read>
std::vector<T> read_list(db::Statement& st, Read read) {
    std::vector<T> out;
    for (;;) {
        bool has = false;
        try {
            has = st.step();
        } catch (const db::DbError&) {
            break;
        }
        if (!has) break;
        try {
            out.push_back(read(st));
        } catch (const db::DbError&) {
        }
    }
    return out;
}

}  // namespace orvanta::master::detail
