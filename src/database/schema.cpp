#include "database/schema.hpp"

#include "bridge/failure.hpp"
#include "database/connection.hpp"

namespace orvanta::db {

std::optional<std::string> init_database() {
    try {
        Database db = open_database();
        (void)db;
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

}  // namespace orvanta::db
