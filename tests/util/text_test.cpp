#include <gtest/gtest.h>

#include <clocale>

#include "util/text.hpp"

namespace orvanta::text {
namespace {

TEST(Text, TrimRemovesUnicodeWhiteSpaceAtBothEndsOnly) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"  abc  ", "abc"},
        {"\t\r\n abc\n", "abc"},
        {"\u00a0\u2003abc\u3000\u2029", "abc"},  // NBSP, EM SPACE, IDEOGRAPHIC SPACE, PARAGRAPH SEPARATOR
        {"a b\u00a0c", "a b\u00a0c"},
        {"\u200babc\u200b", "\u200babc\u200b"},  // ZERO WIDTH SPACE is not White_Space
        {"   ", ""},
        {"", ""},
        {"\x85x\x85", "\x85x\x85"},  // invalid UTF-8 stays as it is
        {"\u0085x\u0085", "x"},      // NEL is White_Space
    };
    for (const auto& c : cases) EXPECT_EQ(trim_ws(c.in), c.out) << c.in;
}

TEST(Text, CaseMappingIsFullUnicodeAndIgnoresTheLocale) {
    std::setlocale(LC_ALL, "tr_TR.UTF-8");  // harmless when absent
    EXPECT_EQ(to_upper("straße ab-1"), "STRASSE AB-1");
    EXPECT_EQ(to_upper("istanbul"), "ISTANBUL");
    EXPECT_EQ(to_lower("ÉMILE ISTANBUL"), "émile istanbul");
    EXPECT_EQ(to_lower("ΣΟΦΙΑ"), "σοφια");
    EXPECT_EQ(to_upper("کراچی"), "کراچی");
    EXPECT_EQ(to_upper(""), "");
    EXPECT_EQ(to_upper("ab\xff"), "ab\xff");
    std::setlocale(LC_ALL, "C");
}

TEST(Text, ValidUtf8FindsABadByteWhereverItStands) {
    // Long plain runs are checked eight bytes at a time: a bad byte must be
    // caught at every position of a run, before and after it.
    const std::string bad[] = {"\x80", "\xC3\x28", "\xE2\x82", "\xF0\x9F\x98", "\xC0\xAF", "\xED\xA0\x80"};
    for (const auto& b : bad) {
        for (std::size_t at = 0; at <= 17; ++at) {
            const std::string s = std::string(at, 'a') + b + std::string(17 - at, 'z');
            EXPECT_FALSE(valid_utf8(s)) << "bad bytes after " << at << " plain bytes";
        }
    }
    for (std::size_t at = 0; at <= 17; ++at)
        EXPECT_TRUE(valid_utf8(std::string(at, 'a') + "\xD8\xA7\xF0\x9F\x98\x80" + std::string(17 - at, 'z')));
    EXPECT_TRUE(valid_utf8(""));
    EXPECT_TRUE(valid_utf8(std::string(64, '\x7f')));
}

}  // namespace
}  // namespace orvanta::text
