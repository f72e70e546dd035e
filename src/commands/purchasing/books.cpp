// The cash book and the party ledger: invoice rows then voucher rows, put in
// date order with a stable sort, numbered and balanced oldest first, and
// answered newest first.
#include <algorithm>
#include <string>
#include <vector>

#include "commands/purchasing/purchasing.hpp"
#include "database/connection.hpp"
#include "util/text.hpp"
#include "util/time.hpp"

namespace orvanta::purchasing {

namespace {

// The date filter of both cash-book reads. The range on the stored text lets
// an index on created_at find the rows; date() then keeps exactly the rows
// whose date part lies within the bounds.
constexpr const char* kDateRange =
    "created_at >= date(?1) AND created_at < date(?2, '+1 day') AND date(created_at) BETWEEN date(?1) AND date(?2)";

const std::string kCashMemosSql =
    std::string(
        "SELECT created_at, 'CASH_MEMO', invoice_number, customer_name, 'Cash Sales Memo Settlement', "
        "net_amount, 0.0 FROM invoices WHERE payment_method = 'CASH' AND ") +
    kDateRange + " AND COALESCE(is_dummy, 0) = 0";

const std::string kCashVouchersSql =
    std::string(
        "SELECT created_at, voucher_type, voucher_number, party_name, "
        "COALESCE(description, 'Day Book Voucher Transaction'), "
        "CASE WHEN voucher_type IN ('CRV', 'CASH_RECEIPT', 'BRV', 'BANK_RECEIPT') THEN amount ELSE 0.0 END, "
        "CASE WHEN voucher_type IN ('CPV', 'CASH_PAYMENT', 'BPV', 'BANK_PAYMENT') THEN amount ELSE 0.0 END "
        "FROM vouchers WHERE ") +
    kDateRange;

// A party is one name, matched whole and without regard to ASCII case; the
// indexes on these columns use the same collation.
constexpr const char* kLedgerInvoicesSql =
    "SELECT created_at, 'SALE_INVOICE', invoice_number, 'Sale Cash/Credit Memo - ' || customer_name, net_amount, "
    "CASE WHEN payment_method = 'CASH' THEN net_amount ELSE COALESCE(paid_amount, 0.0) END "
    "FROM invoices WHERE COALESCE(is_dummy, 0) = 0";
constexpr const char* kLedgerInvoicesParty = " AND customer_name = ?1 COLLATE NOCASE";

constexpr const char* kLedgerVouchersSql =
    "SELECT created_at, 'VOUCHER_' || voucher_type, voucher_number, "
    "COALESCE(description, 'Khata Voucher Settlement') || ' [' || party_name || ']', "
    "CASE WHEN instr(voucher_type, 'RECEIPT') > 0 OR voucher_type IN ('CRV', 'BRV') THEN 0.0 ELSE amount END, "
    "CASE WHEN instr(voucher_type, 'RECEIPT') > 0 OR voucher_type IN ('CRV', 'BRV') THEN amount ELSE 0.0 END "
    "FROM vouchers";
constexpr const char* kLedgerVouchersParty = " WHERE party_name = ?1 COLLATE NOCASE";

bool read_cash_row(const db::Statement& st, CashBookEntry& e) {
    return st.read(0, e.date) && st.read(1, e.voucher_type) && st.read(2, e.ref_no) && st.read(3, e.party_name) &&
           st.read(4, e.description) && st.read(5, e.debit) && st.read(6, e.credit);
}

bool read_ledger_row(const db::Statement& st, LedgerEntry& e) {
    return st.read(0, e.date) && st.read(1, e.type) && st.read(2, e.ref_no) && st.read(3, e.description) &&
           st.read(4, e.debit) && st.read(5, e.credit);
}

// Date order (byte order of the stored text; equal texts keep the order
// read), ids from 1 and the running balance oldest first; newest first out.
template <class Entry>
void balance_newest_first(std::vector<Entry>& rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const Entry& a, const Entry& b) { return a.date < b.date; });
    double balance = 0.0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        balance += rows[i].debit - rows[i].credit;
        rows[i].balance = balance;
        rows[i].id = static_cast<std::int64_t>(i + 1);
    }
    std::reverse(rows.begin(), rows.end());
}

std::string year_day(int year, const char* month_day) { return std::to_string(year) + "-" + month_day; }

}  // namespace

std::vector<CashBookEntry> get_cash_book(const std::optional<std::string>& date_from,
                                         const std::optional<std::string>& date_to) {
    db::Database db = db::open_database();
    const int year = timeutil::local_now().year;
    const std::string from = date_from.value_or(year_day(year, "01-01"));
    const std::string to = date_to.value_or(year_day(year, "12-31"));

    std::vector<CashBookEntry> rows;
    const auto keep = [&rows](const CashBookEntry& e) { rows.push_back(e); };
    {
        auto st = db.prepare(kCashMemosSql);
        st.bind(1, from).bind(2, to);
        db::each_row<CashBookEntry>(st, read_cash_row, keep);
    }
    {
        auto st = db.prepare(kCashVouchersSql);
        st.bind(1, from).bind(2, to);
        db::each_row<CashBookEntry>(st, read_cash_row, keep);
    }
    balance_newest_first(rows);
    return rows;
}

std::vector<LedgerEntry> get_party_ledger(const std::optional<std::string>& party_name) {
    db::Database db = db::open_database();
    const std::string name = text::trim_ws(party_name.value_or(""));
    const bool one_party = !name.empty();

    std::vector<LedgerEntry> rows;
    const auto keep = [&rows](const LedgerEntry& e) { rows.push_back(e); };
    {
        auto st = db.prepare(std::string(kLedgerInvoicesSql) + (one_party ? kLedgerInvoicesParty : ""));
        if (one_party) st.bind(1, name);
        db::each_row<LedgerEntry>(st, read_ledger_row, keep);
    }
    {
        auto st = db.prepare(std::string(kLedgerVouchersSql) + (one_party ? kLedgerVouchersParty : ""));
        if (one_party) st.bind(1, name);
        db::each_row<LedgerEntry>(st, read_ledger_row, keep);
    }
    balance_newest_first(rows);
    return rows;
}

}  // namespace orvanta::purchasing
