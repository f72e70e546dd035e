#pragma once
// The command-test fixture with plain-SQL helpers for the rows the
// compliance commands read.
#include <string>

#include "support/command_test.hpp"

namespace orvanta::testing {

class ComplianceDb : public CommandTest {
protected:
    // An invoice row with the NOT NULL columns filled; returns its id.
    std::int64_t invoice(const std::string& number, const std::string& customer, double net,
                         const std::string& extra_cols = "", const std::string& extra_vals = "") {
        sql("INSERT INTO invoices (invoice_number, customer_name, total_amount, tax_amount, discount_amount, "
            "net_amount" +
            extra_cols + ") VALUES ('" + number + "', '" + customer + "', " + std::to_string(net) + ", 0, 0, " +
            std::to_string(net) + extra_vals + ")");
        return conn().last_insert_rowid();
    }

    // A vault row; `cols`/`vals` override or add columns.
    void vault(const std::string& ref, const std::string& type, const std::string& level, double amount,
               const std::string& codes, int str = 0, const std::string& party = "City Pharmacy") {
        auto s = conn().prepare(
            "INSERT INTO aml_audit_vault (reference_no, entity_type, party_name, amount, risk_level, risk_score, "
            "violation_codes, reason_narrative, operator_username, is_reported_ctr, is_reported_str, integrity_hash) "
            "VALUES (?1, ?2, ?3, ?4, ?5, 45.0, ?6, 'why', 'ADMIN', 0, ?7, ?8)");
        s.bind(1, ref).bind(2, type).bind(3, party).bind(4, amount).bind(5, level).bind(6, codes);
        s.bind(7, std::int64_t{str}).bind(8, std::string(64, 'A'));
        s.run();
    }
};

}  // namespace orvanta::testing

using orvanta::Reply;
