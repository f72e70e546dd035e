#pragma once
#include <stdexcept>
#include <string>

namespace orvanta {

// A command body fails by throwing this; the text reaches the page unchanged.
struct CommandError : std::runtime_error {
    explicit CommandError(const std::string& text) : std::runtime_error(text) {}
};

}  // namespace orvanta
