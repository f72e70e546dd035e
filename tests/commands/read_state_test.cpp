// The replies that read several statements on one connection answer from one
// committed state of the file, whatever is saved between two of their reads.
#include <sqlite3.h>

#include <cctype>
#include <functional>

#include "commands/reports/reports_fixture.hpp"
#include "support/scoped_env.hpp"

namespace orvanta::testing {
namespace {

using json = nlohmann::json;

// Every connection opened while a test runs reports the start of each of its
// statements here; once `armed`, the save runs as the read after `k` reads
// begins (the reads of the save itself are not counted).
struct SaveBetweenReads {
    std::size_t k = 0;
    std::function<void()> save;
    std::size_t reads = 0;
    bool saving = false;
    bool saved = false;
};
SaveBetweenReads* armed = nullptr;

bool is_read(const char* sql) {
    if (!sql) return false;
    while (std::isspace(static_cast<unsigned char>(*sql))) ++sql;
    return sqlite3_strnicmp(sql, "SELECT", 6) == 0 || sqlite3_strnicmp(sql, "WITH", 4) == 0;
}

int on_statement(unsigned, void*, void* statement, void*) {
    SaveBetweenReads* s = armed;
    if (!s || s->saving || !is_read(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)))) return 0;
    if (s->reads++ == s->k && !s->saved) {
        s->saving = true;
        s->save();
        s->saving = false;
        s->saved = true;
    }
    return 0;
}

int watch_connection(sqlite3* db, const char**, const sqlite3_api_routines*) {
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, on_statement, nullptr);
    return SQLITE_OK;
}

class ReadStateTest : public ReportsDb {
protected:
    void SetUp() override {
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(watch_connection));
        ReportsDb::SetUp();
        sql("UPDATE stores SET license_expiry = '2099-12-31'");
        sql("INSERT INTO customers (code, name) VALUES ('C-1', 'City Pharmacy')");
        item_ = item("Amoxil", "SKU-A");
        batch(item_, 100000, "2099-06-30");
        line(invoice("SOB-1", "City Pharmacy", 300.0, ", payment_method", ", 'CASH'"), item_, 3, 100.0, 300.0);
        voucher("CRV-1", "CRV", 100.0);
    }
    void TearDown() override {
        armed = nullptr;
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(watch_connection));
        ReportsDb::TearDown();
    }

    // A cash sale over the reporting threshold (an invoice, its lines, a vault
    // and an audit row) and a receipt from the same party.
    void sell_and_receive() {
        const Reply sale = cash_sale("City Pharmacy", item_, 10, 50000.0);
        ASSERT_TRUE(sale.ok) << sale.text;
        const Reply receipt =
            call("add_voucher", json{{"voucherType", "CRV"}, {"partyName", "City Pharmacy"}, {"amount", 700}});
        ASSERT_TRUE(receipt.ok) << receipt.text;
    }

    std::int64_t item_ = 0;

private:
    ScopedEnv tz_{"TZ", std::string("Asia/Karachi")};
};

// A reply as compared: the moment a summary is taken is not part of its state.
std::string state_of(const Reply& r) {
    if (!r.ok) return "failed: " + r.text;
    json j = json::parse(r.text);
    if (j.is_object()) j.erase("last_audit_sync");
    return j.dump();
}

// For every k, the save is committed as the read after k of the reply's reads
// begins: the reply is the one read just before the save or just after it,
// never one that holds part of it.
TEST_F(ReadStateTest, AReplyIsOfTheStateBeforeOrAfterASaveCommittedBetweenItsReads) {
    struct Case {
        const char* command;
        std::function<json()> args;  // arranges the state before each save
        std::function<void()> save;
    };
    std::int64_t memo = 0;
    int memos = 0;
    const Case cases[] = {
        {"get_aml_compliance_summary", [] { return json::object(); }, [this] { sell_and_receive(); }},
        {"get_customer_risk_profile",
         [] {
             return json{{"customerName", "City Pharmacy"}};
         },
         [this] { sell_and_receive(); }},
        {"get_cash_book", [] { return json::object(); }, [this] { sell_and_receive(); }},
        {"get_party_ledger",
         [] {
             return json{{"partyName", "City Pharmacy"}};
         },
         [this] { sell_and_receive(); }},
        // Deleted between its row and its lines, a memo must not be answered without its lines.
        {"get_invoice_details",
         [&] {
             const std::string number = "SOB-DEL-" + std::to_string(++memos);
             memo = invoice(number, "City Pharmacy", 200.0, ", store_id, created_by", ", 1, 1");
             line(memo, item_, 2, 100.0, 200.0);
             return json{{"invoiceQuery", number}};
         },
         [&] {
             ASSERT_TRUE(call("delete_invoice", json{{"id", memo}}).ok);
         }},
        {"get_suspicious_entities",
         [this] {
             sql("UPDATE customers SET is_suspicious = 0; UPDATE invoices SET is_suspicious = 0");
             return json::object();
         },
         [this] {
             for (const auto& [type, id] : {std::pair{"CUSTOMER", "C-1"}, std::pair{"INVOICE", "SOB-1"}})
                 ASSERT_TRUE(call("toggle_suspicious_status",
                                  json{{"entityType", type}, {"entityId", id}, {"isSuspicious", true}, {"reason", "x"}})
                                 .ok);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // How many reads the reply makes here, counted on a run without a save.
        SaveBetweenReads count{static_cast<std::size_t>(-1), [] {}};
        armed = &count;
        const Reply counted = call(c.command, c.args());
        ASSERT_TRUE(counted.ok) << counted.text;
        armed = nullptr;
        ASSERT_GE(count.reads, 2u);
        for (std::size_t k = 0; k < count.reads; ++k) {
            SCOPED_TRACE("saved after " + std::to_string(k) + " of " + std::to_string(count.reads) + " reads");
            const json args = c.args();
            const std::string before = state_of(call(c.command, args));
            SaveBetweenReads save{k, c.save};
            armed = &save;
            const std::string during = state_of(call(c.command, args));
            armed = nullptr;
            ASSERT_TRUE(save.saved);
            const std::string after = state_of(call(c.command, args));
            ASSERT_NE(before, after);  // the save shows in the reply
            EXPECT_TRUE(during == before || during == after)
                << "before: " << before << "\nduring: " << during << "\nafter:  " << after;
        }
    }
}

}  // namespace
}  // namespace orvanta::testing
