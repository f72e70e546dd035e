#include "commands/audit/audit.hpp"

#include "bridge/failure.hpp"

namespace orvanta::audit {

void write(db::Database& db, const Entry& e) {
    auto st = db.prepare(
        "INSERT INTO audit_logs (entity_type, entity_id, action, old_values, new_values, modified_by, notes) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    st.bind(1, e.entity_type)
        .bind(2, e.entity_id)
        .bind(3, e.action)
        .bind(4, e.old_values)
        .bind(5, e.new_values)
        .bind(6, e.modified_by)
        .bind(7, e.notes);
    st.run();
}

void write_ignoring_failure(db::Database& db, const Entry& e) noexcept {
    try {
        write(db, e);
    } catch (...) {
    }
}

bool log_audit_entry(const std::string& entity_type, const std::string& entity_id, const std::string& action,
                     const std::optional<std::string>& old_values, const std::optional<std::string>& new_values,
                     const std::optional<std::string>& modified_by, const std::optional<std::string>& notes) {
    db::Database db = db::open_database();
    Entry e{entity_type, entity_id, action, old_values, new_values, modified_by.value_or("admin"), notes};
    try {
        write(db, e);
    } catch (const db::DbError& err) {
        throw CommandError(db::prefixed("Failed to record audit log: ", err));
    }
    return true;
}

std::vector<AuditLog> get_audit_history(const std::string& entity_type, const std::string& entity_id) {
    db::Database db = db::open_database();
    auto st = db.prepare(
        "SELECT id, entity_type, entity_id, action, old_values, new_values, modified_by, modified_at, notes "
        "FROM audit_logs WHERE entity_type = ?1 AND entity_id = ?2 ORDER BY id DESC");
    st.bind(1, entity_type).bind(2, entity_id);
    std::vector<AuditLog> out;
    while (true) {
        try {
            if (!st.step()) break;
        } catch (const db::DbError&) {
            break;  // the rows read so far are the answer
        }
        try {
            out.push_back(AuditLog{st.get_i64(0), st.get_text(1), st.get_text(2), st.get_text(3),
                                   st.get_opt_text(4), st.get_opt_text(5), st.get_text(6), st.get_text(7),
                                   st.get_opt_text(8)});
        } catch (const db::DbError&) {
            // an unreadable row is left out
        }
    }
    return out;
}

}  // namespace orvanta::audit
