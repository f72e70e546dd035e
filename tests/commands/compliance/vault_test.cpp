/*
 * Checks the vault listing of get_aml_vault_records and the locking of an invoice by
 * flag_dummy_invoice. The listing tests write vault rows directly and compare filters, order,
 * record form and the row limit. The lock tests start from a sale whose stock has already left the
 * batches, call the command, then read batches, invoice and vault back to see that stock returns
 * once and that a failed lock changes nothing.
 */
#include <chrono>
#include <regex>
#include <thread>

#include "util/time.hpp"

#include "commands/compliance/compliance_fixture.hpp"

using orvanta::testing::ComplianceDb;

namespace {

class VaultTest : public ComplianceDb {};

std::vector<std::string> refs(const nlohmann::json& rows) {
    std::vector<std::string> out;
    // Keeps the order of the reply, so comparing the result also checks the sorting.
    for (const auto& r : rows) out.push_back(r["reference_no"]);
    return out;
}

}  // namespace

TEST_F(VaultTest, FiltersByLevelAndType) {
    vault("I-1", "INVOICE", "HIGH", 10, "CTR_HIGH_CASH_THRESHOLD");
    vault("V-2", "VOUCHER", "HIGH", 20, "OFF_HOURS_MIDNIGHT_TRADE");
    vault("I-3", "INVOICE", "CRITICAL", 30, "MANUAL_DUMMY_LOCK");
    vault("V-4", "VOUCHER", "MEDIUM", 40, "OFF_HOURS_MIDNIGHT_TRADE");

    using V = std::vector<std::string>;
    EXPECT_EQ(refs(ok("get_aml_vault_records")), (V{"V-4", "I-3", "V-2", "I-1"}));
    // Filter values match whatever their letter case, and the rows still come newest first.
    EXPECT_EQ(refs(ok("get_aml_vault_records", {{"filterRisk", "high"}})), (V{"V-2", "I-1"}));
    EXPECT_EQ(refs(ok("get_aml_vault_records", {{"filterType", "voucher"}})), (V{"V-4", "V-2"}));
    EXPECT_EQ(refs(ok("get_aml_vault_records", {{"filterRisk", "HIGH"}, {"filterType", "Invoice"}})), (V{"I-1"}));
    // ALL and null both mean no filter.
    EXPECT_EQ(refs(ok("get_aml_vault_records", {{"filterRisk", "ALL"}, {"filterType", nullptr}})),
              (V{"V-4", "I-3", "V-2", "I-1"}));
    // An empty string is a filter of its own and matches no row, unlike null.
    EXPECT_TRUE(ok("get_aml_vault_records", {{"filterRisk", ""}}).empty());
    EXPECT_TRUE(ok("get_aml_vault_records", {{"filterRisk", "LOW"}}).empty());
    // The time frame argument leaves the result unchanged.
    EXPECT_EQ(ok("get_aml_vault_records", {{"timeFrame", "month"}}), ok("get_aml_vault_records"));
    // A filter is bound as a value, never spliced into the statement.
    EXPECT_TRUE(ok("get_aml_vault_records", {{"filterRisk", "x' OR '1'='1"}}).empty());
}

TEST_F(VaultTest, RecordFormAndStrictRows) {
    vault("I-1", "INVOICE", "HIGH", 500000, "CTR_HIGH_CASH_THRESHOLD");
    vault("I-2", "INVOICE", "HIGH", 10, "X");
    sql("UPDATE aml_audit_vault SET is_reported_ctr = NULL WHERE reference_no = 'I-2'");
    Reply r = call("get_aml_vault_records");
    ASSERT_TRUE(r.ok) << r.text;
    auto rows = nlohmann::json::parse(r.text);
    ASSERT_EQ(rows.size(), 1u);  // the row with a NULL column is left out
    // vault() sets neither the time buckets nor the timestamp, so hour 0, day 1 and year 2026 are
    // the table's own defaults. The pattern is anchored at both ends, which fixes the key order
    // and the absence of further fields; amounts keep a decimal point even when whole.
    EXPECT_TRUE(std::regex_search(
        r.text,
        std::regex(R"(^\[\{"id":1,"reference_no":"I-1","entity_type":"INVOICE","party_name":"City Pharmacy",)"
                   R"("amount":500000\.0,"risk_level":"HIGH","risk_score":45\.0,"violation_codes":)"
                   R"("CTR_HIGH_CASH_THRESHOLD","reason_narrative":"why","operator_username":"ADMIN",)"
                   R"("timestamp":"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d","hour":0,"day":1,"week":1,"month":1,)"
                   R"("quarter":1,"year":2026,"is_reported_ctr":0,"is_reported_str":0,"integrity_hash":"A{64}"\}\]$)")))
        << r.text;
}

TEST_F(VaultTest, AtMostTwoHundredNewestRows) {
    // One transaction spares SQLite a commit for each of the 250 inserts.
    sql("BEGIN");
    for (int i = 1; i <= 250; ++i) vault("R-" + std::to_string(i), "INVOICE", "HIGH", i, "C");
    sql("COMMIT");
    auto rows = ok("get_aml_vault_records", {{"filterRisk", "HIGH"}});
    ASSERT_EQ(rows.size(), 200u);
    EXPECT_EQ(rows.front()["id"], 250);
    // Ids 250 down to 51 make 200 rows; the 50 oldest drop out.
    EXPECT_EQ(rows.back()["id"], 51);
}

// Starts from one sale, SOB-1, and three batches of one item, in the state that holds after the
// sale: the batches show what is left on the shelf.
class DummyLockTest : public ComplianceDb {
protected:
    void SetUp() override {
        ComplianceDb::SetUp();
        // Batch ids 10, 11 and 12 hold 0, 13 and 40 units; the expected stock vectors below follow
        // that order.
        sql("INSERT INTO items (id, name, sku, unit, base_price) VALUES (1, 'Panadol', 'PAN-1', 'BOX', 10);"
            "INSERT INTO batches (id, item_id, store_id, batch_number, expiry_date, quantity, purchase_price) VALUES "
            "(10, 1, 1, 'A', '2026-06-30', 0, 5), (11, 1, 1, 'B', '2026-09-30', 13, 5), "
            "(12, 1, 1, 'C', '2027-01-31', 40, 5);");
        // A sale of 10 + 2 bonus drawn from A (5) and B (7), and 3 more from B.
        sale_ = invoice("SOB-1", "City Pharmacy", 1500.5);
        // A line's quantity already includes its bonus units, and both lines of the first sale
        // repeat its bonus of 2. Adding the bonus on top would return 7 to A and 12 to B instead
        // of 5 and 10. The rows are inserted by plain SQL and the batches above already stand at
        // their values after the sale.
        sql("INSERT INTO invoice_items (invoice_id, item_id, batch_id, quantity, bonus_quantity, unit_price, "
            "total_price) VALUES (" +
            std::to_string(sale_) + ", 1, 10, 5, 2, 100, 500), (" + std::to_string(sale_) +
            ", 1, 11, 7, 2, 100, 700), (" + std::to_string(sale_) + ", 1, 11, 3, 0, 100, 300)");
    }
    // Quantities by batch id, hence always A, B, C.
    std::vector<std::int64_t> stock() {
        std::vector<std::int64_t> q;
        auto s = conn().prepare("SELECT quantity FROM batches ORDER BY id");
        while (s.step()) q.push_back(s.get_i64(0));
        return q;
    }
    // Id of SOB-1, set in SetUp.
    std::int64_t sale_ = 0;
};

TEST_F(DummyLockTest, LocksInvoiceReturnsStockOnceAndWritesVaultRow) {
    // The clock is read on both sides of the call, so a lock that runs across the turn of an hour
    // still matches one of the two readings.
    const auto before = orvanta::timeutil::time_buckets(orvanta::timeutil::local_now());
    ASSERT_EQ(ok("flag_dummy_invoice", {{"invoiceId", sale_}, {"reason", "Operator locked via Context Menu"}}), true);
    const auto after = orvanta::timeutil::time_buckets(orvanta::timeutil::local_now());
    auto bucket_text = [](const orvanta::timeutil::TimeBuckets& b) {
        return std::to_string(b.hour) + "/" + std::to_string(b.day) + "/" + std::to_string(b.week) + "/" +
               std::to_string(b.month) + "/" + std::to_string(b.quarter) + "/" + std::to_string(b.year);
    };
    const std::string stored = scalar_text(
        "SELECT hour || '/' || day || '/' || week || '/' || month || '/' || quarter || '/' || year FROM "
        "aml_audit_vault");
    EXPECT_TRUE(stored == bucket_text(before) || stored == bucket_text(after)) << stored;
    // A gets 0 + 5 = 5, B gets 13 + 7 + 3 = 23, and C, which the sale never drew on, stays at 40.
    EXPECT_EQ(stock(), (std::vector<std::int64_t>{5, 23, 40}));
    EXPECT_EQ(scalar_text("SELECT is_dummy || is_voided || is_suspicious || ' ' || suspicious_reason FROM invoices"),
              "111 LOCKED DUMMY RECORD: Operator locked via Context Menu");
    EXPECT_EQ(scalar_text("SELECT integrity_hash FROM invoices"), "");  // the invoice's own digest stays
    // The closing "01" is the two report marks: not reported as CTR, reported as STR.
    EXPECT_EQ(scalar_text("SELECT reference_no || '|' || entity_type || '|' || party_name || '|' || amount || '|' || "
                          "risk_level || '|' || risk_score || '|' || violation_codes || '|' || reason_narrative || "
                          "'|' || operator_username || '|' || is_reported_ctr || is_reported_str FROM aml_audit_vault"),
              "SOB-1|INVOICE|City Pharmacy|1500.5|CRITICAL|95.0|MANUAL_DUMMY_LOCK|Admin flagged as immutable "
              "simulation memo: Operator locked via Context Menu|ADMIN|01");
    // The digest is 64 hexadecimal digits in upper case.
    EXPECT_TRUE(
        std::regex_match(scalar_text("SELECT integrity_hash FROM aml_audit_vault"), std::regex("[0-9A-F]{64}")));
    // The lock is recorded in the vault and leaves audit_logs alone.
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM audit_logs"), 0);

    // Locking again: another vault row, no second return of stock.
    ASSERT_EQ(ok("flag_dummy_invoice", {{"invoiceId", sale_}, {"reason", ""}}), true);
    EXPECT_EQ(stock(), (std::vector<std::int64_t>{5, 23, 40}));
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM aml_audit_vault"), 2);
    EXPECT_EQ(scalar_text("SELECT suspicious_reason FROM invoices"), "LOCKED DUMMY RECORD: ");
    EXPECT_EQ(scalar_text("SELECT reason_narrative FROM aml_audit_vault WHERE id = 2"),
              "Admin flagged as immutable simulation memo: ");
}

TEST_F(DummyLockTest, WaitsForAnotherWriterAndKeepsItsChange) {
    // Another connection is in the middle of a write. The lock must wait for
    // it (the busy timeout) rather than read first and then fail to write.
    sql("BEGIN IMMEDIATE; UPDATE batches SET quantity = quantity + 100 WHERE id = 12");
    // The commit has to come from a second thread, because this one is held up inside the command
    // until the write lock is released.
    std::thread other([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sql("COMMIT");
    });
    const auto reply = call("flag_dummy_invoice", {{"invoiceId", sale_}, {"reason", "r"}});
    // Join before any check that could leave the test: destroying a thread that is still joinable
    // ends the whole program. It also keeps sql() and stock() from running at the same time.
    other.join();
    EXPECT_TRUE(reply.ok) << reply.text;
    // C shows 40 + 100, so the other writer's change survives beside the 5 and 10 units given
    // back.
    EXPECT_EQ(stock(), (std::vector<std::int64_t>{5, 23, 140}));
}

TEST_F(DummyLockTest, GivesBackOnlyWhatReturnsHaveNotAndALockedInvoiceTakesNoReturn) {
    // The sale took 15 units of item 1: 5 from A (10) and 10 from B (11).
    struct Case {
        const char* name;
        std::int64_t return_batch;  // 0: no return before the lock
        std::int64_t returned;
        std::vector<std::int64_t> after_lock;
    };
    // In all four cases the batches end with 53 + 15 = 68 units, so nothing is lost or given back
    // twice. With 4 units returned, the lock restores the other 11 as A 5 and B 6. If those 4 went
    // into A, it ends at 4 + 5 = 9; if they went into C, that batch ends at 44 and A at 5.
    const std::vector<Case> cases = {
        {"no return", 0, 0, {5, 23, 40}},
        {"4 back into the batch it came from", 10, 4, {9, 19, 40}},  // 11 left: A 5, B 6
        {"4 back into another batch", 12, 4, {5, 19, 44}},
        {"everything back", 11, 15, {0, 28, 40}},
    };
    // Goes through the real return command, so the stock moves and the invoice's returned quantity
    // is known to the lock.
    auto give_back = [&](std::int64_t batch, std::int64_t quantity) {
        return call(
            "create_sales_return_atomic",
            json{{"customerName", "City Pharmacy"},
                 {"storeId", 1},
                 {"invoiceId", sale_},
                 {"reason", "r"},
                 {"items", {{{"item_id", 1}, {"batch_id", batch}, {"quantity", quantity}, {"unit_price", 1}}}}});
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts back the state of SetUp for the next case. The dummy flag must be cleared, since an
        // invoice already locked gives back no stock, and return lines are deleted before the
        // returns they belong to.
        sql("DELETE FROM sales_return_items; DELETE FROM sales_returns; DELETE FROM aml_audit_vault; "
            "UPDATE invoices SET is_dummy = 0, is_voided = 0, is_suspicious = 0; "
            "UPDATE batches SET quantity = CASE id WHEN 10 THEN 0 WHEN 11 THEN 13 ELSE 40 END");
        if (c.return_batch != 0) {
            ASSERT_TRUE(give_back(c.return_batch, c.returned).ok);
        }
        ASSERT_EQ(ok("flag_dummy_invoice", {{"invoiceId", sale_}, {"reason", "r"}}), true);
        EXPECT_EQ(stock(), c.after_lock);
        // Locked, the invoice has nothing out with the customer.
        const Reply late = give_back(11, 1);
        EXPECT_FALSE(late.ok);
        // The same refusal is expected with or without an earlier return: after the lock the
        // remaining quantity is 0, not 15 or 11.
        EXPECT_EQ(late.text, "INVALID_QTY: Line 1 returns 1 units of item 1, but invoice SOB-1 has 0 left to return.");
        EXPECT_EQ(stock(), c.after_lock);
    }
}

TEST_F(DummyLockTest, DummyMemoMovesNoStock) {
    // The memo is a dummy from the start and its line names no batch, so its 4 units never left
    // the stock and none may be added.
    std::int64_t memo = invoice("DUM-1", "Walk-in", 200, ", is_dummy", ", 1");
    sql("INSERT INTO invoice_items (invoice_id, item_id, batch_id, quantity, unit_price, total_price) VALUES (" +
        std::to_string(memo) + ", 1, NULL, 4, 50, 200)");
    ASSERT_EQ(ok("flag_dummy_invoice", {{"invoiceId", memo}, {"reason", "r"}}), true);
    EXPECT_EQ(stock(), (std::vector<std::int64_t>{0, 13, 40}));
}

TEST_F(DummyLockTest, MissingInvoiceChangesNothing) {
    Reply r = call("flag_dummy_invoice", {{"invoiceId", 999}, {"reason", "r"}});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, "Invoice #999 not found");
    // The failed lookup leaves neither a stock movement nor a vault row.
    EXPECT_EQ(stock(), (std::vector<std::int64_t>{0, 13, 40}));
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM aml_audit_vault"), 0);
}

TEST_F(DummyLockTest, AReasonThatCannotBeStoredChangesNothing) {
    // A direction override character, an embedded NUL and a text of 2001 characters. The length 3
    // is needed because a string built from the bare literal would end at the NUL.
    for (const std::string& reason :
         {std::string("locked\u202Eevil"), std::string("a\0b", 3), std::string(2001, 'r')}) {
        Reply r = call("flag_dummy_invoice", {{"invoiceId", sale_}, {"reason", reason}});
        EXPECT_FALSE(r.ok);
        // Checks the start of the message alone, since the rest depends on the reason given.
        EXPECT_EQ(r.text.rfind("INVALID_REASON: Reason ", 0), 0u) << r.text;
    }
    EXPECT_EQ(stock(), (std::vector<std::int64_t>{0, 13, 40}));
    EXPECT_EQ(scalar_text("SELECT is_dummy || is_voided || is_suspicious FROM invoices"), "000");
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM aml_audit_vault"), 0);
}

TEST_F(DummyLockTest, FailedVaultInsertRollsEverythingBack) {
    sql("DROP TABLE aml_audit_vault");
    Reply r = call("flag_dummy_invoice", {{"invoiceId", sale_}, {"reason", "r"}});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text.rfind("no such table: aml_audit_vault", 0), 0u) << r.text;
    // The stock return, the invoice flags and the vault row stand or fall together, unlike the
    // suspicious flag, which outlives a failed audit insert.
    EXPECT_EQ(stock(), (std::vector<std::int64_t>{0, 13, 40}));
    EXPECT_EQ(scalar_text("SELECT is_dummy || is_voided || is_suspicious FROM invoices"), "000");
}

TEST_F(DummyLockTest, ArgumentTexts) {
    // Null is not taken as an empty reason, and 1.0 is refused as an id although it equals a whole
    // number. Both are turned down for their type, with the argument and command named in the
    // text.
    EXPECT_EQ(call("flag_dummy_invoice", {{"invoiceId", sale_}, {"reason", nullptr}}).text,
              "invalid args `reason` for command `flag_dummy_invoice`: invalid type: null, expected a string");
    EXPECT_EQ(call("flag_dummy_invoice", {{"invoiceId", 1.0}, {"reason", "r"}}).text,
              "invalid args `invoiceId` for command `flag_dummy_invoice`: invalid type: floating point `1.0`, "
              "expected i64");
}
