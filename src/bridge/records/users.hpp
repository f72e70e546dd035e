/*
 * Writes operator accounts and audit rows as JSON objects into the caller's string, one
 * ObjectWriter per record.
 */
#pragma once
// JSON forms of operator accounts and audit-log rows.
#include <string>

#include "bridge/json_writer.hpp"
#include "commands/audit/records.hpp"
#include "commands/users/records.hpp"

namespace orvanta {

// Only these four members leave; anything added to User stays out until named here.
inline void write_json(std::string& out, const User& r) {
    json::ObjectWriter w(out);
    w.field("id", r.id);
    w.field("username", r.username);
    w.field("role", r.role);
    w.field("created_at", r.created_at);
    w.end();
}

// old_values and new_values go out as strings, not nested objects.
inline void write_json(std::string& out, const AuditLog& r) {
    json::ObjectWriter w(out);
    w.field("id", r.id);
    w.field("entity_type", r.entity_type);
    w.field("entity_id", r.entity_id);
    w.field("action", r.action);
    w.field("old_values", r.old_values);
    w.field("new_values", r.new_values);
    w.field("modified_by", r.modified_by);
    w.field("modified_at", r.modified_at);
    w.field("notes", r.notes);
    w.end();
}

}  // namespace orvanta
