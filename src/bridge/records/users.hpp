#pragma once
// Reply records of operator accounts and the audit log.
#include <cstdint>
#include <optional>
#include <string>

#include "bridge/json_writer.hpp"

namespace orvanta {

// One account; the password digest is never part of it.
struct User {
    std::int64_t id = 0;
    std::string username;
    std::string role;
    std::string created_at;

    void write_json(std::string& out) const {
        json::ObjectWriter w(out);
        w.field("id", id).field("username", username).field("role", role).field("created_at", created_at);
        w.end();
    }
};

// One audit-log row.
struct AuditLog {
    std::int64_t id = 0;
    std::string entity_type;
    std::string entity_id;
    std::string action;
    std::optional<std::string> old_values;
    std::optional<std::string> new_values;
    std::string modified_by;
    std::string modified_at;
    std::optional<std::string> notes;

    void write_json(std::string& out) const {
        json::ObjectWriter w(out);
        w.field("id", id)
            .field("entity_type", entity_type)
            .field("entity_id", entity_id)
            .field("action", action)
            .field("old_values", old_values)
            .field("new_values", new_values)
            .field("modified_by", modified_by)
            .field("modified_at", modified_at)
            .field("notes", notes);
        w.end();
    }
};

}  // namespace orvanta
