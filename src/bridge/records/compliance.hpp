/*
 * Each write_json overload opens an ObjectWriter on the caller's text, writes the members in a
 * fixed order and closes the object. json::write_value picks the overload by the record's type, so
 * the same function serves a single reply and the rows of a list. Nothing is calculated here:
 * values go out as the record holds them.
 */
#pragma once
// JSON forms of the AML compliance records.
#include <string>

#include "bridge/json_writer.hpp"
#include "commands/compliance/records.hpp"

namespace orvanta {

// Members are listed by hand, so a new one stays out of the JSON until it gets a field() call. The
// keys are written without escaping and must not contain quotes or backslashes.
inline void write_json(std::string& out, const AmlVaultRecord& r) {
    json::ObjectWriter w(out);
    w.field("id", r.id);
    w.field("reference_no", r.reference_no);
    w.field("entity_type", r.entity_type);
    w.field("party_name", r.party_name);
    w.field("amount", r.amount);
    w.field("risk_level", r.risk_level);
    w.field("risk_score", r.risk_score);
    w.field("violation_codes", r.violation_codes);
    // A text over 167 bytes may need more than the 1024-character piece, as room is counted at six
    // characters a byte: 16 + 4 + 6 * 168 + 2 = 1030. It is then appended separately, with the
    // same output.
    w.field("reason_narrative", r.reason_narrative);
    w.field("operator_username", r.operator_username);
    w.field("timestamp", r.timestamp);
    // The period members are taken from the record, not worked out from timestamp.
    w.field("hour", r.hour);
    w.field("day", r.day);
    w.field("week", r.week);
    w.field("month", r.month);
    w.field("quarter", r.quarter);
    w.field("year", r.year);
    w.field("is_reported_ctr", r.is_reported_ctr);
    w.field("is_reported_str", r.is_reported_str);
    w.field("integrity_hash", r.integrity_hash);
    w.end();
}

inline void write_json(std::string& out, const SuspiciousEntity& r) {
    json::ObjectWriter w(out);
    w.field("entity_type", r.entity_type);
    w.field("entity_id", r.entity_id);
    w.field("name", r.name);
    w.field("is_suspicious", r.is_suspicious);
    w.field("suspicious_reason", r.suspicious_reason);
    w.field("updated_at", r.updated_at);
    // ObjectWriter has no destructor that closes the object, so leaving this out would lose the
    // final brace.
    w.end();
}

inline void write_json(std::string& out, const CustomerRiskProfile& r) {
    json::ObjectWriter w(out);
    w.field("customer_name", r.customer_name);
    w.field("total_invoices", r.total_invoices);
    w.field("total_amount_billed", r.total_amount_billed);
    w.field("total_returns_count", r.total_returns_count);
    w.field("total_returns_amount", r.total_returns_amount);
    w.field("pending_outstanding_balance", r.pending_outstanding_balance);
    // The flags and the message are written independently of the amounts above; keeping them in
    // agreement is up to the code that fills the record.
    w.field("is_high_return_risk", r.is_high_return_risk);
    w.field("has_pending_balance", r.has_pending_balance);
    w.field("risk_alert_message", r.risk_alert_message);
    w.end();
}

inline void write_json(std::string& out, const AmlComplianceSummary& r) {
    json::ObjectWriter w(out);
    w.field("total_audited_transactions", r.total_audited_transactions);
    w.field("high_cash_ctr_count", r.high_cash_ctr_count);
    w.field("structuring_alerts_count", r.structuring_alerts_count);
    w.field("off_hours_trades_count", r.off_hours_trades_count);
    w.field("dummy_invoices_count", r.dummy_invoices_count);
    w.field("total_flagged_volume", r.total_flagged_volume);
    w.field("average_risk_score", r.average_risk_score);
    w.field("unreviewed_alerts_count", r.unreviewed_alerts_count);
    w.field("system_integrity_status", r.system_integrity_status);
    w.field("last_audit_sync", r.last_audit_sync);
    w.end();
}

}  // namespace orvanta
