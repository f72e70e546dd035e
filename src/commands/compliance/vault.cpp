/*
 * Reads the AML vault and appends to it, and locks invoices as dummy memos. The lock reads the
 * invoice, marks it, returns its stock where that is due and adds a vault row through
 * insert_vault_row, all on one connection and in one transaction. The listing runs a single select
 * whose column order read_vault_row depends on.
 */
#include "commands/compliance/compliance.hpp"
#include "commands/compliance/vault_writer.hpp"
#include "database/stock.hpp"
#include "security/integrity_digest.hpp"
#include "util/errors.hpp"
#include "util/text.hpp"
#include "util/time.hpp"

namespace orvanta::compliance {

namespace {

// Each filter parameter is used twice, once to switch the filter off and once to compare, so one
// statement serves all four combinations. The newest rows come first by id, not by timestamp, and
// the limit applies after filtering.
constexpr const char* kVaultSelect =
    "SELECT id, reference_no, entity_type, party_name, amount, risk_level, risk_score, violation_codes, "
    "reason_narrative, operator_username, timestamp, hour, day, week, month, quarter, year, is_reported_ctr, "
    "is_reported_str, integrity_hash FROM aml_audit_vault "
    "WHERE (?1 = 'ALL' OR risk_level = ?1) AND (?2 = 'ALL' OR entity_type = ?2) "
    "ORDER BY id DESC LIMIT 200";

// Column numbers follow kVaultSelect from 0 to 19. The chain stops at the first column that does
// not convert and answers false, leaving the later members as they were.
bool read_vault_row(const db::Statement& s, AmlVaultRecord& r) {
    return s.read(0, r.id) && s.read(1, r.reference_no) && s.read(2, r.entity_type) && s.read(3, r.party_name) &&
           s.read(4, r.amount) && s.read(5, r.risk_level) && s.read(6, r.risk_score) && s.read(7, r.violation_codes) &&
           s.read(8, r.reason_narrative) && s.read(9, r.operator_username) && s.read(10, r.timestamp) &&
           s.read(11, r.hour) && s.read(12, r.day) && s.read(13, r.week) && s.read(14, r.month) &&
           s.read(15, r.quarter) && s.read(16, r.year) && s.read(17, r.is_reported_ctr) &&
           s.read(18, r.is_reported_str) && s.read(19, r.integrity_hash);
}

}  // namespace

// Opens no transaction of its own, so that a caller can commit the row together with the change it
// records. The placeholders follow the column list one for one; a new column needs a name, a
// placeholder and a bind.
void insert_vault_row(db::Database& db, const VaultEntry& e) {
    db.prepare(
          "INSERT INTO aml_audit_vault (reference_no, entity_type, party_name, amount, risk_level, risk_score, "
          "violation_codes, reason_narrative, operator_username, hour, day, week, month, quarter, year, "
          "is_reported_ctr, is_reported_str, integrity_hash) "
          "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18)")
        .bind(1, e.reference_no)
        .bind(2, e.entity_type)
        .bind(3, e.party_name)
        .bind(4, e.amount)
        .bind(5, e.risk_level)
        .bind(6, e.risk_score)
        .bind(7, e.violation_codes)
        .bind(8, e.reason_narrative)
        .bind(9, e.operator_username)
        .bind(10, e.buckets.hour)
        .bind(11, e.buckets.day)
        .bind(12, e.buckets.week)
        .bind(13, e.buckets.month)
        .bind(14, e.buckets.quarter)
        .bind(15, e.buckets.year)
        .bind(16, std::int64_t{e.is_reported_ctr ? 1 : 0})
        .bind(17, std::int64_t{e.is_reported_str ? 1 : 0})
        .bind(18, e.integrity_hash)
        .run();
}

std::vector<AmlVaultRecord> get_aml_vault_records(const std::optional<std::string>& filter_risk,
                                                  const std::optional<std::string>& filter_type,
                                                  const std::optional<std::string>& /*time_frame*/) {
    db::Database db = db::open_database();
    // An absent filter becomes ALL, and a lower-case "all" does too once upper-cased. Only the
    // filter changes case, not the stored value, so a level or type must be stored in capitals to
    // be found.
    const std::string risk = text::to_upper(filter_risk.value_or("ALL"));
    const std::string type = text::to_upper(filter_type.value_or("ALL"));

    db::Statement s = db.prepare(kVaultSelect);
    s.bind(1, risk).bind(2, type);
    return db::collect_rows<AmlVaultRecord>(s, read_vault_row);
}

void flag_dummy_invoice(std::int64_t invoice_id, const std::string& reason) {
    // Checked before the connection is opened, so a refused reason touches no data.
    text::require_field(reason, text::Field::Long, "INVALID_REASON", "Reason");
    db::Database db = db::open_database();
    // It reads before it writes: a deferred start could not wait for another
    // terminal's write and would fail at once with "database is locked".
    db::Transaction tx(db, db::Begin::Immediate);

    std::string number, customer;
    double net = 0.0;
    bool was_dummy = false;
    {
        // A failed step answers the engine's text; only a missing row (or
        // one whose values do not convert) is "not found".
        const std::string not_found = "Invoice #" + std::to_string(invoice_id) + " not found";
        // The old is_dummy must be read before the update below sets it to 1, or the stock
        // decision would be lost. The inner block also ends this statement before the writes
        // begin.
        db::Statement q = db.prepare(
            "SELECT invoice_number, customer_name, net_amount, COALESCE(is_dummy, 0) != 0 FROM invoices WHERE id = ?1");
        // The step stays outside the try block, so an engine failure here keeps its own text and
        // is not reported as a missing invoice.
        if (!q.bind(1, invoice_id).step()) throw CommandError(not_found);
        try {
            number = q.get_text(0);
            customer = q.get_text(1);
            net = q.get_f64(2);
            was_dummy = q.get_i64(3) != 0;
        } catch (const db::DbError&) {
            throw CommandError(not_found);
        }
    }

    // This also runs for an invoice that is already a dummy: the new reason replaces the old one,
    // and another vault row is added further down.
    db.prepare(
          "UPDATE invoices SET is_dummy = 1, is_voided = 1, is_suspicious = 1, suspicious_reason = ?2 WHERE id = ?1")
        .bind(1, invoice_id)
        .bind(2, "LOCKED DUMMY RECORD: " + reason)
        .run();

    // A dummy memo holds no stock; the units this invoice took go back to
    // the batches its lines name. An invoice already dummy moved none.
    if (!was_dummy) {
        // Without the check on was_dummy, a second lock of the same invoice would put its units
        // back into the batches again.
        db::return_invoice_stock(db, invoice_id);
    }

    // Read once, so that the digest and the time buckets describe the same moment even when the
    // call runs across the turn of an hour.
    const timeutil::CivilTime now = timeutil::local_now();
    const std::string digest = security::vault_integrity_hash(number, customer, net, timeutil::rfc3339(now), "ADMIN");

    VaultEntry lock;
    lock.reference_no = number;
    lock.entity_type = "INVOICE";
    lock.party_name = customer;
    lock.amount = net;
    lock.risk_level = "CRITICAL";
    lock.risk_score = 95.0;
    // This code matches none of the patterns compliance_summary counts as CTR, structuring or
    // off-hours, so a lock does not raise those figures. Its amount and score still enter the
    // flagged volume and the average.
    lock.violation_codes = "MANUAL_DUMMY_LOCK";
    lock.reason_narrative = "Admin flagged as immutable simulation memo: " + reason;
    lock.operator_username = "ADMIN";
    lock.buckets = timeutil::time_buckets(now);
    lock.is_reported_ctr = false;
    // Makes the lock count among the unreviewed alerts of the summary.
    lock.is_reported_str = true;
    lock.integrity_hash = digest;
    insert_vault_row(db, lock);

    // Comes last, so an exception from any step above skips the commit and the flag, the stock and
    // the vault row are not kept apart from each other.
    tx.commit();
}

}  // namespace orvanta::compliance
