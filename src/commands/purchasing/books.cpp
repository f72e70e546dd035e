// The cash book and the party ledger: invoice rows then voucher rows, put in
// date order with a stable sort, numbered and balanced oldest first, and
// answered newest first.
#include <algorithm>
#include <string>
#include <vector>

#include "commands/purchasing/internal.hpp"
#include "commands/purchasing/purchasing.hpp"
#include "database/connection.hpp"
#include "util/text.hpp"
#include "util/time.hpp"

namespace orvanta::purchasing {

namespace {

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
// The order is found on row numbers and then applied in place, so that no
// second copy of a long list is made.
template <class Entry>
void balance_newest_first(std::vector<Entry>& rows) {
    const std::size_t n = rows.size();
    std::vector<std::uint32_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint32_t>(i);
    std::stable_sort(order.begin(), order.end(),
                     [&rows](std::uint32_t a, std::uint32_t b) { return rows[a].date < rows[b].date; });
    double balance = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        Entry& e = rows[order[k]];
        balance += e.debit - e.credit;
        e.balance = balance;
        e.id = static_cast<std::int64_t>(k + 1);
    }
    // Row order[k] goes to place n - 1 - k: follow each cycle of that move.
    std::vector<std::uint32_t> target(n);
    for (std::size_t k = 0; k < n; ++k) target[order[k]] = static_cast<std::uint32_t>(n - 1 - k);
    for (std::size_t i = 0; i < n; ++i) {
        while (target[i] != i) {
            const std::uint32_t j = target[i];
            std::swap(rows[i], rows[j]);
            std::swap(target[i], target[j]);
        }
    }
}

// Room for at most `bound` rows, taken once: a long book then fills one
// block instead of copying itself through ever larger ones (pages never
// written cost nothing). The bound is a hint; when it cannot be read the list
// simply grows.
template <class Entry>
void reserve_for(db::Database& db, std::vector<Entry>& rows, const char* count_sql, const std::string& p1,
                 const std::string& p2) {
    try {
        auto st = db.prepare(count_sql);
        if (!p1.empty()) st.bind(1, p1);
        if (!p2.empty()) st.bind(2, p2);
        if (st.step() && sqlite3_column_type(st.handle(), 0) == SQLITE_INTEGER) {
            const std::int64_t n = st.get_i64(0);
            if (n > 0 && n < 50'000'000) rows.reserve(static_cast<std::size_t>(n));
        }
    } catch (const db::DbError&) {
    }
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
    reserve_for(
        db, rows,
        "SELECT (SELECT COUNT(*) FROM invoices WHERE created_at >= date(?1) AND created_at < date(?2, '+1 day')) "
        "+ (SELECT COUNT(*) FROM vouchers WHERE created_at >= date(?1) AND created_at < date(?2, '+1 day'))",
        from, to);
    const auto keep = [&rows](const CashBookEntry& e) { rows.push_back(e); };
    {
        auto st = db.prepare(detail::kCashMemosSql);
        st.bind(1, from).bind(2, to);
        db::each_row<CashBookEntry>(st, read_cash_row, keep);
    }
    {
        auto st = db.prepare(detail::kCashVouchersSql);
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
    if (one_party)
        reserve_for(db, rows,
                    "SELECT (SELECT COUNT(*) FROM invoices WHERE customer_name = ?1 COLLATE NOCASE) "
                    "+ (SELECT COUNT(*) FROM vouchers WHERE party_name = ?1 COLLATE NOCASE)",
                    name, "");
    else reserve_for(db, rows, "SELECT (SELECT COUNT(*) FROM invoices) + (SELECT COUNT(*) FROM vouchers)", "", "");
    const auto keep = [&rows](const LedgerEntry& e) { rows.push_back(e); };
    {
        auto st = db.prepare(one_party ? detail::kLedgerPartyInvoicesSql : detail::kLedgerInvoicesSql);
        if (one_party) st.bind(1, name);
        db::each_row<LedgerEntry>(st, read_ledger_row, keep);
    }
    {
        auto st = db.prepare(one_party ? detail::kLedgerPartyVouchersSql : detail::kLedgerVouchersSql);
        if (one_party) st.bind(1, name);
        db::each_row<LedgerEntry>(st, read_ledger_row, keep);
    }
    balance_newest_first(rows);
    return rows;
}

}  // namespace orvanta::purchasing
