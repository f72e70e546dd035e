// The commands the window runs beside each other and beside a write: each
// must change nothing. Every one is called on a database of demo data with
// arguments that reach its body, and no commit may come of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/command_test.hpp"

namespace orvanta::testing {
namespace {

class ReadOnlyCommands : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        ASSERT_EQ(ok("load_demo_pharma_data"), true);
    }
    // Counts the commits other connections made since the last call.
    std::int64_t data_version() { return scalar_i64("PRAGMA data_version"); }
};

TEST_F(ReadOnlyCommands, NoneOfThemCommitsAnything) {
    ASSERT_GT(scalar_i64("SELECT COUNT(*) FROM invoices"), 0);
    const std::string invoice = scalar_text("SELECT invoice_number FROM invoices ORDER BY id LIMIT 1");
    const std::string customer = scalar_text("SELECT customer_name FROM invoices ORDER BY id LIMIT 1");
    const std::int64_t item = scalar_i64("SELECT item_id FROM batches ORDER BY id LIMIT 1");
    const std::int64_t supplier = scalar_i64("SELECT id FROM suppliers ORDER BY id LIMIT 1");
    const json line = {{"item_id", item},   {"quantity", 2},     {"bonus_quantity", 0}, {"unit_price", 10.0},
                       {"disc1_rate", 0.0}, {"disc2_rate", 0.0}, {"total_price", 20.0}};
    // Commands left out take no arguments.
    const std::map<std::string, json> args = {
        {"calculate_invoice_totals", {{"items", json::array({line})}, {"taxRate", 5.0}, {"discountAmount", 1.0}}},
        {"generate_aml_regulatory_report", {{"reportType", "CTR"}}},
        {"get_audit_history", {{"entityType", "invoice"}, {"entityId", "1"}}},
        {"get_customer_invoices_sorted", {{"customerName", customer}}},
        {"get_customer_risk_profile", {{"customerName", customer}}},
        {"get_invoice_details", {{"invoiceQuery", invoice}}},
        {"get_item_batches", {{"itemId", item}, {"includeEmpty", true}}},
        {"get_latest_invoices", {{"limit", 10}}},
        {"get_next_vendor_sku", {{"vendorId", supplier}}},
        {"get_party_ledger", {{"partyName", customer}}},
        {"get_stock_position", {{"dateFrom", "2000-01-01"}, {"dateTo", "2100-01-01"}}},
        {"get_temporal_analytics", {{"dimension", "DAY"}}},
        // Nothing listens on port 1: the probe fails, and still writes nothing.
        {"test_admin_connection", {{"hostIp", "127.0.0.1"}, {"port", 1}, {"secretToken", "key"}}},
    };
    const std::int64_t version = data_version();
    for (const auto& name : command_table().names()) {
        if (!command_reads_only(name)) continue;
        const auto it = args.find(name);
        const Reply reply = call(name, it == args.end() ? json::object() : it->second);
        if (name != "test_admin_connection") {
            EXPECT_TRUE(reply.ok) << name << ": " << reply.text;
        }
        EXPECT_EQ(data_version(), version) << name << " committed a change";
    }
    // The check itself sees a commit of another connection.
    ok("add_supplier", {{"name", "After the reads"}});
    EXPECT_NE(data_version(), version);
    // Nor is any file written beside the database.
    EXPECT_FALSE(std::filesystem::exists(dir_.orvanta_dir() / "network.json"));
}

}  // namespace
}  // namespace orvanta::testing
