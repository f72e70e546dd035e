/*
 * Stores audit rows and reads them back per record. Both insert paths end in write(), which runs
 * on the caller's connection; the two command bodies open their own connection instead, so they
 * take no part in a caller's transaction.
 */
#include "commands/audit/audit.hpp"

#include "util/errors.hpp"

namespace orvanta::audit {

void write(db::Database& db, const Entry& e) {
    // id and modified_at are not named, so the table has to supply them.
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
    // In the writer's transaction, so a record and its audit row are stored
    // together or not at all; a failed insert undoes only its savepoint and
    // the record stands without it.
    try {
        db::Savepoint sp(db, "audit_row");
        write(db, e);
        // Without this call the savepoint would be undone on leaving the block, and the new row
        // with it.
        sp.release();
    } catch (...) {
    }
}

bool log_audit_entry(const std::string& entity_type, const std::string& entity_id, const std::string& action,
                     const std::optional<std::string>& old_values, const std::optional<std::string>& new_values,
                     const std::optional<std::string>& modified_by, const std::optional<std::string>& notes) {
    db::Database db = db::open_database();
    // The values follow the declaration order of Entry; an absent modified_by becomes "admin".
    Entry e{entity_type, entity_id, action, old_values, new_values, modified_by.value_or("admin"), notes};
    db::with_prefix("Failed to record audit log: ", [&] { write(db, e); });
    // Never false: a failure leaves as an exception.
    return true;
}

std::vector<AuditLog> get_audit_history(const std::string& entity_type, const std::string& entity_id) {
    db::Database db = db::open_database();
    auto st = db.prepare(
        "SELECT id, entity_type, entity_id, action, old_values, new_values, modified_by, modified_at, notes "
        "FROM audit_logs WHERE entity_type = ?1 AND entity_id = ?2 ORDER BY id DESC");
    st.bind(1, entity_type).bind(2, entity_id);
    // The indexes 0 to 8 follow the SELECT list, so change both together.
    return db::collect_rows<AuditLog>(st, [](const db::Statement& r, AuditLog& a) {
        return r.read(0, a.id) && r.read(1, a.entity_type) && r.read(2, a.entity_id) && r.read(3, a.action) &&
               r.read(4, a.old_values) && r.read(5, a.new_values) && r.read(6, a.modified_by) &&
               r.read(7, a.modified_at) && r.read(8, a.notes);
    });
}

}  // namespace orvanta::audit
