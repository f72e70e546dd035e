/*
 * Plain value records that carry compliance rows and computed figures from the queries to their
 * callers. They hold no logic, and text that may be absent is an optional. Yes/no columns stay 0
 * or 1 integers as the database keeps them, while flags worked out in code are bool.
 */
#pragma once
// Records of the AML compliance commands.
#include <cstdint>
#include <optional>
#include <string>

namespace orvanta {

// The AML screening, the integrity digest and the reporting time buckets an
// invoice and a voucher both carry. Every read and write sets them all.
struct ScreenedDocument {
    std::int64_t is_flagged_aml = 0;
    double aml_risk_score = 0.0;
    std::optional<std::string> aml_flags;
    std::optional<std::string> integrity_hash;
    std::int64_t created_hour = 0;
    std::int64_t created_day = 1;
    std::int64_t created_week = 1;
    std::int64_t created_month = 1;
    std::int64_t created_quarter = 1;
    std::int64_t created_year = 1970;
};

// One vault row as read_vault_row fills it. Columns are matched by position there, so a member
// added here also needs a place in the select and in that reader.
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
};

struct SuspiciousEntity {
    std::string entity_type;
    // A customer's code, an invoice's number or, for a salesman, the numeric id written as text.
    std::string entity_id;
    std::string name;
    std::int64_t is_suspicious = 0;
    std::optional<std::string> suspicious_reason;
    // Customers and invoices give their created_at here and salesmen the moment of reading, so it
    // does not tell when the flag was set.
    std::string updated_at;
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
};

// Totals taken from the invoices table and the vault. The alert counts overlap: a vault row whose
// codes hold both a CTR and an OFF_HOURS code counts in each.
struct AmlComplianceSummary {
    std::int64_t total_audited_transactions = 0;
    std::int64_t high_cash_ctr_count = 0;
    std::int64_t structuring_alerts_count = 0;
    std::int64_t off_hours_trades_count = 0;
    std::int64_t dummy_invoices_count = 0;
    double total_flagged_volume = 0.0;
    double average_risk_score = 0.0;
    // Vault rows with is_reported_str = 1, which includes the row each dummy lock writes.
    std::int64_t unreviewed_alerts_count = 0;
    std::string system_integrity_status;
    std::string last_audit_sync;
};

}  // namespace orvanta
