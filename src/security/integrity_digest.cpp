/*
 * Joins a record's reference, party, amount, time and operator into one colon-separated text,
 * framed by two installation settings, and hashes it with SHA-256 into hexadecimal. The settings
 * are read again for each message, so a digest can be reproduced only while both keep their
 * values. The amount enters as two-decimal text, which makes amounts with the same rounded form
 * hash alike.
 */
#include "security/integrity_digest.hpp"

#include <openssl/evp.h>

#include <charconv>
#include <cstdlib>
#include <stdexcept>

namespace orvanta::security {

namespace {

// The first check that fails gives the whole fallback; nothing is trimmed or padded. With length
// 20 and colon_last set, a 20-character value ending in 'x' is dropped just like one of 19
// characters.
std::string setting(std::string_view env_name, std::string_view fallback, std::size_t length, bool colon_last) {
    const char* v = std::getenv(std::string(env_name).c_str());
    if (!v) return std::string(fallback);
    std::string_view s(v);
    if (s.size() != length) return std::string(fallback);
    for (unsigned char c : s)
        if (c < 0x20 || c > 0x7E) return std::string(fallback);
    if (colon_last && s.back() != ':') return std::string(fallback);
    return std::string(s);
}

}  // namespace

std::string digest_prefix() { return setting(kDigestPrefixEnv, kDefaultDigestPrefix, 20, true); }
std::string digest_suffix() { return setting(kDigestSuffixEnv, kDefaultDigestSuffix, 13, false); }

std::string format_fixed(double value, int digits) {
    // Large enough for the longest fixed form of a double (309 integer digits).
    char buf[400];
    // to_chars writes no terminating zero, so the string is built from the range up to `end`. With
    // two decimals the longest text is 1 + 309 + 1 + 2 = 313 characters.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, digits);
    if (ec != std::errc()) return "0";  // unreachable with this buffer
    return std::string(buf, end);
}

std::string vault_digest_message(std::string_view reference, std::string_view party, double amount,
                                 std::string_view time_text, std::string_view operator_name) {
    // The prefix brings its own colon, so none is added before the reference.
    std::string msg = digest_prefix();
    // The 48 covers five colons, the 13-character suffix and 30 characters of amount; a longer
    // amount only costs a reallocation.
    msg.reserve(msg.size() + reference.size() + party.size() + time_text.size() + operator_name.size() + 48);
    msg += reference;
    msg += ':';
    msg += party;
    msg += ':';
    msg += format_fixed(amount, 2);
    msg += ':';
    msg += time_text;
    msg += ':';
    msg += operator_name;
    msg += ':';
    msg += digest_suffix();
    return msg;
}

std::string sha256_upper_hex(std::string_view bytes) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    // The length test backs the fixed 32-byte loop below.
    if (EVP_Digest(bytes.data(), bytes.size(), md, &len, EVP_sha256(), nullptr) != 1 || len != 32)
        throw std::runtime_error("SHA-256 digest unavailable");  // only when OpenSSL itself is broken
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out(64, '0');
    for (unsigned i = 0; i < 32; ++i) {
        out[2 * i] = hex[md[i] >> 4];
        out[2 * i + 1] = hex[md[i] & 0x0F];
    }
    return out;
}

std::string vault_integrity_hash(std::string_view reference, std::string_view party, double amount,
                                 std::string_view time_text, std::string_view operator_name) {
    return sha256_upper_hex(vault_digest_message(reference, party, amount, time_text, operator_name));
}

}  // namespace orvanta::security
