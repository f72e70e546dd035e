#include "util/text.hpp"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <cstring>

namespace orvanta::text {

namespace {

// Decodes the code point starting at byte i; -1 for an invalid sequence.
UChar32 code_point_at(std::string_view s, std::size_t i, std::size_t& next) {
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    int32_t idx = static_cast<int32_t>(i);
    UChar32 c;
    U8_NEXT(p, idx, static_cast<int32_t>(s.size()), c);
    next = static_cast<std::size_t>(idx);
    return c;
}

}  // namespace

bool valid_utf8(std::string_view s) {
    std::size_t i = 0;
    // Plain ASCII needs no decoding; eight bytes at a time where it lasts.
    while (i < s.size()) {
        if (s.size() - i >= 8) {
            std::uint64_t w;
            std::memcpy(&w, s.data() + i, 8);
            if ((w & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        std::size_t next = 0;
        if (code_point_at(s, i, next) < 0) return false;
        i = next;
    }
    return true;
}

std::string utf8_lossy(std::string_view s) {
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t next = 0;
        if (code_point_at(s, i, next) < 0) out += kReplacement;
        else out.append(s.substr(i, next - i));
        i = next;
    }
    return out;
}

std::string trim_ws(std::string_view s) {
    std::size_t begin = 0;
    while (begin < s.size()) {
        std::size_t next = 0;
        UChar32 c = code_point_at(s, begin, next);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        begin = next;
    }
    // Walk forward once more, remembering where the last non-blank ends.
    std::size_t end = begin;
    std::size_t i = begin;
    while (i < s.size()) {
        std::size_t next = 0;
        UChar32 c = code_point_at(s, i, next);
        if (c < 0 || !u_isUWhiteSpace(c)) end = next;
        i = next;
    }
    return std::string(s.substr(begin, end - begin));
}

std::string to_upper(std::string_view s) {
    if (!valid_utf8(s)) return std::string(s);
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
    u.toUpper(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

std::string to_lower(std::string_view s) {
    if (!valid_utf8(s)) return std::string(s);
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
    u.toLower(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

}  // namespace orvanta::text
