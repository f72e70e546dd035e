/*
 * Checks the figures and alert text of get_customer_risk_profile for one party. The tests insert
 * invoices and sales returns under a customer name, then read the profile by that name, so the
 * name is the link between the two tables. Dummy invoices are left out of the sums, and the billed
 * total, returns and dues then decide the two risk flags and the message.
 */
#include <regex>

#include "commands/compliance/compliance_fixture.hpp"

using orvanta::testing::ComplianceDb;

namespace {

class RiskProfileTest : public ComplianceDb {
protected:
    void sales_return(const std::string& number, const std::string& customer, double amount) {
        // The values are spliced into the SQL text, so a name with an apostrophe would break the
        // statement.
        sql("INSERT INTO sales_returns (return_number, customer_name, total_amount, reason) VALUES ('" + number +
            "', '" + customer + "', " + std::to_string(amount) + ", 'damaged')");
    }
    nlohmann::json profile(const std::string& name) {
        return ok("get_customer_risk_profile", {{"customerName", name}});
    }
};

}  // namespace

TEST_F(RiskProfileTest, SumsRealInvoicesAndReturns) {
    // The extra columns and values are appended to the lists as they stand, so both must begin
    // with a comma and match in number.
    invoice("SOB-1", "City Pharmacy", 60, ", due_balance", ", 25");
    invoice("SOB-2", "City Pharmacy", 40, ", due_balance, is_dummy", ", 5, NULL");  // NULL counts as real
    invoice("DUM-1", "City Pharmacy", 900, ", due_balance, is_dummy", ", 900, 1");
    invoice("SOB-3", "City Pharmacy Two", 1000);  // another party
    sales_return("SR-1", "City Pharmacy", 16);

    Reply r = call("get_customer_risk_profile", {{"customerName", "City Pharmacy"}});
    ASSERT_TRUE(r.ok) << r.text;
    // The raw text is compared, which also fixes the key order and the 100.0 number form. One
    // return is enough for the flag here: 16 / 100 is 0.16, above 0.15. The dues are 25 + 5 = 30,
    // and the two alerts are joined by " | ".
    EXPECT_EQ(r.text,
              "{\"customer_name\":\"City Pharmacy\",\"total_invoices\":2,\"total_amount_billed\":100.0,"
              "\"total_returns_count\":1,\"total_returns_amount\":16.0,\"pending_outstanding_balance\":30.0,"
              "\"is_high_return_risk\":true,\"has_pending_balance\":true,\"risk_alert_message\":"
              "\"HIGH RETURN RISK: Store has frequent return claims! | OUTSTANDING BILL OVERDUE: Pending balance on "
              "khata!\"}");
}

// The profile reads the party as the ledger does: the whole name, ASCII case
// aside, what is asked for trimmed by the Unicode rule.
TEST_F(RiskProfileTest, ReadsThePartyAsTheLedgerDoes) {
    invoice("SOB-1", "Walkin Party", 150000);
    invoice("SOB-2", "Walkin Party", 150000);
    invoice("SOB-3", "Walkin Party", 150000);
    invoice("SOB-4", "WALKIN PARTY", 150000, ", due_balance", ", 40");
    invoice("SOB-5", "Walkin Party Two", 150000, ", due_balance", ", 70");
    sales_return("SR-1", "walkin party", 10);
    sales_return("SR-2", "Walkin Party Two", 10);
    const json ledger = ok("get_party_ledger", {{"partyName", "Walkin Party"}});
    // The ledger and the profile must agree on the same four invoices, 4 x 150000 = 600000, with
    // SOB-5 in neither.
    ASSERT_EQ(ledger.size(), 4u);
    // The last form has a leading space and a trailing no-break space, which a trim of ASCII
    // blanks alone would leave in place.
    for (const char* asked : {"Walkin Party", "WALKIN PARTY", " walkin party\u00a0"}) {
        SCOPED_TRACE(asked);
        const json p = profile(asked);
        EXPECT_EQ(p["total_invoices"], 4);
        EXPECT_EQ(p["total_amount_billed"], 600000.0);
        EXPECT_EQ(p["total_returns_count"], 1);
        EXPECT_EQ(p["total_returns_amount"], 10.0);
        EXPECT_EQ(p["pending_outstanding_balance"], 40.0);
    }
}

TEST_F(RiskProfileTest, ReturnRiskThresholds) {
    // A name without rows is not an error: it gives zeros and a clear standing.
    auto p = profile("Nobody");
    EXPECT_EQ(p["total_invoices"], 0);
    EXPECT_EQ(p["is_high_return_risk"], false);
    EXPECT_EQ(p["has_pending_balance"], false);
    EXPECT_EQ(p["risk_alert_message"], "ACCOUNT IN GOOD STANDING");

    invoice("SOB-1", "Ratio", 100);
    sales_return("SR-1", "Ratio", 15);  // exactly 0.15: not above
    EXPECT_EQ(profile("Ratio")["is_high_return_risk"], false);
    sales_return("SR-2", "Ratio", 0.01);  // a second return, whatever its amount
    EXPECT_EQ(profile("Ratio")["risk_alert_message"], "HIGH RETURN RISK: Store has frequent return claims!");

    invoice("DUM-1", "OnlyDummy", 100, ", is_dummy", ", 1");
    sales_return("SR-3", "OnlyDummy", 500);  // billed 0: no ratio
    EXPECT_EQ(profile("OnlyDummy")["is_high_return_risk"], false);

    // A due below half a paisa counts as none: a negative one, and one left
    // by the rounding of a fully paid sale's additions.
    invoice("SOB-2", "Credit", 100, ", due_balance", ", -10");
    auto c = profile("Credit");
    // The credit of 10 is reported as 0.0, not as a negative balance.
    EXPECT_EQ(c["pending_outstanding_balance"], 0.0);
    EXPECT_EQ(c["has_pending_balance"], false);
    // The due is passed as SQL text and keeps its tiny value, whereas the net amount goes through
    // std::to_string, which writes six decimals.
    invoice("SOB-4", "Paid", 12.350000000000001, ", due_balance", ", 1.7763568394002505e-15");
    invoice("SOB-5", "Paid", 100, ", due_balance", ", 0.0049");
    // The two dues add up to about 0.0049, still under 0.005, so neither the balance nor the alert
    // shows them.
    EXPECT_EQ(profile("Paid")["pending_outstanding_balance"], 0.0);
    EXPECT_EQ(profile("Paid")["risk_alert_message"], "ACCOUNT IN GOOD STANDING");
    invoice("SOB-3", "Owes", 100, ", due_balance", ", 0.5");
    EXPECT_EQ(profile("Owes")["risk_alert_message"], "OUTSTANDING BILL OVERDUE: Pending balance on khata!");
}

TEST_F(RiskProfileTest, FailedReadFailsTheProfile) {
    invoice("SOB-1", "City Pharmacy", 100);
    sql("DROP TABLE sales_returns");
    // The invoices can still be read, but no partial profile is returned.
    Reply r = call("get_customer_risk_profile", {{"customerName", "City Pharmacy"}});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(std::regex_match(r.text, std::regex("no such table: sales_returns( in SELECT .* at offset \\d+)?")))
        << r.text;
}
