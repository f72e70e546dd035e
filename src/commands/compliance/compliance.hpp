#pragma once
// Bodies of the AML compliance commands. Each opens its own connection.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/compliance/records.hpp"
#include "database/connection.hpp"

namespace orvanta::compliance {

// The vault, newest first, at most 200 rows, filtered by level and type
// ("ALL" or absent for no filter; compared upper-cased). `time_frame` is
// accepted and has no effect.
std::vector<AmlVaultRecord> get_aml_vault_records(const std::optional<std::string>& filter_risk,
                                                  const std::optional<std::string>& filter_type,
                                                  const std::optional<std::string>& time_frame);

// Locks an invoice as an immutable dummy memo and records the lock in the
// vault, in one transaction. An invoice that was not yet a dummy gives its
// stock back to the batches its lines took it from.
void flag_dummy_invoice(std::int64_t invoice_id, const std::string& reason);

AmlComplianceSummary get_aml_compliance_summary();
// The same figures on an open connection (the command opens its own).
AmlComplianceSummary compliance_summary(db::Database& db);

// Header block and one RFC 4180 line per vault row, newest first.
std::string generate_aml_regulatory_report(const std::string& report_type);

void toggle_suspicious_status(const std::string& entity_type, const std::string& entity_id, bool is_suspicious,
                              const std::optional<std::string>& reason);
std::vector<SuspiciousEntity> get_suspicious_entities();

CustomerRiskProfile get_customer_risk_profile(const std::string& customer_name);

// Quotes one CSV text field (csv::text_cell): enclosed in double quotes, inner
// quotes doubled, a formula-like start defused with an apostrophe.
std::string csv_quote(std::string_view text);

}  // namespace orvanta::compliance
