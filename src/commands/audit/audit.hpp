#pragma once
// The audit log: writers add one row after their own change; the history of
// one record is read back newest first.
#include <optional>
#include <string>
#include <vector>

#include "commands/audit/records.hpp"
#include "database/connection.hpp"

namespace orvanta::audit {

struct Entry {
    std::string entity_type;  // in capitals: USER, CUSTOMER, INVOICE ...
    std::string entity_id;
    std::string action;
    std::optional<std::string> old_values;
    std::optional<std::string> new_values;
    std::string modified_by = "admin";
    std::optional<std::string> notes;
};

// Inserts one row on `db`; throws db::DbError on failure (the sale, which
// must roll back when its audit row fails).
void write(db::Database& db, const Entry& e);

// Inserts one row inside a savepoint and ignores a failure (the savepoint is
// undone): for every writer whose change must stand whether or not its audit
// row could be written. Called inside the writer's transaction, a kill leaves
// both the change and its row or neither.
void write_ignoring_failure(db::Database& db, const Entry& e) noexcept;

// Command bodies.
bool log_audit_entry(const std::string& entity_type, const std::string& entity_id, const std::string& action,
                     const std::optional<std::string>& old_values, const std::optional<std::string>& new_values,
                     const std::optional<std::string>& modified_by, const std::optional<std::string>& notes);

std::vector<AuditLog> get_audit_history(const std::string& entity_type, const std::string& entity_id);

}  // namespace orvanta::audit
