#pragma once
#include <nlohmann/json.hpp>
#include <string_view>

namespace orvanta {

// The argument payload of a call: normally a parsed JSON value; a raw byte
// payload carries no members at all.
struct Payload {
    bool bytes = false;
    nlohmann::json value = nlohmann::json::object();

    static Payload from_json(nlohmann::json v) { return Payload{false, std::move(v)}; }
    static Payload raw_bytes() { return Payload{true, nullptr}; }
    // Parses JSON text (empty text means an empty object); throws nlohmann::json::exception
    // (parse_error, or out_of_range for a number beyond the double range).
    static Payload parse(std::string_view text);
};

}  // namespace orvanta
