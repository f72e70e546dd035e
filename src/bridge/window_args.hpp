#pragma once
// The window arguments of the list commands a page opens on: a row limit and
// a cursor on the list's own order. Absent, the list is answered whole.
#include <string_view>

#include "bridge/args.hpp"
#include "commands/list_window.hpp"

namespace orvanta {

inline void check_limit(const ArgReader& a, const std::optional<std::int64_t>& limit) {
    if (limit && *limit < 1) a.fail("limit", "expected a count of 1 or more");
}

// A list ordered by id alone: the cursor is the id of the last row held
// (`beforeId` for newest-first lists, `afterId` for oldest-first ones).
inline ListWindow id_window(const ArgReader& a, std::string_view id_key) {
    ListWindow w;
    w.cursor_id = a.opt_integer(id_key);
    w.limit = a.opt_integer("limit");
    check_limit(a, w.limit);
    return w;
}

// A list ordered by a text key and then id: the cursor is both, or neither.
inline ListWindow key_window(const ArgReader& a, std::string_view key_key, std::string_view id_key) {
    ListWindow w;
    w.cursor_key = a.opt_text(key_key);
    w.cursor_id = a.opt_integer(id_key);
    w.limit = a.opt_integer("limit");
    if (w.cursor_key.has_value() != w.cursor_id.has_value())
        a.fail(w.cursor_key ? id_key : key_key,
               "expected together with `" + std::string(w.cursor_key ? key_key : id_key) + "`");
    check_limit(a, w.limit);
    return w;
}

}  // namespace orvanta
