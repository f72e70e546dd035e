// Windows of the cash book and the party ledger: whatever their size, read
// one after another from each window's last row they give the rows,
// positions and balances of the whole book, to the last bit, on a book whose
// invoices and vouchers share ids and dates.
#include "commands/purchasing/purchasing_fixture.hpp"

namespace orvanta::testing {
namespace {

using json = nlohmann::json;

class BookWindows : public PurchasingTest {
protected:
    void SetUp() override {
        PurchasingTest::SetUp();
        // Invoice ids 1..6 and voucher ids 1..6: every id is both. Several rows share a second, within
        // and across the tables, and the amounts do not add up exactly in binary.
        const char* at[] = {"2026-03-01 10:00:00", "2026-03-01 10:00:00", "2026-03-02 09:00:00",
                            "2026-03-01 10:00:00", "2026-03-03 08:00:00", "2026-03-02 09:00:00"};
        // Within a second the amounts fall as the ids rise: an index on the amounts (the
        // planner reads the invoices through one) must not decide the order.
        const double amounts[] = {0.3, 0.2, 0.1, 1e11 + 0.07, 3.3, 0.7};
        for (int i = 0; i < 6; ++i) {
            const std::string n = std::to_string(i + 1);
            invoice("SOB-" + n, i % 2 ? "Khan Medical" : "khan medical", amounts[i], at[i],
                    i == 4 ? "payment_method = 'CREDIT', paid_amount = 1.1" : "payment_method = 'CASH'");
            voucher((i % 2 ? "CRV-" : "CPV-") + n, i % 2 ? "CRV" : "CPV", "Khan Medical", amounts[5 - i] + 1,
                    at[5 - i]);
        }
        // Left out of every book: a dummy memo, and a voucher whose date is stored as a number.
        invoice("DUM-1", "Khan Medical", 50, "2026-03-02 09:00:00", "is_dummy = 1, payment_method = 'CASH'");
        voucher("CRV-NUM", "CRV", "Khan Medical", 9, "x");
        sql("UPDATE vouchers SET created_at = 20260302 WHERE voucher_number = 'CRV-NUM'");
    }

    // The book read window by window of `limit` rows.
    static json stitched(const char* command, json args, int limit) {
        json rows = json::array();
        args["limit"] = limit;
        for (int windows = 0; windows < 40; ++windows) {
            const json got = ok(command, args);
            for (const auto& r : got) rows.push_back(r);
            if (got.size() < static_cast<std::size_t>(limit)) return rows;
            const json& last = got.back();
            args["beforeDate"] = last["date"];
            args["beforeSourceTable"] = last["source_table"];
            args["beforeSourceId"] = last["source_id"];
        }
        ADD_FAILURE() << command << ": too many windows";
        return rows;
    }
};

TEST_F(BookWindows, WindowsGiveTheRowsPositionsAndBalancesOfTheWholeBook) {
    const std::vector<std::pair<const char*, json>> books = {
        {"get_party_ledger", json::object()},
        {"get_party_ledger", {{"partyName", " KHAN MEDICAL "}}},
        {"get_cash_book", {{"dateFrom", "2026-03-01"}, {"dateTo", "2026-03-02"}}},
        {"get_cash_book", {{"dateFrom", "2026-01-01"}, {"dateTo", "2026-12-31"}}},
    };
    for (const auto& [command, args] : books) {
        const json whole = ok(command, args);
        ASSERT_GE(whole.size(), 8u) << command << args;
        for (const int limit : {1, 2, 3, 5, 7, 100}) {
            json rows = stitched(command, args, limit);
            // The source of each row: an invoice by its SOB number, a voucher by its own.
            for (auto& r : rows) {
                EXPECT_EQ(r["source_table"],
                          r["ref_no"].get<std::string>().starts_with("SOB-") ? "invoices" : "vouchers");
                EXPECT_EQ(r["source_id"], std::stoi(r["ref_no"].get<std::string>().substr(4)));
                r.erase("source_table");
                r.erase("source_id");
            }
            EXPECT_EQ(rows, whole) << command << args << " in windows of " << limit;

            // The first window, then the rest in one reply (a cursor without a limit).
            json first_args = args;
            first_args["limit"] = limit;
            json both = ok(command, first_args);
            json rest_args = args;
            rest_args["beforeDate"] = both.back()["date"];
            rest_args["beforeSourceTable"] = both.back()["source_table"];
            rest_args["beforeSourceId"] = both.back()["source_id"];
            for (const auto& r : ok(command, rest_args)) both.push_back(r);
            for (auto& r : both) {
                EXPECT_TRUE(r.contains("source_table") && r.contains("source_id"));
                r.erase("source_table");
                r.erase("source_id");
            }
            EXPECT_EQ(both, whole) << command << args << " after a first window of " << limit;
        }
    }
}

TEST_F(BookWindows, TiesRunInvoicesFirstThenByIdAndTheWholeBookHasNoSourceFields) {
    const json whole = ok("get_party_ledger");
    std::string order;
    for (auto it = whole.rbegin(); it != whole.rend(); ++it) order += it->at("ref_no").get<std::string>() + " ";
    EXPECT_EQ(order, "SOB-1 SOB-2 SOB-4 CPV-3 CPV-5 CRV-6 SOB-3 SOB-6 CPV-1 CRV-4 SOB-5 CRV-2 ");
    EXPECT_FALSE(whole[0].contains("source_table"));
    // The window after a voucher keeps the invoices of its second; after an invoice, not the vouchers.
    const json after_voucher = ok("get_party_ledger", json{{"beforeDate", "2026-03-02 09:00:00"},
                                                           {"beforeSourceTable", "vouchers"},
                                                           {"beforeSourceId", 1},
                                                           {"limit", 2}});
    ASSERT_EQ(after_voucher.size(), 2u);
    EXPECT_EQ(after_voucher[0]["ref_no"], "SOB-6");
    EXPECT_EQ(after_voucher[1]["ref_no"], "SOB-3");
    const json after_invoice = ok("get_party_ledger", json{{"beforeDate", "2026-03-02 09:00:00"},
                                                           {"beforeSourceTable", "invoices"},
                                                           {"beforeSourceId", 3},
                                                           {"limit", 1}});
    EXPECT_EQ(after_invoice[0]["ref_no"], "CRV-6");
    EXPECT_EQ(after_invoice[0]["id"], 6);
}

TEST_F(BookWindows, ACursorIsADateOrTimeOrTheDateItsRowHolds) {
    // Rows another tool stored with dates of other forms are in the books, and
    // their dates come back as cursors; the engine's and this program's time
    // forms are cursors whatever row they name.
    invoice("SOB-7", "Khan Medical", 4.5, "2026-03-02 late", "payment_method = 'CASH'");
    voucher("CRV-8", "CRV", "Khan Medical", 2.5, "2026-03-01T23:59:59.5+05:00");
    voucher("CPV-9", "CPV", "Khan Medical", 1.5, "2026-03-02");
    for (const auto& [command, args] : std::vector<std::pair<const char*, json>>{
             {"get_party_ledger", json::object()},
             {"get_cash_book", {{"dateFrom", "2026-03-01"}, {"dateTo", "2026-03-02"}}}}) {
        json whole = ok(command, args);
        ASSERT_GE(whole.size(), 10u) << command;
        json rows = stitched(command, args, 1);
        for (auto& r : rows) {
            r.erase("source_table");
            r.erase("source_id");
        }
        EXPECT_EQ(rows, whole) << command;
    }
    for (const char* date : {"2026-03-02", "2026-03-02 09:00", "2026-03-02 09:00:00", "2026-03-02T09:00:00.123Z",
                             "2026-03-02T09:00:00+05:00", "2026-03-02T09:00:00-00:30"})
        EXPECT_TRUE(
            call("get_party_ledger",
                 json{{"beforeDate", date}, {"beforeSourceTable", "vouchers"}, {"beforeSourceId", 99}, {"limit", 2}})
                .ok)
            << date;

    const std::string refusal =
        "INVALID_DATE: beforeDate must be the date of the last row held, a real date or time in the form "
        "YYYY-MM-DD or YYYY-MM-DD HH:MM:SS.";
    struct Bad {
        const char* date;
        const char* table;
        int id;
    };
    const std::vector<Bad> bad = {
        {"zzz", "invoices", 1},
        {"2026-13-45", "invoices", 1},
        {"2026-02-29 10:00:00", "vouchers", 1},
        {"2026-03-02 24:00:00", "vouchers", 1},
        {"2026-03-02 09:60", "vouchers", 1},
        {"2026-03-02T09:00:00+5", "vouchers", 1},
        {"2026-03-02 09:00:00 ", "invoices", 1},
        {"", "invoices", 1},
        // Another row's odd date, or the odd date with another table or id.
        {"2026-03-02 late", "invoices", 1},
        {"2026-03-02 late", "vouchers", 7},
    };
    for (const Bad& b : bad)
        for (const char* command : {"get_party_ledger", "get_cash_book"}) {
            json args = {{"beforeDate", b.date}, {"beforeSourceTable", b.table}, {"beforeSourceId", b.id}};
            EXPECT_EQ(fail(command, args), refusal) << command << " " << b.date;
            args["limit"] = 5;
            EXPECT_EQ(fail(command, args), refusal) << command << " " << b.date;
        }
}

TEST_F(BookWindows, BadCursorsAreRefused) {
    EXPECT_EQ(fail("get_party_ledger", json{{"beforeDate", "2026-03-01"}, {"beforeSourceId", 1}}),
              "invalid args `beforeSourceTable` for command `get_party_ledger`: the cursor is `beforeDate`, "
              "`beforeSourceTable` and `beforeSourceId` together");
    EXPECT_EQ(fail("get_cash_book",
                   json{{"beforeDate", "2026-03-01"}, {"beforeSourceTable", "purchases"}, {"beforeSourceId", 1}}),
              "invalid args `beforeSourceTable` for command `get_cash_book`: expected \"invoices\" or \"vouchers\"");
    EXPECT_EQ(fail("get_cash_book", json{{"limit", 0}}),
              "invalid args `limit` for command `get_cash_book`: expected a count of 1 or more");
}

}  // namespace
}  // namespace orvanta::testing
