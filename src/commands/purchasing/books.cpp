// The cash book and the party ledger: invoice rows then voucher rows, put in
// the book's order (date, invoices before vouchers, id), numbered and
// balanced oldest first, and answered newest first.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/day_range.hpp"
#include "commands/master/master.hpp"
#include "commands/party_names.hpp"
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

// The book's order: date (byte order of the stored text), then invoices
// before vouchers, then source id; the first `invoices` rows are the
// invoices. Ids from 1 and the running balance oldest first; newest first
// out. The order is found on row numbers and then applied in place, so that
// no second copy of a long list is made.
template <class Entry>
void balance_newest_first(std::vector<Entry>& rows, std::size_t invoices) {
    const std::size_t n = rows.size();
    std::vector<std::uint32_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint32_t>(i);
    std::sort(order.begin(), order.end(), [&rows, invoices](std::uint32_t a, std::uint32_t b) {
        if (rows[a].date != rows[b].date) return rows[a].date < rows[b].date;
        const bool va = a >= invoices, vb = b >= invoices;
        if (va != vb) return vb;
        return rows[a].source_id < rows[b].source_id;
    });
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

// Upper bounds of a book's rows (?1, ?2 as its reads take them).
constexpr const char* kCashCountSql =
    "SELECT (SELECT COUNT(*) FROM invoices WHERE created_at >= date(?1) AND created_at < date(?2, '+1 day')) "
    "+ (SELECT COUNT(*) FROM vouchers WHERE created_at >= date(?1) AND created_at < date(?2, '+1 day'))";
constexpr const char* kLedgerPartyCountSql =
    "SELECT (SELECT COUNT(*) FROM invoices WHERE " ORVANTA_SAME_PARTY("customer_name", "?1") ") "
    "+ (SELECT COUNT(*) FROM vouchers WHERE " ORVANTA_SAME_PARTY("party_name", "?1") ")";
constexpr const char* kLedgerCountSql = "SELECT (SELECT COUNT(*) FROM invoices) + (SELECT COUNT(*) FROM vouchers)";

std::string year_day(int year, const char* month_day) { return std::to_string(year) + "-" + month_day; }

// ---- windows ----

// A time as the books store it: a real date written YYYY-MM-DD, alone or
// followed by a time of day (after "T" or a blank: HH:MM, seconds and a
// fraction optional, then "Z" or an offset ±HH:MM optional), each part in its
// range. The engine writes "YYYY-MM-DD HH:MM:SS", this program RFC 3339.
bool is_book_time(std::string_view t) {
    if (t.size() < 10 || !master::is_calendar_date(t.substr(0, 10))) return false;
    t.remove_prefix(10);
    if (t.empty()) return true;
    // Two digits no greater than `max`, taken off the front.
    const auto two = [&t](int max) {
        if (t.size() < 2 || t[0] < '0' || t[0] > '9' || t[1] < '0' || t[1] > '9') return false;
        const int v = (t[0] - '0') * 10 + (t[1] - '0');
        t.remove_prefix(2);
        return v <= max;
    };
    const auto sign = [&t](char c) {
        if (t.empty() || t[0] != c) return false;
        t.remove_prefix(1);
        return true;
    };
    if (!sign('T') && !sign(' ')) return false;
    if (!two(23) || !sign(':') || !two(59)) return false;
    if (sign(':')) {
        if (!two(59)) return false;
        if (sign('.')) {
            std::size_t n = 0;
            while (n < t.size() && t[n] >= '0' && t[n] <= '9') ++n;
            if (n == 0) return false;
            t.remove_prefix(n);
        }
    }
    if (t.empty() || t == "Z") return true;
    if (!sign('+') && !sign('-')) return false;
    return two(23) && sign(':') && two(59) && t.empty();
}

// A bound of the cash book's range: the day of a date, or of a date and
// time as the books store them (the book reads whole days).
std::string_view book_day(std::string_view bound) {
    return bound.size() > 10 && is_book_time(bound) ? bound.substr(0, 10) : bound;
}

constexpr const char* kSourceTables[2] = {"invoices", "vouchers"};

// A row's place in the book's order: date text, source (0 invoices,
// 1 vouchers), source id.
struct BookKey {
    std::string date;
    int source = 0;
    std::int64_t id = 0;
};

bool before(const BookKey& a, const BookKey& b) {
    if (a.date != b.date) return a.date < b.date;
    if (a.source != b.source) return a.source < b.source;
    return a.id < b.id;
}

// The read of one source's rows older than `cursor` (all of them without
// one). ?3, ?4: the cursor's date and id; the rows of a source ordered before
// the cursor's source take its date too, those ordered after it do not.
// `date` is the date column as the condition names it.
std::string book_sql(const detail::BookArm& arm, int source, const std::optional<BookKey>& cursor,
                     const std::string& date) {
    std::string out = std::string(arm.columns) + ", id" + arm.from_where;
    if (cursor) {
        if (source < cursor->source) out += " AND " + date + " <= ?3";
        else if (source > cursor->source) out += " AND " + date + " < ?3";
        else out += " AND (" + date + ", id) < (?3, ?4)";
    }
    return out;
}

// The rows of one source older than `cursor` (all of them without one),
// newest or oldest first, read one at a time: each readable row is held with
// its key.
template <class Entry, class Read>
class BookStream {
public:
    BookStream(db::Database& db, const detail::BookArm& arm, int source, const std::optional<BookKey>& cursor,
               bool newest_first, const Read& read, int id_column, const std::function<void(db::Statement&)>& bind)
        : read_(read), id_column_(id_column), st_(db.prepare(sql(arm, source, cursor, newest_first))) {
        bind(st_);
        if (cursor) st_.bind(3, cursor->date);
        if (cursor && cursor->source == source) st_.bind(4, cursor->id);
        key_.source = source;
        next();
    }

    bool has() const { return has_; }
    const BookKey& key() const { return key_; }
    Entry& entry() { return entry_; }

    void next() {
        has_ = false;
        while (st_.step()) {
            if (!read_(st_, entry_) || !st_.read(id_column_, key_.id)) continue;
            key_.date = entry_.date;
            has_ = true;
            return;
        }
    }

private:
    static std::string sql(const detail::BookArm& arm, int source, const std::optional<BookKey>& cursor,
                           bool newest_first) {
        return book_sql(arm, source, cursor, "created_at") +
               (newest_first ? " ORDER BY created_at DESC, id DESC" : " ORDER BY created_at ASC, id ASC");
    }

    const Read& read_;
    int id_column_;
    db::Statement st_;
    Entry entry_{};
    BookKey key_;
    bool has_ = false;
};

// The window of a book: its rows newest first, then the count and the
// running balance of the rows before its oldest row (one pass over them, in
// the book's order, adding as the whole book does, so the balances are the
// same to the last bit), then positions and balances oldest first.
template <class Entry, class Read>
std::vector<Entry> book_window(db::Database& db, const detail::BookArms& arms, const Read& read, int id_column,
                               const std::function<void(db::Statement&)>& bind, const BookWindow& window,
                               const std::function<void(std::vector<Entry>&)>& reserve) {
    std::optional<BookKey> cursor;
    if (window.before_date) {
        const int source = *window.before_table == kSourceTables[0] ? 0 : 1;
        cursor = BookKey{*window.before_date, source, *window.before_id};
        require_cursor(db, is_book_time(cursor->date), kSourceTables[source], "created_at", cursor->date, cursor->id,
                       "INVALID_DATE: beforeDate must be the date of the last row held, a real date or time in the "
                       "form YYYY-MM-DD or YYYY-MM-DD HH:MM:SS.");
    }
    std::vector<Entry> rows;
    if (!window.limit) {
        // The rest of the book: every row older than the cursor, so nothing
        // lies before it. Read as the whole book is (each table in its own
        // order, + keeping the engine off the date index, whose look-ups cost
        // more than the sort), then put in the book's order.
        reserve(rows);
        const detail::BookArm* sources[2] = {&arms.invoices, &arms.vouchers};
        std::size_t invoices = 0;
        for (int source = 0; source < 2; ++source) {
            auto st = db.prepare(book_sql(*sources[source], source, cursor, "+created_at"));
            bind(st);
            if (cursor) st.bind(3, cursor->date);
            if (cursor && cursor->source == source) st.bind(4, cursor->id);
            db::each_row<Entry>(
                st,
                [&](const db::Statement& s, Entry& e) {
                    e.source_table = kSourceTables[source];
                    return read(s, e) && s.read(id_column, e.source_id);
                },
                [&rows](const Entry& e) { rows.push_back(e); });
            if (source == 0) invoices = rows.size();
        }
        balance_newest_first(rows, invoices);
        return rows;
    }
    rows.reserve(static_cast<std::size_t>(std::min<std::int64_t>(*window.limit, 100'000)));
    std::optional<BookKey> oldest;
    {
        BookStream<Entry, Read> inv(db, arms.invoices, 0, cursor, true, read, id_column, bind);
        BookStream<Entry, Read> vou(db, arms.vouchers, 1, cursor, true, read, id_column, bind);
        std::int64_t left = window.limit.value_or(-1);
        while (left != 0 && (inv.has() || vou.has())) {
            auto& s = !vou.has() || (inv.has() && before(vou.key(), inv.key())) ? inv : vou;
            Entry& e = s.entry();
            e.source_table = kSourceTables[s.key().source];
            e.source_id = s.key().id;
            rows.push_back(e);
            oldest = s.key();
            s.next();
            --left;
        }
        if (!inv.has() && !vou.has()) oldest.reset();  // nothing older is left
    }
    std::int64_t count = 0;
    double balance = 0.0;
    if (oldest) {
        BookStream<Entry, Read> inv(db, arms.invoices, 0, oldest, false, read, id_column, bind);
        BookStream<Entry, Read> vou(db, arms.vouchers, 1, oldest, false, read, id_column, bind);
        while (inv.has() || vou.has()) {
            auto& s = !vou.has() || (inv.has() && before(inv.key(), vou.key())) ? inv : vou;
            balance += s.entry().debit - s.entry().credit;
            ++count;
            s.next();
        }
    }
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        balance += it->debit - it->credit;
        it->balance = balance;
        it->id = ++count;
    }
    return rows;
}

}  // namespace

std::vector<CashBookEntry> get_cash_book(const std::optional<std::string>& date_from,
                                         const std::optional<std::string>& date_to, const BookWindow& window) {
    // Without a bound, the current year.
    const int year = timeutil::local_now().year;
    const std::string first = year_day(year, "01-01"), last = year_day(year, "12-31");
    const DayRange days =
        require_day_range(date_from ? book_day(*date_from) : first, date_to ? book_day(*date_to) : last);
    const std::string from = ymd_text(days.from);
    const std::string to = ymd_text(days.to);
    db::Database db = db::open_database();
    // The count, the memos and the vouchers (and a window's earlier rows) of one state.
    db::ReadState one_state(db);
    if (!window.whole())
        return book_window<CashBookEntry>(
            db, detail::kCashBookArms, read_cash_row, 7, [&](db::Statement& st) { st.bind(1, from).bind(2, to); },
            window, [&](std::vector<CashBookEntry>& rows) { reserve_for(db, rows, kCashCountSql, from, to); });

    std::vector<CashBookEntry> rows;
    reserve_for(db, rows, kCashCountSql, from, to);
    const auto keep = [&rows](const CashBookEntry& e) { rows.push_back(e); };
    const auto read = [](const db::Statement& st, CashBookEntry& e) {
        return read_cash_row(st, e) && st.read(7, e.source_id);
    };
    {
        auto st = db.prepare(detail::kCashMemosSql);
        st.bind(1, from).bind(2, to);
        db::each_row<CashBookEntry>(st, read, keep);
    }
    const std::size_t invoices = rows.size();
    {
        auto st = db.prepare(detail::kCashVouchersSql);
        st.bind(1, from).bind(2, to);
        db::each_row<CashBookEntry>(st, read, keep);
    }
    balance_newest_first(rows, invoices);
    return rows;
}

std::vector<LedgerEntry> get_party_ledger(const std::optional<std::string>& party_name, const BookWindow& window) {
    db::Database db = db::open_database();
    db::ReadState one_state(db);
    const std::string name = text::trim_ws(party_name.value_or(""));
    const bool one_party = !name.empty();
    if (!window.whole())
        return book_window<LedgerEntry>(
            db, one_party ? detail::kLedgerPartyArms : detail::kLedgerArms, read_ledger_row, 6,
            [&](db::Statement& st) {
                if (one_party) st.bind(1, name);
            },
            window,
            [&](std::vector<LedgerEntry>& rows) {
                reserve_for(db, rows, one_party ? kLedgerPartyCountSql : kLedgerCountSql, name, "");
            });

    std::vector<LedgerEntry> rows;
    reserve_for(db, rows, one_party ? kLedgerPartyCountSql : kLedgerCountSql, name, "");
    const auto keep = [&rows](const LedgerEntry& e) { rows.push_back(e); };
    const auto read = [](const db::Statement& st, LedgerEntry& e) {
        return read_ledger_row(st, e) && st.read(6, e.source_id);
    };
    {
        auto st = db.prepare(one_party ? detail::kLedgerPartyInvoicesSql : detail::kLedgerInvoicesSql);
        if (one_party) st.bind(1, name);
        db::each_row<LedgerEntry>(st, read, keep);
    }
    const std::size_t invoices = rows.size();
    {
        auto st = db.prepare(one_party ? detail::kLedgerPartyVouchersSql : detail::kLedgerVouchersSql);
        if (one_party) st.bind(1, name);
        db::each_row<LedgerEntry>(st, read, keep);
    }
    balance_newest_first(rows, invoices);
    return rows;
}

}  // namespace orvanta::purchasing
