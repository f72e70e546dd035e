#pragma once
// Helpers shared by the master-data bodies; not used outside this folder.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/connection.hpp"

namespace orvanta::master::detail {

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
