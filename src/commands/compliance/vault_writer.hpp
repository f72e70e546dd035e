#pragma once
// The one row format of the AML audit vault, for every writer (the sale,
// voucher creation and the dummy lock). Rows are only ever inserted.
#include <cstdint>
#include <string>

#include "database/connection.hpp"
#include "util/time.hpp"

namespace orvanta::compliance {

struct VaultEntry {
    std::string reference_no;  // invoice or voucher number
    std::string entity_type;   // "INVOICE" or "VOUCHER"
    std::string party_name;
    double amount = 0.0;
    std::string risk_level;
    double risk_score = 0.0;
    std::string violation_codes;  // codes joined by ","
    std::string reason_narrative;
    std::string operator_username;
    timeutil::TimeBuckets buckets;  // local time when the row is built
    bool is_reported_ctr = false;
    bool is_reported_str = false;
    std::string integrity_hash;
};

// Inserts the row on the caller's connection (inside its transaction when it
// has one); `timestamp` takes the database's default. Throws db::DbError.
void insert_vault_row(db::Database& db, const VaultEntry& e);

}  // namespace orvanta::compliance
