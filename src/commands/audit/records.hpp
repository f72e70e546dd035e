/*
 * Holds one row as the history query fills it and the JSON writer sends it.
 */
#pragma once
// Audit log records.
#include <cstdint>
#include <optional>
#include <string>

namespace orvanta {

// One audit-log row.
struct AuditLog {
    std::int64_t id = 0;
    std::string entity_type;
    std::string entity_id;
    std::string action;
    // An empty optional means no earlier values were given.
    std::optional<std::string> old_values;
    std::optional<std::string> new_values;
    std::string modified_by;
    std::string modified_at;
    std::optional<std::string> notes;
};

}  // namespace orvanta
