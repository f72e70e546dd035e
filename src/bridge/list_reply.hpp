#pragma once
// List replies written row by row as the body reads them: no list of records
// is held besides the JSON text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "bridge/json_writer.hpp"
#include "bridge/reply_buffer.hpp"

namespace orvanta {

// `each(sink)` hands every row to sink(const T&).
template <class T, class Each>
std::string list_reply(Each&& each) {
    std::string out = reply_buffer::take();
    out.reserve(4096);
    json::ListWriter list(out);
    each([&list](const T& row) { list.item(row); });
    list.end();
    return out;
}

// The same for the long lists: `each(sink, hint)` first tells hint(n) the
// announced row count; once the first row shows the size of a row, the text
// is sized for all of them in one step instead of doubling through a series
// of ever larger copies.
template <class T, class Each>
std::string sized_list_reply(Each&& each) {
    std::string out = reply_buffer::take();
    out.reserve(4096);
    out += '[';
    std::int64_t expected = 0;
    bool first = true;
    each(
        [&](const T& row) {
            if (!first) out += ',';
            const std::size_t before = out.size();
            json::write_value(out, row);
            if (first && expected > 1) {
                const std::size_t per_row = out.size() - before + 1;
                out.reserve(out.size() + per_row * static_cast<std::size_t>(expected) * 9 / 8 + 64);
            }
            first = false;
        },
        [&](std::int64_t n) { expected = n; });
    out += ']';
    return out;
}

}  // namespace orvanta
