/*
 * Builds the whole vault export in one string: a ruled header block, a line of column names, then
 * one line per vault row appended as the query yields it. Text fields pass through csv_quote,
 * while amounts and scores are written as bare fixed-point numbers. Unlike the vault listing, the
 * query has no row limit, so the string grows with the table.
 */
#include "commands/compliance/compliance.hpp"
#include "security/integrity_digest.hpp"
#include "util/csv.hpp"
#include "util/text.hpp"
#include "util/time.hpp"

namespace orvanta::compliance {

std::string csv_quote(std::string_view text) { return csv::text_cell(text); }

std::string generate_aml_regulatory_report(const std::string& report_type) {
    db::Database db = db::open_database();
    const std::string rule(100, '-');
    std::string out;
    out += rule + "\n";
    // The two escapes complete the UTF-8 bytes of an em dash. The space after \x94 matters: a hex
    // escape takes in every hex digit that follows it, and the A of AML is one.
    out += "PAKISTAN ORVANTA \xE2\x80\x94 AML & REGULATORY FORENSICS AUDIT REPORT (";
    out += text::to_upper(report_type);
    out += ")\n";
    // Local time of the machine, not UTC.
    out += "Generated: " + timeutil::format_ymd_hms(timeutil::local_now()) + "\n";
    out += "Regulatory Standard: FBR & SECP Cash Transaction Reporting (CTR) & Suspicious Activity (STR)\n";
    out += rule + "\n";
    out += "\n";
    // These names, the select list, the reader's column numbers and the order of the appends below
    // must all agree; a change to one needs the same change in the others.
    out += "Ref_No,Type,Party_Name,Amount,Risk_Level,Score,Violation_Flags,Operator,Timestamp,SHA256_Hash\n";

    // Both report types list the same rows; the type names the report only.
    db::Statement s = db.prepare(
        "SELECT reference_no, entity_type, party_name, amount, risk_level, risk_score, violation_codes, "
        "operator_username, timestamp, integrity_hash FROM aml_audit_vault ORDER BY id DESC");
    struct Row {
        std::string reference_no, entity_type, party_name;
        double amount = 0.0;
        std::string risk_level;
        double risk_score = 0.0;
        std::string violation_codes, operator_username, timestamp, integrity_hash;
    };
    // The first callback fills a Row by column position and stops at the first column that does
    // not convert, answering false. The second turns a filled Row into one line of the report.
    db::each_row<Row>(
        s,
        [](const db::Statement& r, Row& row) {
            return r.read(0, row.reference_no) && r.read(1, row.entity_type) && r.read(2, row.party_name) &&
                   r.read(3, row.amount) && r.read(4, row.risk_level) && r.read(5, row.risk_score) &&
                   r.read(6, row.violation_codes) && r.read(7, row.operator_username) && r.read(8, row.timestamp) &&
                   r.read(9, row.integrity_hash);
        },
        [&out](const Row& row) {
            out += csv_quote(row.reference_no) + ',';
            out += csv_quote(row.entity_type) + ',';
            out += csv_quote(row.party_name) + ',';
            // Numbers stay unquoted, with two decimals for the amount and one for the score.
            out += security::format_fixed(row.amount, 2) + ',';
            out += csv_quote(row.risk_level) + ',';
            out += security::format_fixed(row.risk_score, 1) + ',';
            out += csv_quote(row.violation_codes) + ',';
            out += csv_quote(row.operator_username) + ',';
            out += csv_quote(row.timestamp) + ',';
            out += csv_quote(row.integrity_hash);
            out += '\n';
        });
    return out;
}

}  // namespace orvanta::compliance
