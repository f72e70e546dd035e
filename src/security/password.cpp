/*
 * Makes and checks stored password forms and supplies random bytes and hexadecimal text.
 * hash_password draws a salt, runs PBKDF2 and writes scheme, iterations, salt and hash into one
 * string; verify_password takes that string apart and repeats the derivation with the stored
 * parameters. A stored value of 64 hexadecimal digits takes the older path through legacy_digest
 * instead. Malformed stored text gives a failed check, while a failing random source or derivation
 * throws.
 */
#include "security/password.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <charconv>
#include <cstdlib>
#include <stdexcept>

namespace orvanta::security {

namespace {

constexpr std::string_view kScheme = "pbkdf2_sha256";
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;
// Stored forms outside this range are treated as damaged rather than run.
constexpr long kMaxIterations = 10'000'000;

// An empty variable counts as unset.
std::string env_or(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return (v && *v) ? std::string(v) : std::string(fallback);
}

std::string to_hex(const unsigned char* p, std::size_t n, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        out += digits[p[i] >> 4];
        out += digits[p[i] & 0xF];
    }
    return out;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Both digits of a pair must be valid: "7f" gives 7 * 16 + 15 = 127. Empty text succeeds with an
// empty result, so callers that need bytes must test for that.
bool from_hex(std::string_view hex, std::vector<unsigned char>& out) {
    if (hex.size() % 2 != 0) return false;
    out.clear();
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int hi = hex_value(hex[i]), lo = hex_value(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<unsigned char>(hi * 16 + lo));
    }
    return true;
}

std::vector<unsigned char> pbkdf2(std::string_view password, const std::vector<unsigned char>& salt, int iterations,
                                  std::size_t len) {
    std::vector<unsigned char> out(len);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(), static_cast<int>(len),
                          out.data()) != 1)
        throw std::runtime_error("PBKDF2 key derivation failed");
    return out;
}

// CRYPTO_memcmp takes a time that does not depend on where the bytes differ; an ordinary
// comparison could reveal how much of a hash matched.
bool equal_ct(const void* a, const void* b, std::size_t n) { return CRYPTO_memcmp(a, b, n) == 0; }

// The two stored forms cannot be confused, because '$' is not a hexadecimal digit.
bool is_legacy_digest(std::string_view s) {
    if (s.size() != 64) return false;
    for (char c : s)
        if (hex_value(c) < 0) return false;
    return true;
}

}  // namespace

std::string password_prefix() { return env_or("ORVANTA_PASSWORD_PREFIX", kDefaultPasswordPrefix); }

std::string initial_admin_password() { return env_or("ORVANTA_INITIAL_ADMIN_PASSWORD", kDefaultInitialAdminPassword); }

std::vector<unsigned char> random_bytes(std::size_t n) {
    std::vector<unsigned char> out(n);
    if (n > 0 && RAND_bytes(out.data(), static_cast<int>(n)) != 1)
        throw std::runtime_error("The system random source failed");
    return out;
}

std::string random_hex(std::size_t n_bytes) {
    auto bytes = random_bytes(n_bytes);
    return to_hex(bytes.data(), bytes.size(), false);
}

// Has the field lengths of a real stored form, 32 salt digits and 64 hash digits, so
// verify_password gets through its parsing and runs the full derivation.
std::string decoy_stored_form() {
    return std::string(kScheme) + '$' + std::to_string(kPbkdf2Iterations) + '$' + std::string(2 * kSaltBytes, '0') +
           '$' + std::string(2 * kHashBytes, '0');
}

std::string hash_password(std::string_view password) { return hash_password(password, kPbkdf2Iterations); }

std::string hash_password(std::string_view password, int iterations) {
    // A new salt on each call means that hashing the same password twice gives different texts;
    // compare through verify_password, not by string equality.
    auto salt = random_bytes(kSaltBytes);
    auto hash = pbkdf2(password, salt, iterations, kHashBytes);
    std::string out(kScheme);
    out += '$';
    out += std::to_string(iterations);
    out += '$';
    out += to_hex(salt.data(), salt.size(), false);
    out += '$';
    out += to_hex(hash.data(), hash.size(), false);
    return out;
}

std::string legacy_digest(std::string_view password) {
    // The prefix is part of the digest, so older digests verify only under the prefix they were
    // made with.
    std::string input = password_prefix();
    input.append(password);
    unsigned char md[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(input.data()), input.size(), md);
    return to_hex(md, sizeof md, true);
}

PasswordCheck verify_password(std::string_view password, std::string_view stored) {
    if (is_legacy_digest(stored)) {
        // The legacy form is written in upper case; compare it as stored.
        std::string digest = legacy_digest(password);
        // The second field is true for each legacy form, matched or not, so read it only together
        // with `ok`.
        return {equal_ct(digest.data(), stored.data(), digest.size()), true};
    }
    // scheme$iterations$salt$hash
    std::string_view rest = stored;
    // Cuts off the text before the next '$' and fails when there is none, so a form with too few
    // fields is refused.
    auto take = [&rest](std::string_view& part) {
        auto pos = rest.find('$');
        if (pos == std::string_view::npos) return false;
        part = rest.substr(0, pos);
        rest.remove_prefix(pos + 1);
        return true;
    };
    std::string_view scheme, iter_text, salt_hex;
    if (!take(scheme) || scheme != kScheme || !take(iter_text) || !take(salt_hex)) return {};
    std::string_view hash_hex = rest;
    long iterations = 0;
    auto [ptr, ec] = std::from_chars(iter_text.data(), iter_text.data() + iter_text.size(), iterations);
    // The number must fill its whole field: "600000x" stops early and is refused. The upper limit
    // keeps a damaged count from occupying the processor for long and makes the later cast to int
    // lossless.
    if (ec != std::errc() || ptr != iter_text.data() + iter_text.size() || iterations < 1 ||
        iterations > kMaxIterations)
        return {};
    std::vector<unsigned char> salt, expected;
    if (!from_hex(salt_hex, salt) || salt.empty() || !from_hex(hash_hex, expected) || expected.empty() ||
        expected.size() > 64)
        return {};
    // Derives as many bytes as the stored hash holds, so both buffers in the comparison have equal
    // length.
    auto actual = pbkdf2(password, salt, static_cast<int>(iterations), expected.size());
    return {equal_ct(actual.data(), expected.data(), expected.size()), false};
}

}  // namespace orvanta::security
