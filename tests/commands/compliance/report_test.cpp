/*
 * Checks the text that generate_aml_regulatory_report returns: a fixed header followed by one CSV
 * line for each vault row that can be read, newest first. The tests write rows to aml_audit_vault
 * with the fixture's helpers, run the command, blank out the generation time and compare the
 * result with text built here by header(). Successful reports come through report(); the failing
 * case calls the command directly, because report() expects success and a JSON string.
 */
#include <regex>

#include "commands/compliance/compliance_fixture.hpp"

using orvanta::testing::ComplianceDb;

namespace {

class ReportTest : public ComplianceDb {
protected:
    std::string report(const std::string& type) {
        Reply r = call("generate_aml_regulatory_report", {{"reportType", type}});
        // EXPECT_TRUE records a failure and carries on, so plain error text would then make the
        // JSON parse throw.
        EXPECT_TRUE(r.ok) << r.text;
        return nlohmann::json::parse(r.text).get<std::string>();
    }
};

const std::string kRule(100, '-');

std::string header(const std::string& type_upper) {
    return kRule + "\nPAKISTAN ORVANTA \xE2\x80\x94 AML & REGULATORY FORENSICS AUDIT REPORT (" + type_upper +
           ")\nGenerated: DATE\nRegulatory Standard: FBR & SECP Cash Transaction Reporting (CTR) & Suspicious "
           "Activity (STR)\n" +
           kRule +
           "\n\nRef_No,Type,Party_Name,Amount,Risk_Level,Score,Violation_Flags,Operator,Timestamp,SHA256_Hash\n";
}

// Replaces the generation time (checked for its form) by DATE.
std::string without_time(const std::string& text) {
    // If the time has another form nothing is replaced, and the comparison with header() fails.
    static const std::regex generated("Generated: \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\n");
    return std::regex_replace(text, generated, "Generated: DATE\n", std::regex_constants::format_first_only);
}

}  // namespace

TEST_F(ReportTest, EmptyVaultIsTheHeaderAlone) {
    EXPECT_EQ(without_time(report("CTR")), header("CTR"));
    EXPECT_EQ(without_time(report("str")), header("STR"));
    EXPECT_EQ(without_time(report("")), header(""));
    // A hex escape takes in any hex digits that follow it, so the "e" must stand in a literal of
    // its own.
    EXPECT_EQ(without_time(report("stra\xC3\x9F"
                                  "e")),
              header("STRASSE"));  // full Unicode mapping
}

TEST_F(ReportTest, RowsNewestFirstQuotedPerRfc4180) {
    vault("R-1", "INVOICE", "HIGH", 500000, "CTR_HIGH_CASH_THRESHOLD");
    // vault() writes a score of 45.0 and no timestamp, so both are set afterwards. Rows are picked
    // by id, which relies on the vault starting empty and numbering from 1.
    sql("UPDATE aml_audit_vault SET risk_score = 95, timestamp = '2026-03-01 10:15:00' WHERE id = 1");
    vault("R-2", "VOUCHER", "MEDIUM", 1234.5, "A,B", 1, "Shah \"Best\", Pharmacy");
    sql("UPDATE aml_audit_vault SET timestamp = '2026-03-02 11:00:00' WHERE id = 2");
    vault("R-3", "INVOICE", "HIGH", 1, "C");
    sql("UPDATE aml_audit_vault SET timestamp = NULL WHERE id = 3");  // cannot be read: left out

    const std::string h(64, 'A');
    const std::string expected_rows =
        "\"R-2\",\"VOUCHER\",\"Shah \"\"Best\"\", Pharmacy\",1234.50,\"MEDIUM\",45.0,\"A,B\",\"ADMIN\","
        "\"2026-03-02 11:00:00\",\"" +
        h +
        "\"\n"
        "\"R-1\",\"INVOICE\",\"City Pharmacy\",500000.00,\"HIGH\",95.0,\"CTR_HIGH_CASH_THRESHOLD\",\"ADMIN\","
        "\"2026-03-01 10:15:00\",\"" +
        h + "\"\n";
    const std::string ctr = without_time(report("CTR"));
    EXPECT_EQ(ctr, header("CTR") + expected_rows);
    // Both report types list the same rows.
    EXPECT_EQ(without_time(report("STR")), header("STR") + expected_rows);
}

TEST_F(ReportTest, MissingVaultFailsWithEngineText) {
    sql("DROP TABLE aml_audit_vault");
    Reply r = call("generate_aml_regulatory_report", {{"reportType", "CTR"}});
    EXPECT_FALSE(r.ok);
    // The engine may or may not append the statement and offset, so both forms pass.
    EXPECT_TRUE(std::regex_match(r.text, std::regex("no such table: aml_audit_vault( in SELECT .* at offset \\d+)?")))
        << r.text;
}

TEST_F(ReportTest, TextCellsASpreadsheetWouldRunAsFormulasGetAnApostrophe) {
    const std::pair<std::string, std::string> cases[] = {
        {"=cmd|' /C calc'!A0", "\"'=cmd|' /C calc'!A0\""},
        {"+92 300 1234567", "\"'+92 300 1234567\""},
        {"-1+1", "\"'-1+1\""},
        {"@SUM(A1:A9)", "\"'@SUM(A1:A9)\""},
        {"\tTabbed", "\"'\tTabbed\""},
        {"\rReturn", "\"'\rReturn\""},
        {"=\"quoted\"", "\"'=\"\"quoted\"\"\""},
        {"Shah = Sons", "\"Shah = Sons\""},  // only the first character counts
        {"", "\"\""},
    };
    for (const auto& [party, cell] : cases) {
        // With one row in the vault, whatever follows the header is that row alone.
        sql("DELETE FROM aml_audit_vault");
        vault("R-1", "INVOICE", "HIGH", 10, "C", 0, party);
        const std::string text = without_time(report("CTR"));
        const std::string row = text.substr(header("CTR").size());
        // The timestamp is not fixed here, so it is copied out of the row itself: the text
        // searched for is 10 characters long and a "YYYY-MM-DD HH:MM:SS" stamp is 19.
        EXPECT_EQ(row, "\"R-1\",\"INVOICE\"," + cell + ",10.00,\"HIGH\",45.0,\"C\",\"ADMIN\",\"" +
                           row.substr(row.find(",\"ADMIN\",\"") + 10, 19) + "\",\"" + std::string(64, 'A') + "\"\n")
            << party;
    }
    // The reference and operator cells are text cells too.
    sql("DELETE FROM aml_audit_vault");
    // The reference starts with "=" and the violation codes with "-", so both cells gain the
    // apostrophe.
    vault("=HYPERLINK(\"x\")", "INVOICE", "HIGH", 10, "-X");
    const std::string text = without_time(report("CTR"));
    EXPECT_NE(text.find("\"'=HYPERLINK(\"\"x\"\")\",\"INVOICE\""), std::string::npos) << text;
    EXPECT_NE(text.find(",\"'-X\","), std::string::npos) << text;
}
