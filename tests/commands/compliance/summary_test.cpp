/*
 * Checks the totals of get_aml_compliance_summary, from an empty database, from a small set of
 * invoices and vault rows, and with the vault table gone. Rows are written straight to the tables,
 * so the expected figures follow from the values given here.
 */
#include <regex>

#include "commands/compliance/compliance_fixture.hpp"

using orvanta::testing::ComplianceDb;

namespace {
class SummaryTest : public ComplianceDb {};
// Day, English month abbreviation and year, then the time, as in 05-Jan-2026 09:30:00.
const std::regex kSyncForm(R"(\d\d-(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)-\d{4} \d\d:\d\d:\d\d)");
}  // namespace

TEST_F(SummaryTest, EmptyDatabase) {
    auto s = ok("get_aml_compliance_summary");
    for (const char* k : {"total_audited_transactions", "high_cash_ctr_count", "structuring_alerts_count",
                          "off_hours_trades_count", "dummy_invoices_count", "unreviewed_alerts_count"})
        EXPECT_EQ(s[k], 0) << k;
    EXPECT_EQ(s["total_flagged_volume"], 0.0);
    EXPECT_EQ(s["average_risk_score"], 0.0);
    EXPECT_EQ(s["system_integrity_status"], "SHA-256 DIGESTS RECORDED (NOT VERIFIED)");
    EXPECT_TRUE(std::regex_match(s["last_audit_sync"].get<std::string>(), kSyncForm)) << s["last_audit_sync"];
}

TEST_F(SummaryTest, CountsCodesOncePerRow) {
    invoice("SOB-1", "A", 10);
    invoice("DUM-1", "A", 10, ", is_dummy", ", 1");
    invoice("SOB-2", "A", 10, ", is_dummy", ", NULL");
    vault("SOB-1", "INVOICE", "HIGH", 500000, "CTR_HIGH_CASH_THRESHOLD,OFF_HOURS_MIDNIGHT_TRADE", 1);
    vault("SOB-1", "INVOICE", "CRITICAL", 500000, "MANUAL_DUMMY_LOCK", 1);
    // This row carries two structuring codes yet raises structuring_alerts_count by one.
    vault("CRV-1", "VOUCHER", "HIGH", 400000.5, "SUSPECTED_SMURFING_STRUCTURING,RAPID_CONSECUTIVE_STRUCTURING");
    sql("UPDATE aml_audit_vault SET risk_score = 95 WHERE id = 2");

    auto s = ok("get_aml_compliance_summary");
    EXPECT_EQ(s["total_audited_transactions"], 3);
    EXPECT_EQ(s["high_cash_ctr_count"], 1);
    EXPECT_EQ(s["structuring_alerts_count"], 1);
    EXPECT_EQ(s["off_hours_trades_count"], 1);
    EXPECT_EQ(s["dummy_invoices_count"], 1);
    // 500000 + 500000 + 400000.5: the volume adds up vault rows, so SOB-1 counts twice.
    EXPECT_EQ(s["total_flagged_volume"], 1400000.5);
    // The mean is 185 / 3, written as a calculation because it has no exact decimal form.
    EXPECT_EQ(s["average_risk_score"], (45.0 + 95.0 + 45.0) / 3);
    EXPECT_EQ(s["unreviewed_alerts_count"], 2);
}

TEST_F(SummaryTest, AVaultThatCannotBeReadFailsTheSummary) {
    invoice("SOB-1", "A", 10);
    sql("DROP TABLE aml_audit_vault");
    // A missing table must surface as an error, not as a summary of zeros.
    EXPECT_EQ(fail("get_aml_compliance_summary"), "no such table: aml_audit_vault");
}
