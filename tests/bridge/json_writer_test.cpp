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
    w.field("id", std::int64_t{1}).field("contact", std::optional<std::string>{}).field("ok", true);
    w.end();
    EXPECT_EQ(out, "{\"id\":1,\"contact\":null,\"ok\":true}");
}

TEST(JsonWriter, MapKeysFromDataAreEscapedAndListsStreamed) {
    std::map<std::string, std::string> m{{"a\"b", "x\ny"}, {"theme", "dark"}};
    EXPECT_EQ(to_json(m), "{\"a\\\"b\":\"x\\ny\",\"theme\":\"dark\"}");
    EXPECT_EQ(to_json(std::map<std::string, std::string>{}), "{}");
    std::string out;
    orvanta::json::ObjectWriter empty(out);
    empty.end();
    EXPECT_EQ(out, "{}");

    out.clear();
    orvanta::json::ListWriter list(out);
    list.item(std::int64_t{1});
    list.item(std::string("two"));
    list.end();
    EXPECT_EQ(out, "[1,\"two\"]");
    out.clear();
    orvanta::json::ListWriter none(out);
    none.end();
    EXPECT_EQ(out, "[]");
}
