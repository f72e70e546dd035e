#pragma once
// Reply records of the AML compliance commands.
#include <cstdint>
#include <optional>
#include <string>

#include "bridge/json_writer.hpp"

namespace orvanta {

struct AmlVaultRecord {
    std::int64_t id = 0;
    std::string reference_no;
    std::string entity_type;
    std::string party_name;
    double amount = 0.0;
    std::string risk_level;
    double risk_score = 0.0;
    std::string violation_codes;
    std::string reason_narrative;
    std::string operator_username;
    std::string timestamp;
    std::int64_t hour = 0;
    std::int64_t day = 0;
    std::int64_t week = 0;
    std::int64_t month = 0;
    std::int64_t quarter = 0;
    std::int64_t year = 0;
    std::int64_t is_reported_ctr = 0;
    std::int64_t is_reported_str = 0;
    std::string integrity_hash;

    void write_json(std::string& out) const {
        json::ObjectWriter w(out);
        w.field("id", id)
            .field("reference_no", reference_no)
            .field("entity_type", entity_type)
            .field("party_name", party_name)
            .field("amount", amount)
            .field("risk_level", risk_level)
            .field("risk_score", risk_score)
            .field("violation_codes", violation_codes)
            .field("reason_narrative", reason_narrative)
            .field("operator_username", operator_username)
            .field("timestamp", timestamp)
            .field("hour", hour)
            .field("day", day)
            .field("week", week)
            .field("month", month)
            .field("quarter", quarter)
            .field("year", year)
            .field("is_reported_ctr", is_reported_ctr)
            .field("is_reported_str", is_reported_str)
            .field("integrity_hash", integrity_hash);
        w.end();
    }
};

struct SuspiciousEntity {
    std::string entity_type;
    std::string entity_id;
    std::string name;
    std::int64_t is_suspicious = 0;
    std::optional<std::string> suspicious_reason;
    std::string updated_at;

    void write_json(std::string& out) const {
        json::ObjectWriter w(out);
        w.field("entity_type", entity_type)
            .field("entity_id", entity_id)
            .field("name", name)
            .field("is_suspicious", is_suspicious)
            .field("suspicious_reason", suspicious_reason)
            .field("updated_at", updated_at);
        w.end();
    }
};

struct CustomerRiskProfile {
    std::string customer_name;
    std::int64_t total_invoices = 0;
    double total_amount_billed = 0.0;
    std::int64_t total_returns_count = 0;
    double total_returns_amount = 0.0;
    double pending_outstanding_balance = 0.0;
    bool is_high_return_risk = false;
    bool has_pending_balance = false;
    std::string risk_alert_message;

    void write_json(std::string& out) const {
        json::ObjectWriter w(out);
        w.field("customer_name", customer_name)
            .field("total_invoices", total_invoices)
            .field("total_amount_billed", total_amount_billed)
            .field("total_returns_count", total_returns_count)
            .field("total_returns_amount", total_returns_amount)
            .field("pending_outstanding_balance", pending_outstanding_balance)
            .field("is_high_return_risk", is_high_return_risk)
            .field("has_pending_balance", has_pending_balance)
            .field("risk_alert_message", risk_alert_message);
        w.end();
    }
};

struct AmlComplianceSummary {
    std::int64_t total_audited_transactions = 0;
    std::int64_t high_cash_ctr_count = 0;
    std::int64_t structuring_alerts_count = 0;
    std::int64_t off_hours_trades_count = 0;
    std::int64_t dummy_invoices_count = 0;
    double total_flagged_volume = 0.0;
    double average_risk_score = 0.0;
    std::int64_t unreviewed_alerts_count = 0;
    std::string system_integrity_status;
    std::string last_audit_sync;

    void write_json(std::string& out) const {
        json::ObjectWriter w(out);
        w.field("total_audited_transactions", total_audited_transactions)
            .field("high_cash_ctr_count", high_cash_ctr_count)
            .field("structuring_alerts_count", structuring_alerts_count)
            .field("off_hours_trades_count", off_hours_trades_count)
            .field("dummy_invoices_count", dummy_invoices_count)
            .field("total_flagged_volume", total_flagged_volume)
            .field("average_risk_score", average_risk_score)
            .field("unreviewed_alerts_count", unreviewed_alerts_count)
            .field("system_integrity_status", system_integrity_status)
            .field("last_audit_sync", last_audit_sync);
        w.end();
    }
};

}  // namespace orvanta
