/*
 * Fixes the text that is digested for a vault entry, the SHA-256 digest of it, and the number
 * formatting the text relies on. The message is a prefix, five fields separated by colons, and a
 * suffix; prefix and suffix can be replaced through two environment variables. Those variables
 * belong to the whole process, so the tests that depend on them set or clear them through EnvVar,
 * which puts the old state back at scope end.
 */
#include "security/integrity_digest.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using orvanta::security::format_fixed;
using orvanta::security::vault_digest_message;
using orvanta::security::vault_integrity_hash;

namespace {

// Sets or clears an environment variable for one scope.
class EnvVar {
public:
    // The old value is copied before the change, because setenv and unsetenv may invalidate the
    // pointer that getenv returned. A null value clears the variable.
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    // Nested objects for the same name unwind in reverse order, so each one restores what it
    // found.
    ~EnvVar() {
        if (had_) ::setenv(name_, old_.c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    // Not copied: the name must outlive the object, as the string literals used here do.
    const char* name_;
    std::string old_;
    // Tells a variable that was unset from one that was set to an empty value.
    bool had_ = false;
};

}  // namespace

// Expected digests were computed outside this code base, e.g.
//   printf '%s' 'ORVANTA_AML_VAULT_1:::0.00:::INTEGRITY_END' | sha256sum
// with the message text shown beside each vector.
TEST(IntegrityDigest, FixedVectors) {
    // Clears both, so that the built-in prefix and suffix apply whatever environment the tests run
    // in.
    EnvVar p("ORVANTA_DIGEST_PREFIX", nullptr), s("ORVANTA_DIGEST_SUFFIX", nullptr);
    // The second vector shows that empty fields keep their colons and that a zero amount is still
    // written as 0.00.
    struct Vector {
        const char* ref;
        const char* party;
        double amount;
        const char* time;
        const char* op;
        const char* message;
        const char* digest;
    } vectors[] = {
        {"SOB-260101003000", "City Pharmacy", 550000, "2026-03-01T10:15:00+05:00", "ADMIN",
         "ORVANTA_AML_VAULT_1:SOB-260101003000:City Pharmacy:550000.00:2026-03-01T10:15:00+05:00:ADMIN:INTEGRITY_END",
         "694A28059BDCB53385F708F7A83D5694A362EAF8B242B29B98225A4E148EAA47"},
        {"", "", 0, "", "", "ORVANTA_AML_VAULT_1:::0.00:::INTEGRITY_END",
         "FB4127C38189B727C42D3C2E391ECA25D0019D4D2EBB18E4DCFBF0C486F6366F"},
        {"CRV-1", "Al-Shifa: Main", -12, "2026-12-14T15:35:10.123+00:00", "ADMIN",
         "ORVANTA_AML_VAULT_1:CRV-1:Al-Shifa: Main:-12.00:2026-12-14T15:35:10.123+00:00:ADMIN:INTEGRITY_END",
         "DF7339A12719810359C24E951E446EB13F07BB2A3DA926D1AFB787E4171FD03A"},
    };
    for (const auto& v : vectors) {
        SCOPED_TRACE(v.message);
        // Checked before the digest, so that a failure shows whether the text or the hashing is
        // wrong.
        EXPECT_EQ(vault_digest_message(v.ref, v.party, v.amount, v.time, v.op), v.message);
        EXPECT_EQ(vault_integrity_hash(v.ref, v.party, v.amount, v.time, v.op), v.digest);
    }
    // Colons are not escaped: moving one between fields keeps the message.
    EXPECT_EQ(vault_integrity_hash("A:B", "C", 1, "t", "o"), vault_integrity_hash("A", "B:C", 1, "t", "o"));
    // The last field is case-sensitive.
    EXPECT_NE(vault_integrity_hash("A", "B", 1, "t", "o"), vault_integrity_hash("A", "B", 1, "t", "O"));
}

TEST(IntegrityDigest, InstallationFrameFromEnvironment) {
    // printf '%s' 'ABCDEFGHIJKLMNOPQRS:R-9:Party:1000.12:T:op:ZYXWVUTSRQPON' | sha256sum
    EnvVar p("ORVANTA_DIGEST_PREFIX", "ABCDEFGHIJKLMNOPQRS:"), s("ORVANTA_DIGEST_SUFFIX", "ZYXWVUTSRQPON");
    // The amount is rounded before hashing: 1000.125 is an exact tie and enters the message as
    // 1000.12.
    EXPECT_EQ(vault_integrity_hash("R-9", "Party", 1000.125, "T", "op"),
              "7DBFAD6DF1B82CB9A4552A80C3156C778E8498735C1EF5676BC5C32F96E5F65F");
    {
        // Wrong lengths (or a prefix without its closing colon) leave the defaults.
        EnvVar bad_p("ORVANTA_DIGEST_PREFIX", "SHORT:"), bad_s("ORVANTA_DIGEST_SUFFIX", "ABCDEFGHIJKLMN");
        // The valid lengths are 20 for the prefix and 13 for the suffix; these have 6 and 14. The
        // outer settings return when the block ends.
        EXPECT_EQ(vault_digest_message("", "", 0, "", ""), "ORVANTA_AML_VAULT_1:::0.00:::INTEGRITY_END");
    }
    // Has the right length of 20 but ends in T, not in a colon.
    EnvVar no_colon("ORVANTA_DIGEST_PREFIX", "ABCDEFGHIJKLMNOPQRST");
    // Compares just the first 20 characters, because the custom suffix set above is still in
    // force.
    EXPECT_EQ(vault_digest_message("", "", 0, "", "").substr(0, 20), "ORVANTA_AML_VAULT_1:");
}

TEST(IntegrityDigest, FixedPointText) {
    // 1000.125, 1000.375 and 0.25 are exact in binary, so they are real ties and go to the even
    // digit: .12, .38 and .2. Large values are written out in full, without an exponent.
    struct {
        double v;
        int digits;
        const char* text;
    } cases[] = {
        {0, 2, "0.00"},
        {100000, 2, "100000.00"},
        {-12, 2, "-12.00"},
        {1234.5, 2, "1234.50"},
        {1000.125, 2, "1000.12"},
        {1000.375, 2, "1000.38"},
        {0.005, 2, "0.01"},  // 0.005 is slightly above a tie
        {1e21, 2, "1000000000000000000000.00"},
        {95, 1, "95.0"},
        {0.25, 1, "0.2"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_fixed(c.v, c.digits), c.text) << c.v;
}
