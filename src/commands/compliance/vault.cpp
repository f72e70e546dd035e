#include "bridge/failure.hpp"
#include "commands/common/time_buckets.hpp"
#include "commands/compliance/compliance.hpp"
#include "commands/common/text.hpp"
#include "security/integrity_digest.hpp"

namespace orvanta::compliance {

namespace {

constexpr const char* kVaultSelect =
    "SELECT id, reference_no, entity_type, party_name, amount, risk_level, risk_score, violation_codes, "
    "reason_narrative, operator_username, timestamp, hour, day, week, month, quarter, year, is_reported_ctr, "
    "is_reported_str, integrity_hash FROM aml_audit_vault "
    "WHERE (?1 = 'ALL' OR risk_level = ?1) AND (?2 = 'ALL' OR entity_type = ?2) "
    "ORDER BY id DESC LIMIT 200";

AmlVaultRecord read_vault_row(const db::Statement& s) {
    AmlVaultRecord r;
    r.id = s.get_i64(0);
    r.reference_no = s.get_text(1);
    r.entity_type = s.get_text(2);
    r.party_name = s.get_text(3);
    r.amount = s.get_f64(4);
    r.risk_level = s.get_text(5);
    r.risk_score = s.get_f64(6);
    r.violation_codes = s.get_text(7);
    r.reason_narrative = s.get_text(8);
    r.operator_username = s.get_text(9);
    r.timestamp = s.get_text(10);
    r.hour = s.get_i64(11);
    r.day = s.get_i64(12);
    r.week = s.get_i64(13);
    r.month = s.get_i64(14);
    r.quarter = s.get_i64(15);
    r.year = s.get_i64(16);
    r.is_reported_ctr = s.get_i64(17);
    r.is_reported_str = s.get_i64(18);
    r.integrity_hash = s.get_text(19);
    return r;
}

}  // namespace

std::vector<AmlVaultRecord> get_aml_vault_records(const std::optional<std::string>& filter_risk,
                                                  const std::optional<std::string>& filter_type,
                                                  const std::optional<std::string>& /*time_frame*/) {
    db::Database db = db::open_database();
    const std::string risk = text::to_upper(filter_risk.value_or("ALL"));
    const std::string type = text::to_upper(filter_type.value_or("ALL"));

    db::Statement s = db.prepare(kVaultSelect);
    s.bind(1, risk).bind(2, type);
    std::vector<AmlVaultRecord> rows;
    while (true) {
        try {
            if (!s.step()) break;
        } catch (const db::DbError&) {
            break;  // a failure mid-list ends it with the rows read so far
        }
        try {
            rows.push_back(read_vault_row(s));
        } catch (const db::DbError&) {
            // A row that does not convert is left out.
        }
    }
    return rows;
}

void flag_dummy_invoice(std::int64_t invoice_id, const std::string& reason) {
    db::Database db = db::open_database();
    db::Transaction tx(db);

    std::string number, customer;
    double net = 0.0;
    bool was_dummy = false;
    try {
        db::Statement q = db.prepare(
            "SELECT invoice_number, customer_name, net_amount, COALESCE(is_dummy, 0) != 0 FROM invoices WHERE id = ?1");
        q.bind(1, invoice_id);
        if (!q.step()) throw db::DbError("Query returned no rows");
        number = q.get_text(0);
        customer = q.get_text(1);
        net = q.get_f64(2);
        was_dummy = q.get_i64(3) != 0;
    } catch (const db::DbError&) {
        throw CommandError("Invoice #" + std::to_string(invoice_id) + " not found");
    }

    db.prepare(
          "UPDATE invoices SET is_dummy = 1, is_voided = 1, is_suspicious = 1, suspicious_reason = ?2 WHERE id = ?1")
        .bind(1, invoice_id)
        .bind(2, "LOCKED DUMMY RECORD: " + reason)
        .run();

    // A dummy memo holds no stock; the units this invoice took go back to
    // the batches its lines name. An invoice already dummy moved none.
    if (!was_dummy) {
        db.prepare(
              "UPDATE batches SET quantity = quantity + "
              "(SELECT COALESCE(SUM(ii.quantity), 0) FROM invoice_items ii "
              "WHERE ii.invoice_id = ?1 AND ii.batch_id = batches.id) "
              "WHERE id IN (SELECT batch_id FROM invoice_items WHERE invoice_id = ?1 AND batch_id IS NOT NULL)")
            .bind(1, invoice_id)
            .run();
    }

    const timeutil::CivilTime now = timeutil::local_now();
    const timeutil::TimeBuckets b = timeutil::time_buckets(now);
    const std::string digest =
        security::vault_integrity_hash(number, customer, net, timeutil::rfc3339(now), "ADMIN");

    db.prepare(
          "INSERT INTO aml_audit_vault (reference_no, entity_type, party_name, amount, risk_level, risk_score, "
          "violation_codes, reason_narrative, operator_username, hour, day, week, month, quarter, year, "
          "is_reported_ctr, is_reported_str, integrity_hash) VALUES (?1, 'INVOICE', ?2, ?3, 'CRITICAL', 95.0, "
          "'MANUAL_DUMMY_LOCK', ?4, 'ADMIN', ?5, ?6, ?7, ?8, ?9, ?10, 0, 1, ?11)")
        .bind(1, number)
        .bind(2, customer)
        .bind(3, net)
        .bind(4, "Admin flagged as immutable simulation memo: " + reason)
        .bind(5, b.hour)
        .bind(6, b.day)
        .bind(7, b.week)
        .bind(8, b.month)
        .bind(9, b.quarter)
        .bind(10, b.year)
        .bind(11, digest)
        .run();

    tx.commit();
}

}  // namespace orvanta::compliance
