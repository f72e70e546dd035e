#include <unordered_map>

#include "commands/reports/internal.hpp"
#include "commands/reports/reports.hpp"
#include "util/errors.hpp"

namespace orvanta::reports {

void each_expiry_row(db::Database& db, const timeutil::CivilTime& today, const RowSink<ExpiryRow>& sink,
                     const CountHint& hint) {
    // The batches come in expiry order, ties by id, from the index of the
    // batches that hold stock, each joined to its item (CROSS JOIN keeps
    // that order).
    db::Statement st = db.prepare(
        "SELECT b.id, i.name, i.sku, b.batch_number, b.expiry_date, b.quantity, "
        "COALESCE(i.trade_price, i.base_price, 0.0) FROM batches b CROSS JOIN items i ON b.item_id = i.id "
        "WHERE b.quantity > 0 ORDER BY b.expiry_date ASC, b.id ASC");
    if (hint) {
        // An estimate that sizes the reply; it is never shown.
        std::int64_t n = 0;
        try {
            db::Statement count = db.prepare("SELECT COUNT(*) FROM batches WHERE quantity > 0");
            if (count.step() && count.read(0, n)) hint(n);
        } catch (const db::DbError&) {
        }
    }
    // One date for every row of the reply.
    const std::int64_t today_days = detail::days_from_civil(today.year, today.month, today.day);
    db::each_row<ExpiryRow>(
        st,
        [&](const db::Statement& s, ExpiryRow& r) {
            if (!s.read(0, r.id) || !s.read(1, r.item_name) || !s.read(2, r.sku) || !s.read(3, r.batch_number) ||
                !s.read(4, r.expiry_date) || !s.read(5, r.quantity) || !s.read(6, r.trade_price))
                return false;
            r.total_value = static_cast<double>(r.quantity) * r.trade_price;
            const auto expiry = detail::parse_ymd(r.expiry_date);
            r.days_remaining =
                expiry ? detail::days_from_civil(expiry->year, expiry->month, expiry->day) - today_days : 365;
            return true;
        },
        sink);
}

std::vector<ExpiryRow> expiry_report(db::Database& db, const timeutil::CivilTime& today) {
    std::vector<ExpiryRow> rows;
    each_expiry_row(db, today, [&](const ExpiryRow& r) { rows.push_back(r); });
    return rows;
}

void each_expiry_row(const RowSink<ExpiryRow>& sink, const CountHint& hint) {
    db::Database db = db::open_database();
    each_expiry_row(db, timeutil::local_now(), sink, hint);
}

std::vector<StoreReport> get_store_reports() {
    db::Database db = db::open_database();
    // The batches are summed per store first, so each store is one lookup.
    db::Statement st = db.prepare(
        "SELECT st.id, st.name, st.store_type, COALESCE(b.n, 0), COALESCE(b.units, 0), COALESCE(b.value, 0.0) "
        "FROM stores st LEFT JOIN (SELECT store_id, COUNT(*) AS n, SUM(quantity) AS units, "
        "SUM(quantity * purchase_price) AS value FROM batches GROUP BY store_id) b ON b.store_id = st.id "
        "ORDER BY st.id ASC");
    return db::collect_rows<StoreReport>(st, [](const db::Statement& s, StoreReport& r) {
        return s.read(0, r.store_id) && s.read(1, r.store_name) && s.read(2, r.store_type) &&
               s.read(3, r.total_batches) && s.read(4, r.total_stock_items) && s.read(5, r.stock_valuation);
    });
}

}  // namespace orvanta::reports

namespace orvanta::reports {

namespace {

struct Movement {
    std::int64_t within = 0;  // in the range
    std::int64_t after = 0;   // after its end
};

struct ItemMovement {
    std::int64_t item_id = 0;
    Movement moved;
};

// Units moved per item by one kind of document from `from` on, split at `to`
// (both UTC texts); added into `into`.
void movements(db::Database& db, const char* sql, const std::string& from, const std::string& to,
               std::unordered_map<std::int64_t, Movement>& into) {
    db::Statement st = db.prepare(sql);
    st.bind(1, from).bind(2, to);
    db::each_row<ItemMovement>(
        st,
        [](const db::Statement& s, ItemMovement& r) {
            return s.read(0, r.item_id) && s.read(1, r.moved.within) && s.read(2, r.moved.after);
        },
        [&](const ItemMovement& r) {
            Movement& m = into[r.item_id];
            m.within += r.moved.within;
            m.after += r.moved.after;
        });
}

// One statement per document kind: its lines from ?1 on, split at ?2. The
// documents come first, found by date (CROSS JOIN keeps that order): led by
// the lines, the engine could walk every line in item order instead.
#define ORVANTA_MOVES(qty, lines, head, link, extra)                                                    \
    "SELECT l.item_id, COALESCE(SUM(CASE WHEN h.created_at < ?2 THEN " qty                              \
    " END), 0), "                                                                                       \
    "COALESCE(SUM(CASE WHEN h.created_at >= ?2 THEN " qty " END), 0) FROM " head " h CROSS JOIN " lines \
    " l ON l." link " = h.id WHERE h.created_at >= ?1" extra " GROUP BY l.item_id"

constexpr const char* kPurchased = ORVANTA_MOVES("l.quantity", "purchase_items", "purchases", "purchase_id", "");
constexpr const char* kReturnedIn = ORVANTA_MOVES("l.quantity", "sales_return_items", "sales_returns", "return_id", "");
// A sale takes its bonus units from stock too; dummy memos take none.
constexpr const char* kSold = ORVANTA_MOVES("(l.quantity + COALESCE(l.bonus_quantity, 0))", "invoice_items", "invoices",
                                            "invoice_id", " AND COALESCE(h.is_dummy, 0) = 0");
constexpr const char* kReturnedOut =
    ORVANTA_MOVES("l.quantity", "purchase_return_items", "purchase_returns", "return_id", "");
#undef ORVANTA_MOVES

}  // namespace

std::vector<StockPositionRow> get_stock_position(const std::string& date_from, const std::string& date_to) {
    const auto from = detail::parse_ymd(date_from);
    const auto to = detail::parse_ymd(date_to);
    if (!from) throw CommandError("INVALID_DATE: dateFrom must be a date written YYYY-MM-DD");
    if (!to) throw CommandError("INVALID_DATE: dateTo must be a date written YYYY-MM-DD");
    // The range runs from local midnight of its first day to local midnight
    // after its last day, compared with the stored UTC times.
    const std::string start = detail::utc_start_of_local_day(from->year, from->month, from->day);
    const detail::Ymd next = detail::civil_from_days(detail::days_from_civil(to->year, to->month, to->day) + 1);
    const std::string end = detail::utc_start_of_local_day(next.year, next.month, next.day);

    // The four kinds of documents and the items are read at once, each on a
    // connection of its own.
    std::unordered_map<std::int64_t, Movement> moved[4];
    const char* const kinds[4] = {kPurchased, kReturnedIn, kSold, kReturnedOut};
    std::vector<StockPositionRow> rows;
    std::vector<std::int64_t> on_hand;
    std::vector<detail::Task> tasks;
    for (int k = 0; k < 4; ++k)
        tasks.push_back([&, k](db::Database& db) { movements(db, kinds[k], start, end, moved[k]); });
    tasks.push_back([&](db::Database& db) {
        // Empty batches add nothing to the stock on hand.
        db::Statement st = db.prepare(
            "SELECT i.id, i.sku, i.name, COALESCE(i.unit, ''), COALESCE((SELECT SUM(b.quantity) FROM batches b "
            "WHERE b.item_id = i.id AND b.quantity <> 0), 0) FROM items i ORDER BY i.name ASC, i.id ASC");
        db::each_row<std::pair<StockPositionRow, std::int64_t>>(
            st,
            [](const db::Statement& s, std::pair<StockPositionRow, std::int64_t>& r) {
                return s.read(0, r.first.item_id) && s.read(1, r.first.sku) && s.read(2, r.first.item_name) &&
                       s.read(3, r.first.unit) && s.read(4, r.second);
            },
            [&](const std::pair<StockPositionRow, std::int64_t>& r) {
                rows.push_back(r.first);
                on_hand.push_back(r.second);
            });
    });
    detail::run_together(tasks);

    auto moved_by = [&](std::initializer_list<int> kinds_of, std::int64_t item) {
        Movement sum;
        for (int k : kinds_of) {
            auto it = moved[k].find(item);
            if (it == moved[k].end()) continue;
            sum.within += it->second.within;
            sum.after += it->second.after;
        }
        return sum;
    };
    for (std::size_t n = 0; n < rows.size(); ++n) {
        StockPositionRow& r = rows[n];
        const Movement i = moved_by({0, 1}, r.item_id);
        const Movement o = moved_by({2, 3}, r.item_id);
        // Walk back from the stock on hand: undo what came after the range,
        // then what came within it.
        r.closing_stock = on_hand[n] - i.after + o.after;
        r.inward_qty = i.within;
        r.dispatched_qty = o.within;
        r.opening_stock = r.closing_stock - r.inward_qty + r.dispatched_qty;
    }
    return rows;
}
}  // namespace orvanta::reports
