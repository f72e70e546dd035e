#pragma once
// Unicode-aware helpers for texts typed by the user (ICU underneath).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvanta::text {

// Strips leading and trailing characters with the Unicode White_Space
// property (blanks, tabs, line breaks, NBSP, U+3000 ...) and the invisible
// U+200B ZERO WIDTH SPACE, U+2060 WORD JOINER and U+FEFF BYTE ORDER MARK.
// Inner ones stay; U+200C and U+200D (joiners inside Urdu words) are kept
// at the ends too.
std::string trim_ws(std::string_view s);

// Full Unicode case mapping, independent of the process locale
// ("straße" -> "STRASSE"). Invalid UTF-8 is returned unchanged.
std::string to_upper(std::string_view s);
std::string to_lower(std::string_view s);

// The value of a text written as a plain integer: ASCII digits only, without
// a sign, blanks or a leading zero ("0" itself is one), within 64 bits.
// "02", "4.0", " 4" and "+4" are not plain integers.
std::optional<std::int64_t> plain_integer(std::string_view s);

// True when the bytes are well-formed UTF-8.
bool valid_utf8(std::string_view s);

// The bytes as well-formed UTF-8: each maximal ill-formed subsequence becomes
// one U+FFFD, as browsers decode.
std::string utf8_lossy(std::string_view s);

// The bytes with every ill-formed subsequence left out: a text cut in the
// middle of a character keeps only its whole characters.
std::string whole_characters(std::string_view s);

// The texts a command stores: names (of parties, stores, products, people),
// codes (codes, numbers, phones, licences, types) and long texts (addresses,
// narrations, reasons, terms). Each kind has a bound in UTF-8 bytes for the
// fields the records bound no tighter.
enum class Field { Name, Code, Long };
inline constexpr std::size_t kMaxNameBytes = 200;
inline constexpr std::size_t kMaxCodeBytes = 64;
inline constexpr std::size_t kMaxLongBytes = 2000;
std::size_t field_bound(Field kind);

// Whether the text is well-formed UTF-8 holding no character its kind
// refuses: control characters (Unicode Cc; a long text keeps tab, line feed
// and carriage return) and the direction overrides and isolates U+202A-202E
// and U+2066-2069, which reorder what is shown around them. Other format
// characters (the zero-width non-joiner Urdu uses) are text.
bool field_chars_ok(std::string_view s, Field kind);

// Refuses a text that may not be stored as `kind`: longer than `max_bytes`
// (0: the kind's bound) gives CommandError "{code}: {label} must be at most
// {max} bytes.", a refused character "{code}: {label} cannot hold control
// or direction-override characters.". Emptiness is left to the caller.
void require_field(std::string_view s, Field kind, std::string_view code, std::string_view label,
                   std::size_t max_bytes = 0);
void require_optional_field(const std::optional<std::string>& s, Field kind, std::string_view code,
                            std::string_view label, std::size_t max_bytes = 0);

}  // namespace orvanta::text
