#include "bridge/payload.hpp"

namespace orvanta {

Payload Payload::parse(std::string_view text) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return from_json(nlohmann::json::object());
    return from_json(nlohmann::json::parse(text));
}

}  // namespace orvanta
