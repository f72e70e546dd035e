// The cash book and the party ledger: which rows, in which order, with which
// running balance.
#include "commands/purchasing/purchasing_fixture.hpp"
#include "util/time.hpp"

namespace orvanta::testing {
namespace {

using json = nlohmann::json;

// "ref:debit:credit:balance" of every row, in reply order.
std::string walk(const json& rows) {
    std::string out;
    for (const auto& r : rows) {
        if (!out.empty()) out += ' ';
        // Numbers go through dump(), which prints the shortest text that reads back as the same
        // double, so a whole amount shows as 500.0 and a rounding residue stays visible. The row
        // id follows after "#", which lets the tests check the numbering as well.
        out += r["ref_no"].get<std::string>() + ":" + json(r["debit"]).dump() + ":" + json(r["credit"]).dump() + ":" +
               json(r["balance"]).dump() + "#" + std::to_string(r["id"].get<int>());
    }
    return out;
}

// Both bounds are plain dates without a time. Passing the same date twice asks for that one whole
// day.
json range(const std::string& from, const std::string& to) { return {{"dateFrom", from}, {"dateTo", to}}; }

using CashBook = PurchasingTest;
using Ledger = PurchasingTest;

// The balance is built from the oldest entry up, 500 and then 500 - 200 = 300, and the rows are
// then answered in reverse. Ids follow the running order too, so the newest row carries the
// highest id.
TEST_F(CashBook, ReceiptsAndPaymentsRunOldestFirstAndAnswerNewestFirst) {
    voucher("CRV-1", "CRV", "North Depot", 500, "2026-02-01 10:00:00");
    voucher("CPV-1", "CPV", "Landlord", 200, "2026-02-02 09:00:00", "Rent");
    json rows = ok("get_cash_book", range("2026-01-01", "2026-12-31"));
    EXPECT_EQ(walk(rows), "CPV-1:0.0:200.0:300.0#2 CRV-1:500.0:0.0:500.0#1");
    // The raw text is compared because a parsed nlohmann::json object sorts its keys, which would
    // hide the field order of the reply. The check stops after the second row's id.
    EXPECT_TRUE(ok_text("get_cash_book", range("2026-01-01", "2026-12-31"))
                    .starts_with(R"([{"id":2,"date":"2026-02-02 09:00:00","voucher_type":"CPV","ref_no":"CPV-1",)"
                                 R"("party_name":"Landlord","description":"Rent","debit":0.0,"credit":200.0,)"
                                 R"("balance":300.0},{"id":1,)"));
}

// Oldest first, the balance runs 1000, 1010, 1310, 1210, 1210, 1211. The rows that must stay out
// carry large amounts or sit just outside the day, so a wrongly included one would change the row
// list and the balances after it.
TEST_F(CashBook, CashMemosAndEveryVoucherOfTheRangeWithTheirSigns) {
    invoice("SOB-CASH", "Walk-in", 1000, "2026-03-01 09:15:00", "payment_method = 'CASH'");
    // A NULL is_dummy counts as a real sale; only the row set to 1 below is left out.
    invoice("SOB-NULLDUMMY", "Walk-in", 10, "2026-03-01 09:20:00", "payment_method = 'CASH', is_dummy = NULL");
    invoice("DUM-1", "Walk-in", 5000, "2026-03-01 09:30:00", "payment_method = 'CASH', is_dummy = 1");
    // The payment method is matched by exact case, so 'cash' is not a cash memo and its 7000 never
    // reaches the book.
    invoice("SOB-LOWER", "Walk-in", 7000, "2026-03-01 09:40:00", "payment_method = 'cash'");
    invoice("SOB-CREDIT", "Walk-in", 9000, "2026-03-01 09:50:00", "payment_method = 'CREDIT'");
    voucher("BRV-1", "BRV", "Bank", 300, "2026-03-01 10:00:00");
    // An unposted voucher still counts: its 100 takes the balance from 1310 to 1210.
    voucher("BPV-1", "BPV", "Bank", 100, "2026-03-01 11:00:00", "", "UNPOSTED");
    // A JV is listed but moves no cash, so both of its sides are 0.0 and the balance stays at 1210
    // whatever its amount.
    voucher("JV-1", "JV", "Adjust", 999, "2026-03-01 12:00:00");
    // This entry late in the day shows that the end date covers its hours, not just its midnight.
    // The next two vouchers lie one second or less beyond either edge of the day and must be
    // absent.
    voucher("CRV-LATE", "CRV", "X", 1, "2026-03-01 17:40:00");
    voucher("CRV-NEXTDAY", "CRV", "X", 1, "2026-03-02 00:00:00");
    voucher("CRV-BEFORE", "CRV", "X", 1, "2026-02-28 23:59:59");

    EXPECT_EQ(walk(ok("get_cash_book", range("2026-03-01", "2026-03-01"))),
              "CRV-LATE:1.0:0.0:1211.0#6 JV-1:0.0:0.0:1210.0#5 BPV-1:0.0:100.0:1210.0#4 "
              "BRV-1:300.0:0.0:1310.0#3 SOB-NULLDUMMY:10.0:0.0:1010.0#2 SOB-CASH:1000.0:0.0:1000.0#1");
    // Index 5 is the last of six rows, the oldest one, which is SOB-CASH.
    EXPECT_EQ(ok("get_cash_book", range("2026-03-01", "2026-03-01"))[5]["voucher_type"], "CASH_MEMO");
    EXPECT_EQ(ok("get_cash_book", range("2026-03-01", "2026-03-01"))[5]["description"], "Cash Sales Memo Settlement");

    // A range holding no entry is an empty book (bounds that are no range
    // are refused: see the day ranges' tests).
    EXPECT_EQ(ok_text("get_cash_book", range("2030-01-01", "2030-12-31")), "[]");
}

// The amounts 1, 2, 4 and 8 give a different sum for each combination of rows, so a final balance
// of 3 can only come from the first and last second of the current year.
TEST_F(CashBook, WithoutBoundsItCoversTheCurrentYear) {
    const int year = timeutil::local_now().year;
    const std::string y = std::to_string(year);
    voucher("CRV-FIRST", "CRV", "X", 1, y + "-01-01 00:00:00");
    voucher("CRV-LAST", "CRV", "X", 2, y + "-12-31 23:59:59");
    voucher("CRV-PREV", "CRV", "X", 4, std::to_string(year - 1) + "-12-31 23:59:59");
    voucher("CRV-NEXT", "CRV", "X", 8, std::to_string(year + 1) + "-01-01 00:00:00");
    EXPECT_EQ(walk(ok("get_cash_book")), "CRV-LAST:2.0:0.0:3.0#2 CRV-FIRST:1.0:0.0:1.0#1");
    // Explicit nulls must act exactly like missing bounds.
    EXPECT_EQ(walk(ok("get_cash_book", R"({"dateFrom":null,"dateTo":null})")),
              "CRV-LAST:2.0:0.0:3.0#2 CRV-FIRST:1.0:0.0:1.0#1");
}

// The voucher is inserted first, so insertion order cannot explain the result: at equal times the
// invoice is counted first (7) and the voucher after it (12).
TEST_F(CashBook, AnInvoiceAndAVoucherOfTheSameSecondTakeTheInvoiceFirst) {
    voucher("CRV-SAME", "CRV", "X", 5, "2026-05-05 05:05:05");
    invoice("SOB-SAME", "Y", 7, "2026-05-05 05:05:05", "payment_method = 'CASH'");
    EXPECT_EQ(walk(ok("get_cash_book", range("2026-05-05", "2026-05-05"))),
              "CRV-SAME:5.0:0.0:12.0#2 SOB-SAME:7.0:0.0:7.0#1");
}

// In the ledger a sale is a debit that raises what the party owes and a receipt is a credit that
// lowers it, 1000 - 400 = 600. The same CRV is a debit in the cash book.
TEST_F(Ledger, ACreditSaleThenAReceiptLeavesTheUnpaidPart) {
    invoice("SOB-1", "North Star Traders", 1000, "2026-01-15 10:00:00", "payment_method = 'CREDIT', paid_amount = 0");
    voucher("CRV-1", "CRV", "North Star Traders", 400, "2026-02-01 10:00:00");
    json rows = ok("get_party_ledger", json{{"partyName", "North Star Traders"}});
    EXPECT_EQ(walk(rows), "CRV-1:0.0:400.0:600.0#2 SOB-1:1000.0:0.0:1000.0#1");
    // The voucher has an empty description, so the party suffix is all that remains and the text
    // starts with a space.
    EXPECT_TRUE(ok_text("get_party_ledger", json{{"partyName", "North Star Traders"}})
                    .starts_with(R"([{"id":2,"date":"2026-02-01 10:00:00","type":"VOUCHER_CRV","ref_no":"CRV-1",)"
                                 R"("description":" [North Star Traders]","debit":0.0,"credit":400.0,)"
                                 R"("balance":600.0},{"id":1,)"));
    EXPECT_EQ(rows[1]["description"], "Sale Cash/Credit Memo - North Star Traders");
    EXPECT_EQ(rows[1]["type"], "SALE_INVOICE");
}

// Oldest first, the balance runs 0, 700, 750, 755, then 745 and 725 as CRV and BRV are credited,
// then 755, 795 and 845 as CPV, BPV and JV are debited.
TEST_F(Ledger, InvoiceSettlementsAndVoucherSides) {
    const std::string p = "City Pharmacy";
    // No paid_amount is given here, yet the full 1000 is credited, because a cash sale counts as
    // settled in full.
    invoice("SOB-CASH", p, 1000, "2026-01-01 01:00:00", "payment_method = 'CASH'");
    invoice("SOB-PART", p, 1000, "2026-01-02 01:00:00", "payment_method = 'CREDIT', paid_amount = 300");
    // A NULL paid_amount is read as nothing paid, so the whole 50 stays owed.
    invoice("SOB-NOPAID", p, 50, "2026-01-03 01:00:00", "payment_method = 'CREDIT', paid_amount = NULL");
    invoice("DUM-X", p, 9999, "2026-01-04 01:00:00", "is_dummy = 1");
    invoice("SOB-NULLDUMMY", p, 5, "2026-01-05 01:00:00", "payment_method = 'CREDIT', is_dummy = NULL");
    voucher("CRV-A", "CRV", p, 10, "2026-02-01 01:00:00", "Cleared");
    voucher("BRV-A", "BRV", p, 20, "2026-02-02 01:00:00");
    voucher("CPV-A", "CPV", p, 30, "2026-02-03 01:00:00");
    voucher("BPV-A", "BPV", p, 40, "2026-02-04 01:00:00", "", "UNPOSTED");
    voucher("JV-A", "JV", p, 50, "2026-02-05 01:00:00");
    json rows = ok("get_party_ledger", json{{"partyName", p}});
    EXPECT_EQ(walk(rows),
              "JV-A:50.0:0.0:845.0#9 BPV-A:40.0:0.0:795.0#8 CPV-A:30.0:0.0:755.0#7 BRV-A:0.0:20.0:725.0#6 "
              "CRV-A:0.0:10.0:745.0#5 SOB-NULLDUMMY:5.0:0.0:755.0#4 SOB-NOPAID:50.0:0.0:750.0#3 "
              "SOB-PART:1000.0:300.0:700.0#2 SOB-CASH:1000.0:1000.0:0.0#1");
    // Index 4 is CRV-A, the fifth newest row. A description that is present comes before the
    // bracketed party name.
    EXPECT_EQ(rows[4]["description"], "Cleared [City Pharmacy]");
}

// SOB-1 differs from its payment only by a floating-point step, so the credit is raised to the net
// and the balance is exactly 0.0. SOB-2 is short by a whole 0.01 and keeps its debt. SOB-3 is
// overpaid, and its credit stays at 15 rather than being cut to 10.
TEST_F(Ledger, ASalePaidToWithinHalfAPaisaIsSettled) {
    // Stored before the sale floored a rounding due: net one step above paid.
    const std::string p = "Rounded";
    invoice("SOB-1", p, 12.350000000000001, "2026-01-01 01:00:00", "payment_method = 'SPLIT', paid_amount = 12.35");
    invoice("SOB-2", p, 100, "2026-01-02 01:00:00", "payment_method = 'CREDIT', paid_amount = 99.99");
    invoice("SOB-3", p, 10, "2026-01-03 01:00:00", "payment_method = 'ONLINE', paid_amount = 15");
    EXPECT_EQ(walk(ok("get_party_ledger", json{{"partyName", p}})),
              "SOB-3:10.0:15.0:-4.989999999999995#3 SOB-2:100.0:99.99:0.010000000000005116#2 "
              "SOB-1:12.350000000000001:12.350000000000001:0.0#1");
}

// The names are chosen to expose looser matching: "Northway" would answer to a prefix search, and
// "AXB" to a LIKE pattern "A_B", where the underscore stands for any character.
TEST_F(Ledger, OnePartyIsOneWholeNameWhateverItsAsciiCase) {
    invoice("SOB-1", "NORTH STAR TRADERS", 100, "2026-01-01 01:00:00", "payment_method = 'CREDIT'");
    invoice("SOB-2", "Northway", 200, "2026-01-02 01:00:00", "payment_method = 'CREDIT'");
    invoice("SOB-3", "AXB", 300, "2026-01-03 01:00:00", "payment_method = 'CREDIT'");
    voucher("CRV-1", "CRV", "north star traders", 10, "2026-01-04 01:00:00");
    voucher("CRV-2", "CRV", "A_B", 20, "2026-01-05 01:00:00");

    struct Case {
        json args;
        std::string refs;
    };
    // Surrounding blanks and tabs are trimmed before the comparison. A name that is blank, null or
    // missing is no filter at all and lists every party, while a name without a match gives an
    // empty list.
    const Case cases[] = {
        {json{{"partyName", "  North Star Traders \t"}}, "CRV-1 SOB-1"},
        {json{{"partyName", "north"}}, ""},
        {json{{"partyName", "A_B"}}, "CRV-2"},
        {json{{"partyName", "%"}}, ""},
        {json{{"partyName", "   "}}, "CRV-2 CRV-1 SOB-3 SOB-2 SOB-1"},
        {json{{"partyName", nullptr}}, "CRV-2 CRV-1 SOB-3 SOB-2 SOB-1"},
        {json::object(), "CRV-2 CRV-1 SOB-3 SOB-2 SOB-1"},
    };
    for (const auto& c : cases) {
        std::string refs;
        // Only the reference numbers are joined, newest first, since this test is about which rows
        // are chosen and not about their amounts.
        for (const auto& r : ok("get_party_ledger", c.args))
            refs += (refs.empty() ? "" : " ") + r["ref_no"].get<std::string>();
        EXPECT_EQ(refs, c.refs) << c.args.dump();
    }
    // A value of the wrong type is refused rather than converted or treated as no filter.
    EXPECT_TRUE(fail("get_party_ledger", R"({"partyName":5})")
                    .starts_with("invalid args `partyName` for command `get_party_ledger`"));
}

}  // namespace
}  // namespace orvanta::testing
