#pragma once
// The part of a long list a page asks for, so that it can draw its first rows
// before the rest has been read: the rows that follow a cursor row in the
// list's own order, at most `limit` of them. A list ordered by id alone is
// followed from `cursor_id`; a list ordered by a key and then id (the expiry
// date) from `cursor_key` and `cursor_id` together. Absent, each leaves the
// list whole.
#include <cstdint>
#include <optional>
#include <string>

#include "database/connection.hpp"
#include "util/errors.hpp"

namespace orvanta {

struct ListWindow {
    std::optional<std::string> cursor_key;
    std::optional<std::int64_t> cursor_id;
    std::optional<std::int64_t> limit;

    bool whole() const { return !cursor_key && !cursor_id && !limit; }
};

// Steps a window's statement, handing each readable row to `sink`. The limit
// counts the rows answered, so a page that gets fewer than it asked for has
// reached the end even when unreadable rows were left out.
template <class T, class Read, class Sink>
void each_window_row(db::Statement& st, const Read& read, const Sink& sink, const std::optional<std::int64_t>& limit) {
    std::int64_t left = limit.value_or(-1);
    T record{};
    while (left != 0 && st.step()) {
        if (!read(st, record)) continue;
        sink(record);
        --left;
    }
}

// Refuses a text cursor that is not of the list's own form (`well_formed`
// false) with `refusal`, unless it is the very value the cursor's row holds
// in `column` of `table` (a row another tool stored in another form is
// answered, and a page hands its value back as the next cursor). `table` and
// `column` are this program's own names, never the caller's text.
inline void require_cursor(db::Database& db, bool well_formed, const char* table, const char* column,
                           const std::string& key, std::int64_t id, const std::string& refusal) {
    if (well_formed) return;
    auto st = db.prepare(std::string("SELECT 1 FROM ") + table + " WHERE id = ?1 AND " + column + " = ?2");
    if (!st.bind(1, id).bind(2, key).step()) throw CommandError(refusal);
}

}  // namespace orvanta
