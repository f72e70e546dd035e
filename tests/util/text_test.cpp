#include <gtest/gtest.h>

#include <clocale>

#include "util/errors.hpp"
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
        // ZERO WIDTH SPACE, WORD JOINER and BYTE ORDER MARK are invisible: trimmed
        // at the ends, with white space between them, and kept inside.
        {"\u200babc\u200b", "abc"},
        {"\u2060abc", "abc"},
        {"abc\ufeff", "abc"},
        {"\ufeff \u200b\u00a0Care Plus\u2060 \u200b", "Care Plus"},
        {"a\u200bb\u2060c\ufeffd", "a\u200bb\u2060c\ufeffd"},
        {"\u200b\u2060\ufeff", ""},
        // ZERO WIDTH NON-JOINER and JOINER are written inside Urdu words: kept
        // everywhere.
        {"\u200cabc\u200d", "\u200cabc\u200d"},
        {"\u0645\u06cc\u200c\u06a9\u200b", "\u0645\u06cc\u200c\u06a9"},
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

TEST(Text, FieldCharactersByKind) {
    struct Case {
        std::string text;
        bool name, long_text;
    };
    const Case cases[] = {
        {"City Pharmacy", true, true},   {"", true, true},          {std::string("a\0b", 3), false, false},
        {"a\tb", false, true},           {"a\nb\r\n", false, true}, {"a\x0b", false, false},  // vertical tab
        {"a\x7f", false, false},                                                              // DEL
        {"a\u0085b", false, false},                                                           // NEL is a C1 control
        {"a\u009bb", false, false},                                                           // CSI
        {"\u202Aa", false, false},                                                            // LRE .. RLO
        {"a\u202E", false, false},                                                            // RLO
        {"\u2066a\u2069", false, false},                                                      // LRI .. PDI
        {"\u2067\u2068", false, false},                                                       // RLI, FSI
        {"a\u200Cb\u200Fc", true, true},                                                      // ZWNJ and RLM are text
        {"\u202Fa\u2060", true, true},  // narrow NBSP, word joiner
        {"\xC3", false, false},         // not UTF-8
    };
    for (const Case& c : cases) {
        EXPECT_EQ(field_chars_ok(c.text, Field::Name), c.name) << c.text;
        EXPECT_EQ(field_chars_ok(c.text, Field::Code), c.name) << c.text;
        EXPECT_EQ(field_chars_ok(c.text, Field::Long), c.long_text) << c.text;
    }
    EXPECT_NO_THROW(require_field(std::string(200, 'n'), Field::Name, "INVALID_NAME", "Name"));
    EXPECT_THROW(require_field(std::string(201, 'n'), Field::Name, "INVALID_NAME", "Name"), CommandError);
    EXPECT_THROW(require_field(std::string(65, 'c'), Field::Code, "INVALID_CODE", "Code"), CommandError);
    EXPECT_THROW(require_field(std::string(2001, 'l'), Field::Long, "INVALID_TEXT", "Text"), CommandError);
    EXPECT_NO_THROW(require_field(std::string(33, 'u'), Field::Code, "INVALID_USERNAME", "Username", 33));
    EXPECT_NO_THROW(require_optional_field(std::nullopt, Field::Code, "INVALID_CODE", "Code"));
}

TEST(Text, WholeCharactersDropsWhatIsLeftOfACutCharacter) {
    EXPECT_EQ(whole_characters("last read: '\xF0\x9F\x98'"), "last read: ''");
    EXPECT_EQ(whole_characters("\xD8\xB1\xC3"), "\xD8\xB1");
    EXPECT_EQ(whole_characters("ok \u20ac"), "ok \u20ac");
}

TEST(Text, PlainIntegerIsDigitsWrittenAsANumberIsWritten) {
    const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
        {"0", 0},
        {"4", 4},
        {"9223372036854775807", 9223372036854775807},
        {"9223372036854775808", std::nullopt},
        {"02", std::nullopt},
        {"00", std::nullopt},
        {"4.0", std::nullopt},
        {" 4", std::nullopt},
        {"4 ", std::nullopt},
        {"+4", std::nullopt},
        {"-4", std::nullopt},
        {"4e0", std::nullopt},
        {"", std::nullopt},
        {"\xd9\xa4", std::nullopt},  // Arabic-Indic four
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(plain_integer(text), want) << text;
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
