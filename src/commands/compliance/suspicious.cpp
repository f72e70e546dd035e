#include "commands/compliance/compliance.hpp"
#include "util/errors.hpp"
#include "util/text.hpp"
#include "util/time.hpp"

namespace orvanta::compliance {

namespace {

// The UPDATE for an upper-cased entity type (with its aliases), or null.
const char* flag_statement(const std::string& type) {
    if (type == "SUPPLIER" || type == "VENDOR")
        return "UPDATE suppliers SET is_suspicious = ?1, suspicious_reason = ?2 WHERE id = ?3 OR name = ?3";
    if (type == "INVOICE" || type == "BILL")
        return "UPDATE invoices SET is_suspicious = ?1, suspicious_reason = ?2 WHERE invoice_number = ?3 OR id = ?3";
    if (type == "CUSTOMER" || type == "STORE")
        return "UPDATE customers SET is_suspicious = ?1, suspicious_reason = ?2 WHERE code = ?3 OR id = ?3";
    if (type == "SALESMAN")
        return "UPDATE salesmen SET is_suspicious = ?1, suspicious_reason = ?2 WHERE id = ?3 OR name = ?3";
    return nullptr;
}

// The flagged rows of one table, appended to `out`.
template <class Read>
void collect(db::Database& db, const char* sql, std::vector<SuspiciousEntity>& out, Read read) {
    db::Statement s = db.prepare(sql);
    db::each_row<SuspiciousEntity>(s, read, [&out](const SuspiciousEntity& e) { out.push_back(e); });
}

}  // namespace

void toggle_suspicious_status(const std::string& entity_type, const std::string& entity_id, bool is_suspicious,
                              const std::optional<std::string>& reason) {
    // The id may be a name (suppliers, salesmen) and goes into the audit row.
    text::require_field(entity_id, text::Field::Name, "INVALID_CODE", "Entity id");
    text::require_optional_field(reason, text::Field::Long, "INVALID_REASON", "Reason");
    db::Database db = db::open_database();
    const char* sql = flag_statement(text::to_upper(entity_type));
    if (!sql) throw CommandError("Unknown entity type: " + entity_type);

    // The flag and its audit row commit together.
    db::Transaction tx(db, db::Begin::Immediate);
    // The id is bound as text: the engine converts it against integer ids,
    // and text columns compare exactly.
    db.prepare(sql).bind(1, std::int64_t{is_suspicious ? 1 : 0}).bind(2, reason).bind(3, entity_id).run();

    // The flag stands even when its audit row cannot be written.
    try {
        db::Savepoint sp(db, "audit_row");
        db.prepare(
              "INSERT INTO audit_logs (entity_type, entity_id, action, new_values, modified_by, notes) "
              "VALUES (?1, ?2, ?3, ?4, 'ADMIN', ?5)")
            .bind(1, entity_type)
            .bind(2, entity_id)
            .bind(3, is_suspicious ? "FLAGGED_SUSPICIOUS" : "CLEARED_SUSPICIOUS")
            .bind(4, is_suspicious ? "is_suspicious: 1" : "is_suspicious: 0")
            .bind(5, reason)
            .run();
        sp.release();
    } catch (const db::DbError&) {
    }
    tx.commit();
}

std::vector<SuspiciousEntity> get_suspicious_entities() {
    db::Database db = db::open_database();
    std::vector<SuspiciousEntity> out;
    collect(db,
            "SELECT code, name, is_suspicious, suspicious_reason, created_at FROM customers WHERE is_suspicious = 1",
            out, [](const db::Statement& s, SuspiciousEntity& e) {
                e.entity_type = "CUSTOMER";
                return s.read(0, e.entity_id) && s.read(1, e.name) && s.read(2, e.is_suspicious) &&
                       s.read(3, e.suspicious_reason) && s.read(4, e.updated_at);
            });
    collect(
        db, "SELECT id, name, is_suspicious, suspicious_reason FROM salesmen WHERE is_suspicious = 1", out,
        [](const db::Statement& s, SuspiciousEntity& e) {
            std::int64_t id = 0;
            if (!(s.read(0, id) && s.read(1, e.name) && s.read(2, e.is_suspicious) && s.read(3, e.suspicious_reason)))
                return false;
            e.entity_type = "SALESMAN";
            e.entity_id = std::to_string(id);
            // Salesmen keep no timestamp; the moment of reading stands in.
            e.updated_at = timeutil::rfc3339_utc_now();
            return true;
        });
    collect(db,
            "SELECT invoice_number, customer_name, is_suspicious, suspicious_reason, created_at FROM invoices "
            "WHERE is_suspicious = 1",
            out, [](const db::Statement& s, SuspiciousEntity& e) {
                e.entity_type = "INVOICE";
                return s.read(0, e.entity_id) && s.read(1, e.name) && s.read(2, e.is_suspicious) &&
                       s.read(3, e.suspicious_reason) && s.read(4, e.updated_at);
            });
    return out;
}

}  // namespace orvanta::compliance
