/*
 * Tests how passwords are stored and checked. New values carry scheme, iteration count, salt and
 * hash in one string, so verify_password needs nothing else to check them. Older values are bare
 * unsalted digests that depend on a prefix from the environment; they still verify, but ask for an
 * upgrade.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "security/password.hpp"
#include "support/scoped_env.hpp"

namespace orvanta::security {
namespace {

TEST(Password, StoredFormIsSaltedAndSelfDescribing) {
    const std::string a = hash_password("tuskel47", 1000);
    const std::string b = hash_password("tuskel47", 1000);
    EXPECT_TRUE(std::regex_match(a, std::regex(R"(pbkdf2_sha256\$1000\$[0-9a-f]{32}\$[0-9a-f]{64})"))) << a;
    EXPECT_NE(a, b);  // fresh salt each time
    EXPECT_TRUE(verify_password("tuskel47", a).ok);
    // Even a count of 1000, far below the default, does not ask for an upgrade.
    EXPECT_FALSE(verify_password("tuskel47", a).needs_upgrade);
    EXPECT_FALSE(verify_password("tuskel47 ", a).ok);
    EXPECT_FALSE(verify_password("", a).ok);
    // Without a count argument, 600000 iterations are used.
    EXPECT_TRUE(std::regex_match(hash_password("x"), std::regex(R"(pbkdf2_sha256\$600000\$.*)")));
}

TEST(Password, KnownPbkdf2Vector) {
    // RFC 7914 section 11: PBKDF2-HMAC-SHA256("passwd", "salt", 1, 64).
    const std::string stored =
        "pbkdf2_sha256$1$73616c74$"
        "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
        "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783";
    // The stored hash is 64 bytes, twice what hash_password writes, so the length to derive has to
    // follow the stored value.
    EXPECT_TRUE(verify_password("passwd", stored).ok);
    EXPECT_FALSE(verify_password("passwe", stored).ok);
}

TEST(Password, LegacyDigestUsesTheInstallationPrefix) {
    // The optional lets one variable take several settings in turn: each reset restores the outer
    // value before the next is made.
    std::optional<testing::ScopedEnv> prefix;
    prefix.emplace("ORVANTA_PASSWORD_PREFIX", std::nullopt);
    EXPECT_EQ(password_prefix(), "QWVN_PLK_RZMB_8315:");
    const std::string d = legacy_digest("tuskel47");
    EXPECT_TRUE(std::regex_match(d, std::regex("[0-9A-F]{64}"))) << d;
    EXPECT_EQ(legacy_digest("tuskel47"), d);  // no salt
    auto check = verify_password("tuskel47", d);
    EXPECT_TRUE(check.ok);
    // The match succeeds, yet the caller is told to store the password again in the newer form.
    EXPECT_TRUE(check.needs_upgrade);
    EXPECT_FALSE(verify_password("tuskel48", d).ok);

    prefix.reset();
    prefix.emplace("ORVANTA_PASSWORD_PREFIX", "ZZZZ_ZZZ_ZZZZ_0000:");
    EXPECT_NE(legacy_digest("tuskel47"), d);
    // Changing the prefix makes existing old-style digests unusable, even with the right password.
    EXPECT_FALSE(verify_password("tuskel47", d).ok);
    prefix.reset();
    prefix.emplace("ORVANTA_PASSWORD_PREFIX", "");  // empty means the default
    EXPECT_EQ(legacy_digest("tuskel47"), d);
}

TEST(Password, DamagedStoredValuesNeverMatch) {
    const std::string good = hash_password("pw", 10);
    // Each value must give a plain mismatch. They cover missing parts, a zero, negative or huge
    // count, digits that are not hex, an unknown scheme and wrong lengths.
    for (const std::string& bad :
         {std::string(), std::string("pw"), std::string("pbkdf2_sha256$10$$"), std::string("pbkdf2_sha256$0$00$00"),
          std::string("pbkdf2_sha256$-1$00$00"), std::string("pbkdf2_sha256$99999999999$00$00"),
          std::string("pbkdf2_sha256$10$zz$00"), std::string("md5$10$00$00"), good.substr(0, good.size() - 1),
          std::string(63, 'A'), std::string(64, 'G')})
        EXPECT_FALSE(verify_password("pw", bad).ok) << bad;
}

TEST(Password, InitialAdminPasswordSetting) {
    {
        testing::ScopedEnv unset("ORVANTA_INITIAL_ADMIN_PASSWORD", std::nullopt);
        EXPECT_EQ(initial_admin_password(), "tuskel47");
    }
    testing::ScopedEnv set("ORVANTA_INITIAL_ADMIN_PASSWORD", "other");
    EXPECT_EQ(initial_admin_password(), "other");
}

TEST(Password, RandomHexIsFreshEachTime) {
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        auto h = random_hex(16);
        // Two hex digits for each of the 16 bytes.
        EXPECT_EQ(h.size(), 32u);
        seen.insert(h);
    }
    // The set drops repeats, so 20 entries mean 20 different values.
    EXPECT_EQ(seen.size(), 20u);
}

}  // namespace
}  // namespace orvanta::security
