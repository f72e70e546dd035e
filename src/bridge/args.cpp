/*
 * Turns members of a command's JSON payload into typed values, or throws an ArgumentError naming
 * the key and the command. Lookups go through find, which require tightens by refusing an absent
 * key; convert then runs the decoder and rewrites its DecodeError through fail. Nothing is cached
 * or consumed, so keys may be read in any order, but that order decides which of several bad
 * arguments is reported.
 */
#include "bridge/args.hpp"

namespace orvanta {

void ArgReader::fail(std::string_view key, std::string_view detail) const {
    throw ArgumentError("invalid args `" + std::string(key) + "` for command `" + command_ +
                        "`: " + std::string(detail));
}

// A bytes payload fails even for optional keys, while a payload that is not an object just reads
// as having no members. The pointer refers into the payload, so it must not outlive it.
const nlohmann::json* ArgReader::find(std::string_view key) const {
    if (payload_.bytes)
        fail(key, "command " + command_ + " expected a value for key " + std::string(key) +
                      " but the IPC call used a bytes payload");
    if (!payload_.value.is_object()) return nullptr;
    auto it = payload_.value.find(std::string(key));
    if (it == payload_.value.end()) return nullptr;
    return &*it;
}

const nlohmann::json& ArgReader::require(std::string_view key) const {
    const nlohmann::json* v = find(key);
    if (!v) fail(key, "command " + command_ + " missing required key " + std::string(key));
    return *v;
}

// An explicit null counts as present here and goes to the decoder, unlike in the opt_ readers.
std::string ArgReader::text(std::string_view key) const {
    return convert<std::string>(key, require(key), decode::as_string);
}

// Absent and null both give nullopt, but a value of the wrong type still throws rather than
// passing as missing.
std::optional<std::string> ArgReader::opt_text(std::string_view key) const {
    const auto* v = find(key);
    if (!v || v->is_null()) return std::nullopt;
    return convert<std::string>(key, *v, decode::as_string);
}

std::int64_t ArgReader::integer(std::string_view key) const {
    return convert<std::int64_t>(key, require(key), decode::as_i64);
}

std::optional<std::int64_t> ArgReader::opt_integer(std::string_view key) const {
    const auto* v = find(key);
    if (!v || v->is_null()) return std::nullopt;
    return convert<std::int64_t>(key, *v, decode::as_i64);
}

double ArgReader::number(std::string_view key) const { return convert<double>(key, require(key), decode::as_f64); }

std::optional<double> ArgReader::opt_number(std::string_view key) const {
    const auto* v = find(key);
    if (!v || v->is_null()) return std::nullopt;
    return convert<double>(key, *v, decode::as_f64);
}

bool ArgReader::boolean(std::string_view key) const { return convert<bool>(key, require(key), decode::as_bool); }

std::optional<bool> ArgReader::opt_boolean(std::string_view key) const {
    const auto* v = find(key);
    if (!v || v->is_null()) return std::nullopt;
    return convert<bool>(key, *v, decode::as_bool);
}

std::uint16_t ArgReader::port(std::string_view key) const {
    return convert<std::uint16_t>(key, require(key), decode::as_u16);
}

std::map<std::string, std::string> ArgReader::string_map(std::string_view key) const {
    return convert<std::map<std::string, std::string>>(key, require(key), decode::as_string_map);
}

}  // namespace orvanta
