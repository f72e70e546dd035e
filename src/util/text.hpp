#pragma once
// Unicode-aware helpers for texts typed by the user (ICU underneath).
#include <string>
#include <string_view>

namespace orvanta::text {

// Strips leading and trailing characters with the Unicode White_Space
// property (blanks, tabs, line breaks, NBSP, U+3000 ...). Inner ones stay.
std::string trim_ws(std::string_view s);

// Full Unicode case mapping, independent of the process locale
// ("straße" -> "STRASSE"). Invalid UTF-8 is returned unchanged.
std::string to_upper(std::string_view s);
std::string to_lower(std::string_view s);

// True when the bytes are well-formed UTF-8.
bool valid_utf8(std::string_view s);

// The bytes as well-formed UTF-8: each maximal ill-formed subsequence becomes
// one U+FFFD, as browsers decode.
std::string utf8_lossy(std::string_view s);

}  // namespace orvanta::text
