// Vouchers: types, numbers, AML scoring and sealing, posting and deletion.
#include <regex>
#include <set>

#include "commands/purchasing/purchasing_fixture.hpp"
#include "security/integrity_digest.hpp"
#include "util/time.hpp"

namespace orvanta::testing {
namespace {

using json = nlohmann::json;

// Builds the arguments without checking them, so tests can pass bad types and amounts straight to
// the command. The default party name also appears literally in the expected audit texts.
json add(const std::string& type, double amount, const std::string& party = "North Depot") {
    return {{"voucherType", type}, {"partyName", party}, {"amount", amount}};
}

using Vouchers = PurchasingTest;

// Accepted types are compared in their stored form, and refused ones must leave nothing behind.
TEST_F(Vouchers, TypesAreUpperCasedAndOnlyTheFiveCodesPass) {
    for (const auto& [sent, stored] : std::vector<std::pair<std::string, std::string>>{
             {"crv", "CRV"}, {"Jv", "JV"}, {"cpv", "CPV"}, {"BPV", "BPV"}, {"brv", "BRV"}}) {
        json v = ok("add_voucher", add(sent, 100));
        EXPECT_EQ(v["voucher_type"], stored);
        // The pattern is built from the stored code, so a voucher sent as "crv" must be numbered
        // CRV- and then 14 digits. The last group allows a further numeric suffix.
        EXPECT_TRUE(std::regex_match(v["voucher_number"].get<std::string>(), std::regex(stored + R"(-\d{14}(-\d+)?)")));
    }
    // Unlike the party name, the type is not trimmed: " CRV" is refused although "crv" passes.
    for (const std::string bad : {" CRV", "CASH_RECEIPT", "", "CR V"})
        EXPECT_EQ(fail("add_voucher", add(bad, 100)), "Invalid voucher type. Must be CRV, CPV, JV, BPV, or BRV.");
    // Five accepted types give five rows, so the four refused ones stored nothing.
    EXPECT_EQ(count("vouchers"), 5);
}

// The party's name is stored trimmed (the Unicode rule the ledger trims what
// is typed with) and sealed as stored, so the party's ledger finds the voucher.
TEST_F(Vouchers, ThePartyNameIsStoredTrimmedAndThePartysLedgerFindsIt) {
    // The last two cases use a no-break space, an ideographic space and an em space. Each takes
    // several bytes in UTF-8, so a trim that knows only ASCII blanks would leave them. The space
    // inside the name must stay.
    const std::pair<const char*, const char*> cases[] = {
        {"  Ali Medical ", "Ali Medical"},
        {"Other Chemist ", "Other Chemist"},
        {"\u00a0Other Chemist", "Other Chemist"},
        {"\u3000Other Chemist\u2003", "Other Chemist"},
    };
    for (const auto& [typed, stored] : cases) {
        SCOPED_TRACE(typed);
        // The queries below have no WHERE clause, so each case needs to be the only voucher and
        // the only audit row.
        sql("DELETE FROM vouchers; DELETE FROM audit_logs");
        const json v = ok("add_voucher", add("CRV", 2500, typed));
        EXPECT_EQ(v["party_name"], stored);
        EXPECT_EQ(scalar_text("SELECT party_name FROM vouchers"), stored);
        // The hash is recomputed from the trimmed name. Sealing the name as typed would give
        // another value and fail here.
        EXPECT_EQ(v["integrity_hash"],
                  security::vault_integrity_hash(v["voucher_number"].get<std::string>(), stored, 2500.0,
                                                 v["created_at"].get<std::string>(), "ADMIN"));
        EXPECT_EQ(scalar_text("SELECT new_values FROM audit_logs"), std::string("CRV Rs. 2500.00 for ") + stored);
        // The ledger is asked for the trimmed name. The size is asserted before the first entry is
        // indexed, because indexing an empty array would not be a valid read.
        const json ledger = ok("get_party_ledger", {{"partyName", stored}});
        ASSERT_EQ(ledger.size(), 1u);
        EXPECT_EQ(ledger[0]["ref_no"], v["voucher_number"]);
    }
}

TEST_F(Vouchers, AmountsMustBeAboveZeroAndFinite) {
    // Zero itself is refused, not just negative amounts, and 1.5e12 lies above the limit of 1e12.
    // The streamed amount tells which value failed.
    for (double amount : {0.0, -5.0, 1.5e12})
        EXPECT_EQ(fail("add_voucher", add("CRV", amount)),
                  "INVALID_AMOUNT: Voucher amount must be a finite amount above 0 and at most 1,000,000,000,000.")
            << amount;
    // Counts cannot be negative, so a sum of zero proves that all three tables are empty.
    EXPECT_EQ(count("vouchers") + count("audit_logs") + count("aml_audit_vault"), 0);
}

TEST_F(Vouchers, AVoucherIsStoredPostedSealedAndAudited) {
    // Taken in local time before the call. Only the year, month and quarter are compared, as finer
    // buckets could roll over between this line and the save.
    const timeutil::TimeBuckets before = timeutil::time_buckets(timeutil::local_now());
    // No description is sent, and the reply must then hold an empty string rather than null.
    json v = ok("add_voucher", json{{"voucherType", "crv"}, {"partyName", "North Depot"}, {"amount", 1500}});
    EXPECT_EQ(v["status"], "POSTED");
    EXPECT_EQ(v["description"], "");
    EXPECT_DOUBLE_EQ(v["amount"].get<double>(), 1500.0);
    // The reply gives the time in UTC with an explicit offset; the character class leaves room for
    // fractions of a second.
    EXPECT_TRUE(std::regex_match(v["created_at"].get<std::string>(), std::regex(R"(\d{4}-\d\d-\d\dT[\d:.]+\+00:00)")));
    EXPECT_EQ(v["created_year"], before.year);
    EXPECT_EQ(v["created_month"], before.month);
    EXPECT_EQ(v["created_quarter"], before.quarter);
    // The seal covers the number, party, amount, creation time and user. The time is the text
    // found in the reply, so changing its format there would break this comparison.
    EXPECT_EQ(v["integrity_hash"], security::vault_integrity_hash(v["voucher_number"].get<std::string>(), "North Depot",
                                                                  1500.0, v["created_at"].get<std::string>(), "ADMIN"));
    // Joining the columns with || checks them in one query. A NULL in any of them would turn the
    // whole result NULL, so it also shows that they are filled.
    EXPECT_EQ(scalar_text("SELECT integrity_hash || '|' || status || '|' || created_year FROM vouchers"),
              v["integrity_hash"].get<std::string>() + "|POSTED|" + std::to_string(before.year));
    // The audit row identifies the voucher by its number, not by its row id.
    EXPECT_EQ(scalar_text("SELECT entity_type || '|' || entity_id || '|' || action || '|' || new_values || '|' || "
                          "modified_by || '|' || notes FROM audit_logs"),
              "VOUCHER|" + v["voucher_number"].get<std::string>() +
                  "|CREATE|CRV Rs. 1500.00 for North Depot|ADMIN|Voucher created and cryptographically hashed");

    // The reply and a later read agree but for the stored timestamp.
    json listed = ok("get_vouchers")[0];
    EXPECT_NE(listed["created_at"], v["created_at"]);
    // Once shown to differ, the timestamps are removed from both objects. The comparison then
    // covers all other keys, including one present on only one side.
    listed.erase("created_at");
    v.erase("created_at");
    EXPECT_EQ(listed, v);
}

TEST_F(Vouchers, CashTypesAreScoredAsCashAndTheRestAsBank) {
    // All three vouchers carry the same amount, so a difference in their flags can come only from
    // the type.
    json crv = ok("add_voucher", add("CRV", 600000));
    json brv = ok("add_voucher", add("BRV", 600000));
    json jv = ok("add_voucher", add("JV", 600000));
    EXPECT_NE(crv["aml_flags"].get<std::string>().find("CTR_HIGH_CASH_THRESHOLD"), std::string::npos);
    EXPECT_EQ(crv["is_flagged_aml"], 1);
    EXPECT_EQ(brv["aml_flags"].get<std::string>().find("CTR_HIGH_CASH_THRESHOLD"), std::string::npos);
    EXPECT_EQ(jv["aml_flags"].get<std::string>().find("CTR_HIGH_CASH_THRESHOLD"), std::string::npos);
    // Picks the vault row by voucher number and checks that the receipt is marked as reported.
    EXPECT_EQ(
        scalar_text("SELECT reference_no || '|' || entity_type || '|' || operator_username || '|' || is_reported_ctr "
                    "FROM aml_audit_vault WHERE reference_no = '" +
                    crv["voucher_number"].get<std::string>() + "'"),
        crv["voucher_number"].get<std::string>() + "|VOUCHER|ADMIN|1");
}

TEST_F(Vouchers, AFailedVaultRowFailsTheVoucherAndAFailedAuditRowDoesNot) {
    // The trigger makes each insert into the vault fail, and its message must come through in the
    // reply. No voucher may remain, so the voucher and its vault row stand or fall together.
    sql("CREATE TRIGGER vault_down BEFORE INSERT ON aml_audit_vault BEGIN SELECT RAISE(ABORT, 'vault down'); END");
    EXPECT_EQ(fail("add_voucher", add("CRV", 600000)), "Failed saving AML vault record: vault down");
    EXPECT_EQ(count("vouchers") + count("audit_logs"), 0);

    // The first trigger is dropped so that the audit table is the only thing failing from here on.
    sql("DROP TRIGGER vault_down");
    sql("CREATE TRIGGER audit_down BEFORE INSERT ON audit_logs BEGIN SELECT RAISE(ABORT, 'audit down'); END");
    json v = ok("add_voucher", add("CPV", 250, "Karachi Traders"));
    EXPECT_EQ(count("vouchers"), 1);
    EXPECT_EQ(count("audit_logs"), 0);
    // The audit trigger is still active, so toggling must survive a failed audit row just as
    // adding does.
    EXPECT_EQ(ok("toggle_voucher_posting", json{{"voucherId", v["id"]}})["status"], "UNPOSTED");
}

TEST_F(Vouchers, VouchersOfOneTypeWithinOneSecondGetDistinctNumbers) {
    std::set<std::string> numbers;
    // The set drops duplicates, so a size of 4 means that all numbers differ. Calls this close
    // together usually share a second, where the time alone could not tell the numbers apart.
    for (int i = 0; i < 4; ++i) numbers.insert(ok("add_voucher", add("CRV", 10 + i))["voucher_number"]);
    EXPECT_EQ(numbers.size(), 4u);
}

TEST_F(Vouchers, OldRowsListWithDefaultsAndUnreadableRowsAreLeftOut) {
    EXPECT_EQ(ok_text("get_vouchers"), "[]");
    voucher("CRV-OLD", "CRV", "Old Party", 75, "2025-06-01 08:00:00");
    // Empties the columns that a row without computed values would lack. No WHERE is needed while
    // this is the only voucher.
    sql("UPDATE vouchers SET is_dummy = NULL, is_flagged_aml = NULL, aml_risk_score = NULL, aml_flags = NULL, "
        "integrity_hash = NULL, created_hour = NULL, created_day = NULL, created_week = NULL, created_month = NULL, "
        "created_quarter = NULL, created_year = NULL");
    voucher("CRV-NOTIME", "CRV", "P", 1, "x");
    // A row without a creation time is skipped, and the list still succeeds with the readable row.
    sql("UPDATE vouchers SET created_at = NULL WHERE voucher_number = 'CRV-NOTIME'");

    // The missing year falls back to the current local year, not to the 2025 in created_at. The
    // other buckets are fixed defaults too: a June date would give month 6 and quarter 2, yet 1
    // and 1 are expected.
    const int year = timeutil::local_now().year;
    // Compares the raw text, so the order of the keys and the form of numbers, such as 75.0, are
    // part of what is checked.
    EXPECT_EQ(
        ok_text("get_vouchers"),
        R"([{"id":1,"voucher_number":"CRV-OLD","voucher_type":"CRV","party_name":"Old Party","amount":75.0,)"
        R"("description":"","status":"POSTED","created_at":"2025-06-01 08:00:00","is_dummy":0,"is_flagged_aml":0,)"
        R"("aml_risk_score":0.0,"aml_flags":"","integrity_hash":"","created_hour":0,"created_day":1,)"
        R"("created_week":1,"created_month":1,"created_quarter":1,"created_year":)" +
            std::to_string(year) + "}]");
}

TEST_F(Vouchers, TogglingFlipsTheStatusWithAnAuditRowEachTime) {
    json v = ok("add_voucher", add("BPV", 900));
    const json id = {{"voucherId", v["id"]}};
    json off = ok("toggle_voucher_posting", id);
    EXPECT_EQ(off["status"], "UNPOSTED");
    EXPECT_EQ(off["voucher_number"], v["voucher_number"]);
    EXPECT_EQ(ok("toggle_voucher_posting", id)["status"], "POSTED");
    // The inner query sorts by id before the rows are joined, so the text follows the order of the
    // toggles. The action column holds the new status, and the CREATE row is filtered out.
    EXPECT_EQ(scalar_text("SELECT group_concat(action || ':' || new_values || ':' || notes, ' | ') FROM "
                          "(SELECT * FROM audit_logs WHERE action <> 'CREATE' ORDER BY id)"),
              "UNPOSTED:Status changed from POSTED to UNPOSTED:Voucher status toggled | "
              "POSTED:Status changed from UNPOSTED to POSTED:Voucher status toggled");
    EXPECT_EQ(fail("toggle_voucher_posting", R"({"voucherId":42})"), "Voucher #42 not found");

    // A row that cannot be read back (a missing date, a text that is not
    // UTF-8, which would make the reply invalid) fails the change, which is
    // rolled back with its audit row.
    const std::int64_t audits = count("audit_logs");
    // Each entry damages one column. In UTF-8 the byte ff never occurs, c3 opens a sequence that
    // is cut off here, and 80 is a continuation byte with nothing before it.
    for (const char* damage : {"created_at = NULL", "party_name = CAST(x'4e6f7274ff' AS TEXT)",
                               "description = CAST(x'c3' AS TEXT)", "voucher_number = CAST(x'80' AS TEXT)"}) {
        // Repairs the damage of the previous pass, so only one column is bad at a time. Setting
        // the status to POSTED makes a missed rollback visible, because the toggle would leave
        // UNPOSTED.
        sql("UPDATE vouchers SET status = 'POSTED', created_at = '2026-01-01 00:00:00', party_name = 'P', "
            "description = 'D', voucher_number = 'BPV-1'");
        sql(std::string("UPDATE vouchers SET ") + damage);
        EXPECT_EQ(fail("toggle_voucher_posting", id),
                  "Voucher #" + std::to_string(v["id"].get<int>()) + " could not be read back after the change")
            << damage;
        EXPECT_EQ(scalar_text("SELECT status FROM vouchers"), "POSTED") << damage;
        EXPECT_EQ(count("audit_logs"), audits) << damage;
    }
}

TEST_F(Vouchers, DeletingRemovesTheRowWithAnAuditRowAndKeepsTheVault) {
    // The amount is high enough to leave a vault row, which must outlive the voucher.
    json v = ok("add_voucher", add("CRV", 600000));
    EXPECT_EQ(ok_text("delete_voucher", json{{"id", v["id"]}}), "true");
    EXPECT_EQ(count("vouchers"), 0);
    EXPECT_EQ(count("aml_audit_vault"), 1);
    // Sorting by id downwards puts the deletion first, ahead of the CREATE row. The voucher is
    // described in old_values, as nothing remains of it afterwards.
    EXPECT_EQ(scalar_text("SELECT action || '|' || entity_id || '|' || old_values FROM audit_logs ORDER BY id DESC"),
              "DELETE|" + v["voucher_number"].get<std::string>() + "|CRV Rs. 600000.00 for North Depot");
    // Deleting an unknown id also answers true but writes no audit row: the count stays at 2, one
    // for the creation and one for the real deletion.
    EXPECT_EQ(ok_text("delete_voucher", R"({"id":42})"), "true");
    EXPECT_EQ(count("audit_logs"), 2);
}

}  // namespace
}  // namespace orvanta::testing
