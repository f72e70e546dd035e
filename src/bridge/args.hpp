#pragma once
// Reads a command's arguments by camelCase key, in the order the handler asks.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/decode.hpp"
#include "bridge/payload.hpp"
#include "util/errors.hpp"

namespace orvanta {

// "invalid args `{key}` for command `{cmd}`: {detail}"
struct ArgumentError : CommandError {
    using CommandError::CommandError;
};

class ArgReader {
public:
    ArgReader(std::string_view command, const Payload& payload) : command_(command), payload_(payload) {}

    std::string text(std::string_view key) const;
    std::optional<std::string> opt_text(std::string_view key) const;
    std::int64_t integer(std::string_view key) const;
    std::optional<std::int64_t> opt_integer(std::string_view key) const;
    double number(std::string_view key) const;
    std::optional<double> opt_number(std::string_view key) const;
    bool boolean(std::string_view key) const;
    std::optional<bool> opt_boolean(std::string_view key) const;
    std::uint16_t port(std::string_view key) const;
    std::map<std::string, std::string> string_map(std::string_view key) const;

    // Required structured argument: `decode` turns the JSON value into the record
    // and throws decode::DecodeError with its detail on failure.
    template <class F>
    auto record(std::string_view key, F decode) const -> decltype(decode(std::declval<const nlohmann::json&>())) {
        const nlohmann::json& v = require(key);
        try {
            return decode(v);
        } catch (const decode::DecodeError& e) {
            fail(key, e.what());
        }
    }

    std::string_view command() const { return command_; }

    [[noreturn]] void fail(std::string_view key, std::string_view detail) const;
    // The member for `key`, or nullptr when absent (optional arguments).
    const nlohmann::json* find(std::string_view key) const;
    // The member for `key`; fails with the missing-key or bytes-payload detail.
    const nlohmann::json& require(std::string_view key) const;

private:
    template <class T, class Conv>
    T convert(std::string_view key, const nlohmann::json& v, Conv conv) const {
        try {
            return conv(v);
        } catch (const decode::DecodeError& e) {
            fail(key, e.what());
        }
    }

    std::string command_;
    const Payload& payload_;
};

}  // namespace orvanta
