#pragma once
#include <optional>
#include <string>

namespace orvanta::db {

// Creates the tables, adds missing columns and seeds the first rows.
// Returns the failure text, or nullopt on success.
std::optional<std::string> init_database();

}  // namespace orvanta::db
