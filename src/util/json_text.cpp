/*
 * Writes a text as a quoted JSON string in two ways: appended to a growing std::string, or put
 * into a raw buffer the caller has sized for the worst case. Both work on bytes and pass those
 * from 0x80 up through unchecked, so ill-formed UTF-8 comes out as it went in. The two escape
 * tables must stay the same, or one text would read differently depending on the writer.
 */
#include "util/json_text.hpp"

#include <cstdint>
#include <cstring>

namespace orvanta::jsontext {

void append_string(std::string& out, std::string_view text) {
    out += '"';
    // Runs of characters that need no escape are copied in one append.
    const char* p = text.data();
    const char* const end = p + text.size();
    const char* run = p;
    for (; p != end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        // Empty when two escaped characters stand side by side; the next run starts after the
        // escaped one.
        out.append(run, static_cast<size_t>(p - run));
        run = p + 1;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            default: {
                static const char hex[] = "0123456789abcdef";
                const char esc[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
                out.append(esc, 6);
            }
        }
    }
    out.append(run, static_cast<size_t>(end - run));
    out += '"';
}

namespace {
// Whether any of the eight bytes of `w` is a control character, '"' or '\\'.
constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
inline bool needs_escape(std::uint64_t w) {
    // Subtracting 1 from a zero byte borrows and sets its high bit. The borrow may also mark the
    // byte above, but only once a lower byte has truly matched, so the yes or no for the whole
    // word is exact.
    const auto zero_byte = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
    const std::uint64_t control = (w - 0x20 * kOnes) & ~w & kHighs;  // bytes below 0x20
    return (control | zero_byte(w ^ ('"' * kOnes)) | zero_byte(w ^ ('\\' * kOnes))) != 0;
}
}  // namespace

char* put_string(char* p, std::string_view text) {
    *p++ = '"';
    const char* s = text.data();
    const char* const end = s + text.size();
    // Eight plain bytes at a time; the rest one by one.
    while (end - s >= 8) {
        std::uint64_t w;
        std::memcpy(&w, s, 8);
        // Ends the fast loop for good: this word and all that follows go byte by byte.
        if (needs_escape(w)) break;
        std::memcpy(p, s, 8);
        p += 8;
        s += 8;
    }
    for (; s != end; ++s) {
        const char c = *s;
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && c != '"' && c != '\\') {
            *p++ = c;
            continue;
        }
        *p++ = '\\';
        switch (c) {
            case '"': *p++ = '"'; break;
            case '\\': *p++ = '\\'; break;
            case '\b': *p++ = 'b'; break;
            case '\t': *p++ = 't'; break;
            case '\n': *p++ = 'n'; break;
            case '\f': *p++ = 'f'; break;
            case '\r': *p++ = 'r'; break;
            default: {
                static const char hex[] = "0123456789abcdef";
                *p++ = 'u';
                *p++ = '0';
                *p++ = '0';
                *p++ = hex[u >> 4];
                *p++ = hex[u & 0xF];
            }
        }
    }
    *p++ = '"';
    return p;
}

}  // namespace orvanta::jsontext
