#pragma once
// The failures every layer throws; the dispatcher turns each into the text
// the page sees.
#include <stdexcept>
#include <string>
#include <string_view>

namespace orvanta {

// A command body fails by throwing this; the text reaches the page unchanged.
struct CommandError : std::runtime_error {
    explicit CommandError(const std::string& text) : std::runtime_error(text) {}
};

namespace db {

// A failed database step; the text is the engine's display text.
struct DbError : std::runtime_error {
    explicit DbError(const std::string& text) : std::runtime_error(text) {}
};

// "{prefix}{display text}": the step-prefixed failure texts.
inline std::string prefixed(std::string_view prefix, const DbError& e) { return std::string(prefix) + e.what(); }

}  // namespace db
}  // namespace orvanta
