#include <array>
#include <optional>

#include "commands/compliance/compliance.hpp"
#include "util/errors.hpp"
#include "util/text.hpp"
#include "util/time.hpp"

namespace orvanta::compliance {

namespace {

// Where the flag of an entity type lives and how the value a clerk sent
// names one of its rows: by `key` (a customer's code, an invoice's number,
// a supplier's or salesman's name) or by id.
struct FlagTarget {
    const char* table;
    const char* key;
    // Unique keys (codes, numbers) come before an id of the same value, so
    // a customer coded "2" is that customer and not the one with id 2. A name
    // comes after the id, which is what the pages send for these rows.
    bool key_first;
    const char* noun;
};

// The target of an upper-cased entity type (with its aliases), or null.
const FlagTarget* flag_target(const std::string& type) {
    static constexpr FlagTarget kSuppliers{"suppliers", "name", false, "supplier"};
    static constexpr FlagTarget kInvoices{"invoices", "invoice_number", true, "invoice"};
    static constexpr FlagTarget kCustomers{"customers", "code", true, "customer"};
    static constexpr FlagTarget kSalesmen{"salesmen", "name", false, "salesman"};
    if (type == "SUPPLIER" || type == "VENDOR") return &kSuppliers;
    if (type == "INVOICE" || type == "BILL") return &kInvoices;
    if (type == "CUSTOMER" || type == "STORE") return &kCustomers;
    if (type == "SALESMAN") return &kSalesmen;
    return nullptr;
}

// The id of the one row `value` names, or nothing when no row carries it. A
// name that several rows carry names none of them and is refused. Only a
// value written as a plain integer is read as an id: "02", "4.0" and " 4"
// are looked up as codes, numbers or names alone.
std::optional<std::int64_t> chosen_row(db::Database& db, const FlagTarget& target, const std::string& value) {
    const char* const key = target.key;
    const std::optional<std::int64_t> as_id = text::plain_integer(value);
    for (const char* column : target.key_first ? std::array{key, "id"} : std::array{"id", key}) {
        const bool by_id = std::string_view(column) == "id";
        if (by_id && !as_id) continue;
        // Text columns compare exactly; the id is bound as the integer.
        auto st = db.prepare(std::string("SELECT id FROM ") + target.table + " WHERE " + column + " = ?1 LIMIT 2");
        if (by_id) st.bind(1, *as_id);
        else st.bind(1, value);
        if (!st.step()) continue;
        const std::int64_t id = st.get_i64(0);
        if (st.step())
            throw CommandError("AMBIGUOUS_NAME: More than one " + std::string(target.noun) + " is named \"" + value +
                               "\"; flag one by its id.");
        return id;
    }
    return std::nullopt;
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
    const FlagTarget* target = flag_target(text::to_upper(entity_type));
    if (!target) throw CommandError("Unknown entity type: " + entity_type);

    // The flag and its audit row commit together. A value that names no row
    // changes nothing and is still recorded.
    db::Transaction tx(db, db::Begin::Immediate);
    if (const auto id = chosen_row(db, *target, entity_id))
        db.prepare(std::string("UPDATE ") + target->table +
                   " SET is_suspicious = ?1, suspicious_reason = ?2 WHERE id = ?3")
            .bind(1, std::int64_t{is_suspicious ? 1 : 0})
            .bind(2, reason)
            .bind(3, *id)
            .run();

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
    db::ReadState one_state(db);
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
