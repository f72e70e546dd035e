/*
 * Converts UTF-8 to ICU's UTF-16 string, upper-cases it and converts back; the result can be
 * longer than the input, as "ß" becomes "SS".
 */
#include "commands/compliance/unicode_case.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace orvanta::compliance::detail {

std::string unicode_upper(std::string_view text) {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // The root locale keeps language-specific rules out, such as the Turkish dotted capital I.
    u.toUpper(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

}  // namespace orvanta::compliance::detail
