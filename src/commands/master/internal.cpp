#include "commands/master/internal.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <unordered_set>

#include "commands/audit/audit.hpp"
#include "commands/master/master.hpp"
#include "database/code_sequences.hpp"
#include "util/errors.hpp"

namespace orvanta::master {

bool is_calendar_date(std::string_view t) {
    if (t.size() != 10 || t[4] != '-' || t[7] != '-') return false;
    auto digits = [&](size_t from, size_t n, int& v) {
        v = 0;
        for (size_t i = from; i < from + n; ++i) {
            if (t[i] < '0' || t[i] > '9') return false;
            v = v * 10 + (t[i] - '0');
        }
        return true;
    };
    int y = 0, m = 0, d = 0;
    if (!digits(0, 4, y) || !digits(5, 2, m) || !digits(8, 2, d)) return false;
    if (y < 1 || m < 1 || m > 12 || d < 1) return false;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    const int last = (m == 2 && leap) ? 29 : days[m - 1];
    return d <= last;
}

bool is_expiry_date(std::string_view t) {
    if (!is_calendar_date(t)) return false;
    const int y = (t[0] - '0') * 1000 + (t[1] - '0') * 100 + (t[2] - '0') * 10 + (t[3] - '0');
    return y >= 1900 && y <= 2200;
}

void require_expiry_cursor(db::Database& db, const std::string& expiry, std::int64_t batch_id) {
    require_cursor(db, is_calendar_date(expiry), "batches", "expiry_date", expiry, batch_id,
                   "INVALID_DATE: afterExpiry must be the expiry date of the last row held, a real date in the form "
                   "YYYY-MM-DD.");
}

namespace detail {

std::string zero_pad(std::int64_t n, int width) {
    std::string digits = std::to_string(n);
    if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    return digits;
}

std::string fixed2(double value) {
    char buf[512];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
    return std::string(buf, res.ptr);
}

void write_create_audit(db::Database& db, std::string entity_type, std::string entity_id, std::string new_values,
                        std::string notes) {
    audit::Entry e;
    e.entity_type = std::move(entity_type);
    e.entity_id = std::move(entity_id);
    e.action = "CREATE";
    e.new_values = std::move(new_values);
    e.modified_by = "ADMIN";
    e.notes = std::move(notes);
    audit::write_ignoring_failure(db, e);
}

void count_hint(db::Database& db, const char* count_sql, const std::function<void(std::int64_t)>& hint) {
    if (!hint) return;
    try {
        auto st = db.prepare(count_sql);
        std::int64_t n = 0;
        if (st.step() && st.read(0, n)) hint(n);
    } catch (const db::DbError&) {
    }
}

void window_hint(db::Database& db, const char* count_sql, const std::function<void(std::int64_t)>& hint,
                 const std::optional<std::int64_t>& limit) {
    constexpr std::int64_t kCountedAbove = 10000;  // a page's window is taken as full without counting
    if (hint && limit && *limit <= kCountedAbove) hint(*limit);
    else count_hint(db, count_sql, hint);
}

void require_date(const std::optional<std::string>& value, std::string_view field) {
    if (value && !is_calendar_date(*value))
        throw CommandError("INVALID_DATE: " + std::string(field) + " must be a real date in the form YYYY-MM-DD.");
}

void require_expiry_date(const std::string& value, std::string_view field) {
    require_date(value, field);
    if (!is_expiry_date(value))
        throw CommandError("INVALID_DATE: " + std::string(field) + " must fall in the years 1900 to 2200.");
}

namespace {

// Calls `use` with the number of every code of the family.
template <class Use>
void each_code_number(db::Database& db, std::string_view table, std::string_view column, std::string_view prefix,
                      Use&& use) {
    // prefix <= code < prefix with its last byte raised: an index range on the
    // unique column instead of a scan of every code.
    std::string upper_bound(prefix);
    upper_bound.back() = static_cast<char>(upper_bound.back() + 1);
    const std::string col(column);
    auto st =
        db.prepare("SELECT " + col + " FROM " + std::string(table) + " WHERE " + col + " >= ?1 AND " + col + " < ?2");
    st.bind(1, prefix).bind(2, upper_bound);
    std::string text;
    while (st.step()) {
        if (!st.read(0, text)) continue;
        if (const auto n = db::code_number(text, prefix)) use(*n);
    }
}

}  // namespace

std::int64_t next_code_number(db::Database& db, std::string_view table, std::string_view column,
                              std::string_view prefix) {
    constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max();
    std::int64_t best = 0;
    {
        auto st = db.prepare("SELECT last_number FROM code_sequences WHERE family = ?1");
        st.bind(1, db::sequence_family(table, column, prefix));
        std::int64_t stored = 0;
        if (st.step() && st.read(0, stored)) best = std::max(best, stored);
    }
    each_code_number(db, table, column, prefix, [&](std::int64_t n) { best = std::max(best, n); });
    if (best < kLimit - 1) return best + 1;
    // Only a code written at the very top gets here: walk down from the
    // limit to the first number no code uses.
    std::unordered_set<std::int64_t> used;
    each_code_number(db, table, column, prefix, [&](std::int64_t n) { used.insert(n); });
    std::int64_t n = kLimit - 1;
    while (n > 1 && used.contains(n)) --n;
    return n;
}

void note_stored_code(db::Database& db, std::string_view table, std::string_view column, std::string_view prefix,
                      std::string_view code) {
    const auto n = db::code_number(code, prefix);
    if (!n) return;
    db.prepare(
          "INSERT INTO code_sequences (family, last_number) VALUES (?1, ?2) "
          "ON CONFLICT (family) DO UPDATE SET last_number = max(last_number, excluded.last_number)")
        .bind(1, db::sequence_family(table, column, prefix))
        .bind(2, *n)
        .run();
}

}  // namespace detail
}  // namespace orvanta::master
