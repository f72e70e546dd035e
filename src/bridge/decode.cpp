/*
 * Turns parsed JSON values into plain C++ types, or throws a DecodeError whose text tells what was
 * found and what was expected. Two kinds of failure are kept apart: a value of the wrong kind goes
 * through invalid_type, an integer outside the target range through invalid_value. Both texts take
 * their first half from describe, so its wording is part of every refusal. The list, map and
 * optional forms build on the scalar ones and let their exceptions pass.
 */
#include "bridge/decode.hpp"

#include <limits>

#include "bridge/json_writer.hpp"

namespace orvanta::decode {

namespace {
// Escapes quotes, backslashes and a few control characters so that a string stays readable inside
// a one-line failure text: a"b becomes "a\"b". Other bytes pass through unchanged, so the result
// is meant for messages and not as JSON.
std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\0': out += "\\0"; break;
            default: out += c;
        }
    }
    out += '"';
    return out;
}
}  // namespace

std::string describe(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
        // The JSON library parses a non-negative integer as unsigned and a negative one as signed.
        // Reading each through its own type prints 18446744073709551615 correctly, where a signed
        // read would show -1.
        case Json::value_t::number_unsigned: return "integer `" + std::to_string(v.get<std::uint64_t>()) + "`";
        case Json::value_t::number_integer: return "integer `" + std::to_string(v.get<std::int64_t>()) + "`";
        case Json::value_t::number_float: return "floating point `" + json::float_text(v.get<double>()) + "`";
        case Json::value_t::string: return "string " + quoted(v.get_ref<const std::string&>());
        case Json::value_t::array: return "sequence";
        case Json::value_t::object: return "map";
        default: return "bytes";
    }
}

void invalid_type(const Json& v, std::string_view expected) {
    throw DecodeError("invalid type: " + describe(v) + ", expected " + std::string(expected));
}

void invalid_value(const std::string& found, std::string_view expected) {
    throw DecodeError("invalid value: " + found + ", expected " + std::string(expected));
}

std::string as_string(const Json& v) {
    if (!v.is_string()) invalid_type(v, "a string");
    return v.get<std::string>();
}

std::int64_t as_i64(const Json& v) {
    // is_number_integer is also true for unsigned values, so they are excluded here and get the
    // range check below.
    if (v.is_number_integer() && !v.is_number_unsigned()) return v.get<std::int64_t>();
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        // Compared while still unsigned: 9223372036854775808 is refused here, whereas after the
        // cast it would have turned negative.
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) invalid_value(describe(v), "i64");
        return static_cast<std::int64_t>(u);
    }
    invalid_type(v, "i64");
}

double as_f64(const Json& v) {
    if (v.is_number_unsigned()) return static_cast<double>(v.get<std::uint64_t>());
    if (v.is_number_integer()) return static_cast<double>(v.get<std::int64_t>());
    if (v.is_number_float()) return v.get<double>();
    invalid_type(v, "f64");
}

bool as_bool(const Json& v) {
    if (!v.is_boolean()) invalid_type(v, "a boolean");
    return v.get<bool>();
}

std::uint16_t as_u16(const Json& v) {
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        if (u > 65535) invalid_value(describe(v), "u16");
        return static_cast<std::uint16_t>(u);
    }
    if (v.is_number_integer()) invalid_value(describe(v), "u16");  // negative
    invalid_type(v, "u16");
}

std::vector<std::string> as_string_list(const Json& v) {
    if (!v.is_array()) invalid_type(v, "a sequence");
    std::vector<std::string> out;
    out.reserve(v.size());
    for (const auto& e : v) out.push_back(as_string(e));
    return out;
}

std::map<std::string, std::string> as_string_map(const Json& v) {
    if (!v.is_object()) invalid_type(v, "a map");
    std::map<std::string, std::string> out;
    for (const auto& [k, e] : v.items()) out.emplace(k, as_string(e));
    return out;
}

// Null alone means "no value"; a wrong type still throws, as in as_i64.
std::optional<std::int64_t> as_opt_i64(const Json& v) {
    if (v.is_null()) return std::nullopt;
    return as_i64(v);
}

std::optional<double> as_opt_f64(const Json& v) {
    if (v.is_null()) return std::nullopt;
    return as_f64(v);
}

}  // namespace orvanta::decode
