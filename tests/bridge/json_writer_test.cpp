/*
 * Pins the exact JSON text produced for single values, lists, maps and objects. to_json returns
 * the text of one value, while ObjectWriter and ListWriter build theirs in a string owned by the
 * caller, piece by piece, and need end() to write the closing bracket. The first tests fix the
 * forms of single values, and the last one uses to_json as the yardstick for fields written
 * through ObjectWriter.
 */
#include "bridge/json_writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using orvanta::json::to_json;

TEST(JsonWriter, FloatForms) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {50000.0, "50000.0"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e16, "1e+16"},
        {1e15, "1000000000000000.0"},
        {0.00001, "0.00001"},
        {0.000001, "1e-6"},
        {-0.0, "-0.0"},
        {0.0, "0.0"},
        {12.5, "12.5"},
        {1234.56, "1234.56"},
        {0.05, "0.05"},
        {1.5e300, "1.5e+300"},
        {1.2345e-7, "1.2345e-7"},
        {-7.25, "-7.25"},
        {100.0, "100.0"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
    };
    for (const auto& c : cases) EXPECT_EQ(to_json(c.value), c.text) << c.text;
}

TEST(JsonWriter, StringEscapes) {
    // The literal is split after \x01 because a hex escape takes in all hex digits that follow,
    // and the f would become part of it. The slash and the two UTF-8 bytes pass through unescaped.
    EXPECT_EQ(to_json(std::string("a\"b\\c\nd\te\x01"
                                  "f/\xD8\xA7")),
              "\"a\\\"b\\\\c\\nd\\te\\u0001f/\xD8\xA7\"");
    EXPECT_EQ(to_json(std::string("\x1b\b\f\r\x7f")), "\"\\u001b\\b\\f\\r\x7f\"");
}

TEST(JsonWriter, IntegersListsAndOptionals) {
    EXPECT_EQ(to_json(std::int64_t{-7}), "-7");
    EXPECT_EQ(to_json(std::vector<std::int64_t>{}), "[]");
    EXPECT_EQ(to_json(std::vector<std::int64_t>{1, 2}), "[1,2]");
    EXPECT_EQ(to_json(std::optional<std::string>{}), "null");
    std::string out;
    orvanta::json::ObjectWriter w(out);
    // field returns the writer, so calls can be chained; an empty optional keeps its key and
    // writes null.
    w.field("id", std::int64_t{1}).field("contact", std::optional<std::string>{}).field("ok", true);
    w.end();
    EXPECT_EQ(out, "{\"id\":1,\"contact\":null,\"ok\":true}");
}

TEST(JsonWriter, MapKeysFromDataAreEscapedAndListsStreamed) {
    // std::map iterates in key order, which fixes the order of the output: a"b comes before theme.
    std::map<std::string, std::string> m{{"a\"b", "x\ny"}, {"theme", "dark"}};
    EXPECT_EQ(to_json(m), "{\"a\\\"b\":\"x\\ny\",\"theme\":\"dark\"}");
    EXPECT_EQ(to_json(std::map<std::string, std::string>{}), "{}");
    std::string out;
    orvanta::json::ObjectWriter empty(out);
    // Closing without any field must still give both braces.
    empty.end();
    EXPECT_EQ(out, "{}");

    out.clear();
    orvanta::json::ListWriter list(out);
    // Items of different types may share one list.
    list.item(std::int64_t{1});
    list.item(std::string("two"));
    list.end();
    EXPECT_EQ(out, "[1,\"two\"]");
    out.clear();
    orvanta::json::ListWriter none(out);
    none.end();
    EXPECT_EQ(out, "[]");
}

// An object's fields are written in one piece each; every value must read
// exactly as it does alone, escapes and number forms included, at every
// position of a text and for texts too long for one piece.
TEST(JsonWriter, FieldsReadAsTheirValuesAlone) {
    using orvanta::json::ObjectWriter;
    std::vector<std::string> texts = {"", "plain", std::string(400, 'x'),
                                      "\xD8\xA7\xD8\xB1\xD8\xAF\xD9\x88 \xF0\x9F\x98\x80"};
    // Offsets 0 to 17 move each character across the 8 and 16 byte marks, so an escape missed at
    // the edge of a block would show. The last three, 0x7f, space and slash, need no escape and
    // guard against escaping too much.
    for (const char* special : {"\"", "\\", "\n", "\x01", "\x1f", "\x7f", " ", "/"})
        for (std::size_t at = 0; at <= 17; ++at) texts.push_back(std::string(at, 'a') + special + std::string(9, 'b'));
    std::string controls;
    // Starts at the zero byte, which has to be written as an escape and must not end the text.
    for (char c = 0; c < 0x20; ++c) controls += c;
    texts.push_back(controls);
    texts.push_back(std::string(300, '"'));  // too long for one piece once escaped
    for (const auto& t : texts) {
        std::string out;
        ObjectWriter w(out);
        // The same text goes in as a string, an optional and a string_view, and all three must
        // come out alike.
        w.field("k", t).field("o", std::optional<std::string>(t)).field("v", std::string_view(t));
        w.end();
        const std::string alone = to_json(t);
        EXPECT_EQ(out, "{\"k\":" + alone + ",\"o\":" + alone + ",\"v\":" + alone + "}") << alone;
    }

    // Includes the largest finite double and the smallest normal one with a minus sign, whose
    // texts are among the longest a double can have.
    const double floats[] = {0.0,
                             -0.0,
                             50000.0,
                             0.1 + 0.2,
                             1e16,
                             1e15,
                             0.00001,
                             0.000001,
                             1.5e300,
                             -1.2345e-7,
                             -2.2250738585072014e-308,
                             1.7976931348623157e308,
                             123456789012345.67,
                             std::numeric_limits<double>::quiet_NaN(),
                             -std::numeric_limits<double>::infinity()};
    for (double f : floats) {
        std::string out;
        ObjectWriter w(out);
        w.field("f", f).field("o", std::optional<double>(f));
        w.end();
        EXPECT_EQ(out, "{\"f\":" + to_json(f) + ",\"o\":" + to_json(f) + "}") << to_json(f);
    }

    std::string out;
    ObjectWriter w(out);
    // The two limits are the longest integers, at 20 and 19 characters. The literal field matters
    // because C++ prefers converting a const char* to bool over building a string_view, so without
    // its own handling "text" could come out as true.
    w.field("min", std::numeric_limits<std::int64_t>::min())
        .field("max", std::numeric_limits<std::int64_t>::max())
        .field("int", -42)
        .field("yes", true)
        .field("no", false)
        .field("none", std::optional<std::int64_t>{})
        .field("some", std::optional<std::int64_t>(7))
        .field("literal", "text")
        .field(std::string(1100, 'k'), std::int64_t{1});  // a key longer than one piece
    w.end();
    EXPECT_EQ(out,
              "{\"min\":-9223372036854775808,\"max\":9223372036854775807,\"int\":-42,\"yes\":true,"
              "\"no\":false,\"none\":null,\"some\":7,\"literal\":\"text\",\"" +
                  std::string(1100, 'k') + "\":1}");
}
