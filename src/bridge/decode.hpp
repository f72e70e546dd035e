#pragma once
// Conversions of JSON values into argument and record field types, with the
// exact failure details the pages see.
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvanta::decode {

// Carries a failure detail such as "invalid type: null, expected a string".
struct DecodeError : std::runtime_error {
    explicit DecodeError(const std::string& detail) : std::runtime_error(detail) {}
};

using Json = nlohmann::json;

// "null", "boolean `true`", "integer `1`", "floating point `5.0`", "string \"ab\"", "sequence", "map".
std::string describe(const Json& v);

[[noreturn]] void invalid_type(const Json& v, std::string_view expected);
[[noreturn]] void invalid_value(const std::string& found, std::string_view expected);

std::string as_string(const Json& v);
std::int64_t as_i64(const Json& v);
double as_f64(const Json& v);
bool as_bool(const Json& v);
std::uint16_t as_u16(const Json& v);
std::vector<std::string> as_string_list(const Json& v);
std::map<std::string, std::string> as_string_map(const Json& v);

std::optional<std::int64_t> as_opt_i64(const Json& v);
std::optional<double> as_opt_f64(const Json& v);

}  // namespace orvanta::decode
