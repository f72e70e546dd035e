/*
 * Checks, repairs, trims and case-maps UTF-8 text, and refuses texts that may not be stored. Most
 * functions walk the bytes through one decoder that yields a code point and the index after it,
 * and differ in what they do with an ill-formed sequence: refuse it, replace it, drop it or keep
 * it. The field checks build on that walk and report by throwing CommandError.
 */
#include "util/text.hpp"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <charconv>
#include <cstdint>
#include <cstring>

#include "util/errors.hpp"

namespace orvanta::text {

namespace {

// Decodes the code point starting at byte i; -1 for an invalid sequence.
UChar32 code_point_at(std::string_view s, std::size_t i, std::size_t& next) {
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    int32_t idx = static_cast<int32_t>(i);
    UChar32 c;
    // Moves idx on by at least one byte even for an ill-formed sequence, which is what lets the
    // loops below end. The index is 32 bits wide, so a text must stay under 2 GiB.
    U8_NEXT(p, idx, static_cast<int32_t>(s.size()), c);
    next = static_cast<std::size_t>(idx);
    return c;
}

}  // namespace

std::optional<std::int64_t> plain_integer(std::string_view s) {
    if (s.empty() || (s.front() == '0' && s.size() > 1)) return std::nullopt;
    for (char c : s)
        if (c < '0' || c > '9') return std::nullopt;
    std::int64_t v = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The digits are already checked, so what fails here is size: 9223372036854775807 passes,
    // 9223372036854775808 does not.
    if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

bool valid_utf8(std::string_view s) {
    std::size_t i = 0;
    // Plain ASCII needs no decoding; eight bytes at a time where it lasts.
    while (i < s.size()) {
        if (s.size() - i >= 8) {
            std::uint64_t w;
            std::memcpy(&w, s.data() + i, 8);
            // A byte with its high bit set is not ASCII. Such a word falls through to the single
            // steps, which pass its leading ASCII bytes and then decode.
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

std::string whole_characters(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t next = 0;
        // "caf" followed by a lone 0xC3, the first half of a two-byte letter, gives "caf".
        if (code_point_at(s, i, next) >= 0) out.append(s.substr(i, next - i));
        i = next;
    }
    return out;
}

std::size_t field_bound(Field kind) {
    switch (kind) {
        case Field::Name: return kMaxNameBytes;
        case Field::Code: return kMaxCodeBytes;
        case Field::Long: return kMaxLongBytes;
    }
    // Reached only by a value outside the enum, which gets the tightest of the three bounds.
    return kMaxCodeBytes;
}

bool field_chars_ok(std::string_view s, Field kind) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto byte = static_cast<unsigned char>(s[i]);
        // 0x7F is left out because DEL is a control character and has to reach the check below.
        if (byte >= 0x20 && byte < 0x7F) {  // printable ASCII, the common case
            ++i;
            continue;
        }
        std::size_t next = 0;
        const UChar32 c = code_point_at(s, i, next);
        if (c < 0) return false;
        if (u_charType(c) == U_CONTROL_CHAR && !(kind == Field::Long && (c == '\t' || c == '\n' || c == '\r')))
            return false;
        if ((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)) return false;
        i = next;
    }
    return true;
}

void require_field(std::string_view s, Field kind, std::string_view code, std::string_view label,
                   std::size_t max_bytes) {
    const std::size_t bound = max_bytes ? max_bytes : field_bound(kind);
    // Length comes first, so a text that is both too long and badly formed is reported as too
    // long, and the character scan runs over a bounded text.
    if (s.size() > bound)
        throw CommandError(std::string(code) + ": " + std::string(label) + " must be at most " + std::to_string(bound) +
                           " bytes.");
    if (!field_chars_ok(s, kind))
        throw CommandError(std::string(code) + ": " + std::string(label) +
                           " cannot hold control or direction-override characters.");
}

void require_optional_field(const std::optional<std::string>& s, Field kind, std::string_view code,
                            std::string_view label, std::size_t max_bytes) {
    // An absent text passes; a present but empty one is checked like the rest.
    if (s) require_field(std::string_view(*s), kind, code, label, max_bytes);
}

namespace {

// What a trim strips: Unicode white space, and the invisible zero width
// space, word joiner and byte order mark, which a pasted name can carry at
// its ends unseen. The zero width (non-)joiners are not among them: Urdu
// writes them inside words.
bool trimmed_away(UChar32 c) { return u_isUWhiteSpace(c) || c == 0x200B || c == 0x2060 || c == 0xFEFF; }

}  // namespace

std::string trim_ws(std::string_view s) {
    std::size_t begin = 0;
    while (begin < s.size()) {
        std::size_t next = 0;
        UChar32 c = code_point_at(s, begin, next);
        // An ill-formed byte counts as text and stops the trim.
        if (c < 0 || !trimmed_away(c)) break;
        begin = next;
    }
    // Walk forward once more, remembering where the last kept character ends.
    std::size_t end = begin;
    std::size_t i = begin;
    while (i < s.size()) {
        std::size_t next = 0;
        UChar32 c = code_point_at(s, i, next);
        // `end` moves only on a kept character, so inner blanks are taken in by the next kept one
        // and trailing blanks never are. "  a b  " starts at 2, and `end` goes to 3, then 5. In an
        // all-blank text both stay at the size, giving an empty result.
        if (c < 0 || !trimmed_away(c)) end = next;
        i = next;
    }
    return std::string(s.substr(begin, end - begin));
}

std::string to_upper(std::string_view s) {
    // The conversion below would turn ill-formed bytes into U+FFFD and so change the text.
    if (!valid_utf8(s)) return std::string(s);
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
    // The root locale keeps language rules out: under a Turkish locale "i" would become a dotted
    // capital.
    u.toUpper(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

std::string to_lower(std::string_view s) {
    if (!valid_utf8(s)) return std::string(s);
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
    // Root again, so that lowering does not depend on the machine's language either.
    u.toLower(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

}  // namespace orvanta::text
