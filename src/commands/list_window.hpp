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

}  // namespace orvanta
