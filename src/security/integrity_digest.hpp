#pragma once
// Integrity digest that seals invoices, vouchers and AML vault rows.
#include <string>
#include <string_view>

namespace orvanta::security {

// Installation settings framing every digest. Each may be overridden by an
// environment variable; a value of the wrong length or with characters
// outside printable ASCII is ignored and the default stands.
inline constexpr std::string_view kDigestPrefixEnv = "ORVANTA_DIGEST_PREFIX";  // 20 characters, ends in ':'
inline constexpr std::string_view kDigestSuffixEnv = "ORVANTA_DIGEST_SUFFIX";  // 13 characters
inline constexpr std::string_view kDefaultDigestPrefix = "ORVANTA_AML_VAULT_1:";
inline constexpr std::string_view kDefaultDigestSuffix = "INTEGRITY_END";

std::string digest_prefix();
std::string digest_suffix();

// Fixed-point text with exactly `digits` decimals, independent of the
// locale: correctly rounded from the exact binary value (ties to even), no
// grouping, no exponent, a leading '-' when negative. 1000.125 -> "1000.12".
std::string format_fixed(double value, int digits);

// The message that is digested: prefix + reference + ":" + party + ":" +
// amount (2 decimals) + ":" + time + ":" + operator + ":" + suffix.
std::string vault_digest_message(std::string_view reference, std::string_view party, double amount,
                                 std::string_view time_text, std::string_view operator_name);

// SHA-256 of that message as 64 upper-case hexadecimal characters.
std::string vault_integrity_hash(std::string_view reference, std::string_view party, double amount,
                                 std::string_view time_text, std::string_view operator_name);

// SHA-256 of arbitrary bytes as 64 upper-case hexadecimal characters.
std::string sha256_upper_hex(std::string_view bytes);

}  // namespace orvanta::security
