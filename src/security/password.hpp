#pragma once
// Password storage: salted PBKDF2-HMAC-SHA256 in a self-describing form,
// "pbkdf2_sha256$<iterations>$<salt hex>$<hash hex>". Older databases hold a
// 64-hex SHA-256 digest of an installation prefix plus the password; such a
// digest still verifies and is replaced at the next good login.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta::security {

#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
// The fuzz build only: a derivation cheap enough for millions of calls.
inline constexpr int kPbkdf2Iterations = 2;
#else
inline constexpr int kPbkdf2Iterations = 600000;
#endif
inline constexpr const char* kDefaultPasswordPrefix = "QWVN_PLK_RZMB_8315:";
inline constexpr const char* kDefaultInitialAdminPassword = "tuskel47";

// Installation settings, read from the environment on every call:
// ORVANTA_PASSWORD_PREFIX and ORVANTA_INITIAL_ADMIN_PASSWORD (unset or empty
// gives the default).
std::string password_prefix();
std::string initial_admin_password();

// Fresh stored form of `password` with a new random salt.
std::string hash_password(std::string_view password);
// Same, with an explicit iteration count (benchmarks and tests).
std::string hash_password(std::string_view password, int iterations);

// The older stored form: upper-case hex SHA-256 of prefix + password.
std::string legacy_digest(std::string_view password);

struct PasswordCheck {
    bool ok = false;
    bool needs_upgrade = false;  // matched a legacy digest
};
// Checks `password` against a stored form (either kind); an unrecognised or
// damaged stored value never matches.
PasswordCheck verify_password(std::string_view password, std::string_view stored);

// A stored form that matches no real account, derived with the current
// iteration count: checked against when a name is unknown, so that refusal
// costs what a wrong password costs.
std::string decoy_stored_form();

// Bytes from the OS random source; throws std::runtime_error when it fails.
std::vector<unsigned char> random_bytes(std::size_t n);
std::string random_hex(std::size_t n_bytes);

}  // namespace orvanta::security
