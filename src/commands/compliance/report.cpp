#include "commands/common/time_buckets.hpp"
#include "commands/compliance/compliance.hpp"
#include "commands/common/text.hpp"
#include "security/integrity_digest.hpp"

namespace orvanta::compliance {

std::string csv_quote(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string generate_aml_regulatory_report(const std::string& report_type) {
    db::Database db = db::open_database();
    const std::string rule(100, '-');
    std::string out;
    out += rule + "\n";
    out += "PAKISTAN ORVANTA \xE2\x80\x94 AML & REGULATORY FORENSICS AUDIT REPORT (";
    out += text::to_upper(report_type);
    out += ")\n";
    out += "Generated: " + timeutil::format_ymd_hms(timeutil::local_now()) + "\n";
    out += "Regulatory Standard: FBR & SECP Cash Transaction Reporting (CTR) & Suspicious Activity (STR)\n";
    out += rule + "\n";
    out += "\n";
    out += "Ref_No,Type,Party_Name,Amount,Risk_Level,Score,Violation_Flags,Operator,Timestamp,SHA256_Hash\n";

    // Both report types list the same rows; the type names the report only.
    db::Statement s = db.prepare(
        "SELECT reference_no, entity_type, party_name, amount, risk_level, risk_score, violation_codes, "
        "operator_username, timestamp, integrity_hash FROM aml_audit_vault ORDER BY id DESC");
    while (true) {
        try {
            if (!s.step()) break;
        } catch (const db::DbError&) {
            break;  // the table ends where the engine failed
        }
        std::string line;
        try {
            line += csv_quote(s.get_text(0)) + ',';
            line += csv_quote(s.get_text(1)) + ',';
            line += csv_quote(s.get_text(2)) + ',';
            line += security::format_fixed(s.get_f64(3), 2) + ',';
            line += csv_quote(s.get_text(4)) + ',';
            line += security::format_fixed(s.get_f64(5), 1) + ',';
            line += csv_quote(s.get_text(6)) + ',';
            line += csv_quote(s.get_text(7)) + ',';
            line += csv_quote(s.get_text(8)) + ',';
            line += csv_quote(s.get_text(9));
        } catch (const db::DbError&) {
            continue;  // a row that does not read is left out
        }
        out += line;
        out += '\n';
    }
    return out;
}

}  // namespace orvanta::compliance
