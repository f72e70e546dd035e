#pragma once
// List replies written row by row as the body reads them: no list of records
// is held besides the JSON text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bridge/json_writer.hpp"
#include "bridge/reply_buffer.hpp"
#include "util/huge_pages.hpp"

namespace orvanta {

// An empty reply text with room for `size` characters, which prefers huge
// pages when it is new room: the room of an earlier reply where there is
// one (bridge/reply_buffer.hpp).
inline std::string large_reply(std::size_t size) {
    std::string out = reply_buffer::take();
    if (out.capacity() < size) {
        out = std::string();
        out.reserve(size);
        memory::prefer_huge_pages(out.data(), out.capacity());
    }
    return out;
}

// A list of thousands of rows held by the body, written into room made for
// it at once (about 256 characters a row) instead of doubling through a
// series of ever larger copies.
template <class T>
std::string long_reply(const std::vector<T>& rows) {
    std::string out = large_reply(rows.size() * 256 + 64);
    json::write_value(out, rows);
    return out;
}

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

// A long list read in parts at once: `each(parts, sink)` first calls
// parts(n), then sink(i, row) for each row of part i on the thread that reads
// that part. Each part is written into a text of its own, and the texts are
// joined in part order. The texts run to megabytes, so they are held in
// memory that prefers huge pages (util/huge_pages.hpp).
template <class T, class Each>
std::string parted_list_reply(Each&& each) {
    struct Part {
        memory::LargeString text;
        std::string row;  // one row's text, its room reused
    };
    std::vector<Part> parts;
    each([&](std::size_t n) { parts.resize(n); },
         [&](std::size_t i, const T& row) {
             Part& part = parts[i];
             part.row.clear();
             json::write_value(part.row, row);
             if (!part.text.empty()) part.text += ',';
             part.text.append(part.row);
         });
    std::size_t size = 2;
    for (const auto& p : parts) size += p.text.size() + 1;
    std::string out = large_reply(size);
    out += '[';
    bool first = true;
    for (const auto& p : parts) {
        if (p.text.empty()) continue;
        if (!first) out += ',';
        first = false;
        out.append(p.text.data(), p.text.size());
    }
    out += ']';
    return out;
}

}  // namespace orvanta
