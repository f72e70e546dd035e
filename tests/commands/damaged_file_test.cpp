// A read that fails on a damaged file fails the command with the engine's
// text: never a zeroed figure, an expired licence or a missing record read
// into the failure, and nothing is stored.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/command_test.hpp"

namespace orvanta::testing {
namespace {

using nlohmann::json;

constexpr const char* kMalformed = "database disk image is malformed";

class DamagedFile : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        sql("UPDATE stores SET license_expiry = '2199-12-31'");
        ok("add_item", json{{"name", "Panadol"}, {"sku", "PAN-1"}, {"unit", "Box"}, {"basePrice", 10}});
        ok("add_batch", json{{"itemId", 1},
                             {"storeId", 1},
                             {"batchNumber", "B-1"},
                             {"expiryDate", "2090-12-31"},
                             {"quantity", 50},
                             {"purchasePrice", 5}});
    }

    json sell() {
        return ok("create_invoice_atomic",
                  json{{"customerName", "City Pharmacy"},
                       {"storeId", 1},
                       {"items", {{{"item_id", 1}, {"quantity", 5}, {"unit_price", 10}, {"total_price", 50}}}},
                       {"taxAmount", 0},
                       {"discountAmount", 0},
                       {"userId", 1}});
    }

    // Fills the root page of each table, and of each of its indexes (a read
    // may go through one alone), with bytes no page can hold, as a failing
    // disk might.
    void damage_root_of(const std::vector<std::string>& tables) {
        std::vector<std::int64_t> pages;
        for (const auto& t : tables) {
            auto st = conn().prepare("SELECT rootpage FROM sqlite_master WHERE tbl_name = ?1 AND rootpage > 0");
            st.bind(1, t);
            while (st.step()) pages.push_back(st.get_i64(0));
        }
        damage_pages(pages);
    }
    std::int64_t count(const std::string& table) { return scalar_i64("SELECT COUNT(*) FROM " + table); }
};

TEST_F(DamagedFile, SummariesFailInsteadOfAnsweringZeros) {
    // The slow movers are the one read of the items the summary makes when
    // nothing is sold; the vault figures the only reads of the vault.
    damage_root_of({"items", "aml_audit_vault"});
    for (const char* command : {"get_analytics_summary", "get_aml_compliance_summary"})
        EXPECT_EQ(fail(command), kMalformed) << command;
}

TEST_F(DamagedFile, ASaleAnswersTheEngineTextNotAnExpiredLicence) {
    const std::int64_t audits = count("audit_logs");
    damage_root_of({"stores"});
    EXPECT_EQ(fail("create_invoice_atomic",
                   json{{"customerName", "City Pharmacy"},
                        {"storeId", 1},
                        {"items", {{{"item_id", 1}, {"quantity", 5}, {"unit_price", 10}, {"total_price", 50}}}},
                        {"taxAmount", 0},
                        {"discountAmount", 0},
                        {"userId", 1}}),
              kMalformed);
    EXPECT_EQ(count("invoices"), 0);
    EXPECT_EQ(count("invoice_items"), 0);
    EXPECT_EQ(count("aml_audit_vault"), 0);
    EXPECT_EQ(count("audit_logs"), audits);
    EXPECT_EQ(scalar_i64("SELECT quantity FROM batches"), 50);
}

TEST_F(DamagedFile, PostingAndLockingAnswerTheEngineTextNotNotFound) {
    sell();
    ok("add_voucher", json{{"voucherType", "CRV"}, {"partyName", "City Pharmacy"}, {"amount", 20}});
    const std::int64_t audits = count("audit_logs");
    const std::int64_t vault = count("aml_audit_vault");
    damage_root_of({"invoices", "vouchers"});
    struct Case {
        const char* command;
        json args;
    };
    const std::vector<Case> cases = {
        {"flag_dummy_invoice", {{"invoiceId", 1}, {"reason", "r"}}},
        {"toggle_invoice_posting", {{"invoiceId", 1}}},
        {"toggle_voucher_posting", {{"voucherId", 1}}},
    };
    for (const Case& c : cases) EXPECT_EQ(fail(c.command, c.args), kMalformed) << c.command;
    // Nothing stored: no stock came back, no audit or vault row was written.
    EXPECT_EQ(scalar_i64("SELECT quantity FROM batches"), 45);
    EXPECT_EQ(count("audit_logs"), audits);
    EXPECT_EQ(count("aml_audit_vault"), vault);
}

}  // namespace
}  // namespace orvanta::testing
