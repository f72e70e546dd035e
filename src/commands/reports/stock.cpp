#include <unordered_map>
#include <unordered_set>

#include "commands/counted_returns.hpp"
#include "commands/day_range.hpp"
#include "commands/master/master.hpp"
#include "commands/reports/internal.hpp"
#include "commands/reports/reports.hpp"
#include "util/errors.hpp"

namespace orvanta::reports {

namespace {

// A part of the expiry report: the batches holding stock whose expiry is
// from `from` (when given) up to before `to` (when given).
struct ExpirySlice {
    const char* where;
    std::string from, to;
};

constexpr int kExpirySlices = 8;

// The expiry dates cut into parts of about equal days; one part of every
// batch when the first and last expiry dates are not plain dates.
std::vector<ExpirySlice> expiry_slices(db::Database& db) {
    // The first and last of the texts that may be dates: numbers sort before
    // every text, and other texts after the dates.
    const auto days = detail::first_and_last_day(db,
                                                 "SELECT expiry_date FROM batches WHERE quantity > 0 AND expiry_date "
                                                 "BETWEEN '0000-01-01' AND '9999-12-31' ORDER BY expiry_date");
    if (!days) return {{"", "", ""}};
    const std::vector<std::string> cuts = detail::day_cuts(days->first, days->second, kExpirySlices);
    // Numbers sort before every text and blobs after, so the first and last
    // parts hold them.
    std::vector<ExpirySlice> slices;
    slices.push_back({" AND b.expiry_date < ?2", "", cuts.front()});
    for (std::size_t i = 1; i < cuts.size(); ++i)
        slices.push_back({" AND b.expiry_date >= ?1 AND b.expiry_date < ?2", cuts[i - 1], cuts[i]});
    slices.push_back({" AND b.expiry_date >= ?1", cuts.back(), ""});
    return slices;
}

// The batches come in expiry order, ties by id, from the index of the
// batches that hold stock, each joined to its item (CROSS JOIN keeps that
// order); `where` narrows them.
db::Statement expiry_statement(db::Database& db, const char* where) {
    return db.prepare(
        std::string("SELECT b.id, i.name, i.sku, b.batch_number, b.expiry_date, b.quantity, "
                    "COALESCE(i.trade_price, i.base_price, 0.0) FROM batches b CROSS JOIN items i ON b.item_id = i.id "
                    "WHERE b.quantity > 0") +
        where + " ORDER BY b.expiry_date ASC, b.id ASC");
}

// The reader of an expiry row, its days counted from `today_days`.
auto expiry_reader(std::int64_t today_days) {
    return [today_days](const db::Statement& s, ExpiryRow& r) {
        if (!s.read(0, r.id) || !s.read(1, r.item_name) || !s.read(2, r.sku) || !s.read(3, r.batch_number) ||
            !s.read(4, r.expiry_date) || !s.read(5, r.quantity) || !s.read(6, r.trade_price))
            return false;
        r.total_value = static_cast<double>(r.quantity) * r.trade_price;
        const auto expiry = detail::parse_ymd(r.expiry_date);
        r.days_remaining =
            expiry ? detail::days_from_civil(expiry->year, expiry->month, expiry->day) - today_days : 365;
        return true;
    };
}

// The rows of one part, in expiry order, ties by id.
void read_expiry_slice(db::Database& db, std::int64_t today_days, const ExpirySlice& slice,
                       const RowSink<ExpiryRow>& sink) {
    db::Statement st = expiry_statement(db, slice.where);
    if (!slice.from.empty()) st.bind(1, slice.from);
    if (!slice.to.empty()) st.bind(2, slice.to);
    db::each_row<ExpiryRow>(st, expiry_reader(today_days), sink);
}

std::int64_t days_of(const timeutil::CivilTime& today) {
    return detail::days_from_civil(today.year, today.month, today.day);
}

}  // namespace

void each_expiry_row(db::Database& db, const timeutil::CivilTime& today, const RowSink<ExpiryRow>& sink) {
    // One date for every row of the reply.
    const std::int64_t today_days = days_of(today);
    for (const ExpirySlice& slice : expiry_slices(db)) read_expiry_slice(db, today_days, slice, sink);
}

std::vector<ExpiryRow> expiry_report(db::Database& db, const timeutil::CivilTime& today) {
    std::vector<ExpiryRow> rows;
    each_expiry_row(db, today, [&](const ExpiryRow& r) { rows.push_back(r); });
    return rows;
}

void each_expiry_window(const ListWindow& window, const RowSink<ExpiryRow>& sink) {
    const std::int64_t today_days = days_of(timeutil::local_now());
    db::Database db = db::open_database();
    const bool cursor = window.cursor_key && window.cursor_id;
    if (cursor) master::require_expiry_cursor(db, *window.cursor_key, *window.cursor_id);
    db::Statement st = expiry_statement(db, cursor ? " AND (b.expiry_date, b.id) > (?1, ?2)" : "");
    if (cursor) st.bind(1, *window.cursor_key).bind(2, *window.cursor_id);
    each_window_row<ExpiryRow>(st, expiry_reader(today_days), sink, window.limit);
}

void each_expiry_part(const PartCount& parts, const PartSink<ExpiryRow>& sink) {
    const std::int64_t today_days = days_of(timeutil::local_now());
    db::Database own = db::open_database();
    detail::OneState state(own, kExpirySlices + 1);
    const std::vector<ExpirySlice> slices = expiry_slices(own);
    parts(slices.size());
    std::vector<detail::Task> tasks;
    for (std::size_t i = 0; i < slices.size(); ++i)
        tasks.push_back([&, i](db::Database& db) {
            read_expiry_slice(db, today_days, slices[i], [&](const ExpiryRow& r) { sink(i, r); });
        });
    state.run_together(tasks);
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

using Movements = std::unordered_map<std::int64_t, Movement>;

// Units an item's lines of one kind of document moved. An item whose units
// are not all whole numbers is known by `mixed` and shows no movement of
// that kind, as a sum that is not a whole number cannot be read as units.
struct KindMovements {
    Movements by_item;
    std::unordered_set<std::int64_t> mixed;
};

// One kind of document: its head table, its lines and the units a line moves.
struct Kind {
    const char* head;
    const char* lines;  // lines of one document, joined to it by `link`
    const char* link;
    const char* units;
    const char* extra;  // a further condition on the document
};

constexpr Kind kKinds[4] = {
    {"purchases", "purchase_items", "purchase_id", "l.quantity", ""},
    // Returns against a locked invoice are left out with it.
    {"sales_returns", "sales_return_items", "return_id", "l.quantity", " AND " ORVANTA_COUNTED_RETURN("h")},
    // A stored row's quantity is every unit it took, its bonus units
    // included; dummy memos and locked invoices are left out.
    {"invoices", "invoice_items", "invoice_id", "l.quantity", " AND COALESCE(h.is_dummy, 0) = 0"},
    {"purchase_returns", "purchase_return_items", "return_id", "l.quantity", ""},
};

// The documents from `from` on are read in slices of their ids, each slice on
// whichever connection is free; the lines' units are summed here per item
// rather than grouped by the engine, which would sort every line first.
constexpr int kSlicesPerKind = 8;

// Adds one line's units (?2: before the end of the range) into `into`.
void add_line(const db::Statement& s, KindMovements& into) {
    std::int64_t item = 0, before_end = 0;
    if (!s.read(0, item) || !s.read(1, before_end)) return;
    sqlite3_stmt* h = s.handle();
    switch (sqlite3_column_type(h, 2)) {
        case SQLITE_NULL: return;  // no units: adds nothing
        case SQLITE_INTEGER: break;
        default: into.mixed.insert(item); return;
    }
    Movement& m = into.by_item[item];
    std::int64_t& sum = before_end != 0 ? m.within : m.after;
    if (__builtin_add_overflow(sum, sqlite3_column_int64(h, 2), &sum)) throw db::DbError("integer overflow");
}

// The lines of the documents of one kind with ids lo..hi dated from ?1 on.
void read_slice(db::Database& db, const Kind& k, const std::string& from, const std::string& to, std::int64_t lo,
                std::int64_t hi, KindMovements& into) {
    // The documents are walked in id order (NOT INDEXED keeps the engine on
    // the id range) and each joined to its lines (CROSS JOIN keeps that order:
    // led by the lines, the engine could walk every line instead).
    const std::string sql = std::string("SELECT l.item_id, h.created_at < ?2, ") + k.units + " FROM " + k.head +
                            " h NOT INDEXED CROSS JOIN " + k.lines + " l ON l." + k.link +
                            " = h.id WHERE h.id BETWEEN ?3 AND ?4 AND h.created_at >= ?1" + k.extra;
    db::Statement st = db.prepare(sql);
    st.bind(1, from).bind(2, to).bind(3, lo).bind(4, hi);
    while (st.step()) add_line(st, into);
}

}  // namespace

std::vector<StockPositionRow> get_stock_position(const std::string& date_from, const std::string& date_to) {
    const auto [from, to] = require_day_range(date_from, date_to);
    // The range runs from local midnight of its first day to local midnight
    // after its last day, compared with the stored UTC times.
    const std::string start = detail::utc_start_of_local_day(from.year, from.month, from.day);
    const detail::Ymd next = detail::civil_from_days(detail::days_from_civil(to.year, to.month, to.day) + 1);
    const std::string end = detail::utc_start_of_local_day(next.year, next.month, next.day);

    // The ids of each kind's documents from the start on, cut into slices (the
    // last one runs on past the highest id), read with the rest in one state.
    db::Database own = db::open_database();
    detail::OneState state(own, detail::OneState::kWidest);
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges[4];
    for (int k = 0; k < 4; ++k) {
        db::Statement st =
            own.prepare(std::string("SELECT MIN(id), MAX(id) FROM ") + kKinds[k].head + " WHERE created_at >= ?1");
        st.bind(1, start);
        ranges[k] = detail::open_id_ranges(st, kSlicesPerKind);
    }

    // The items and their stock on hand come first, then every slice, each on
    // whichever connection is free.
    std::vector<StockPositionRow> rows;
    detail::ItemUnits on_hand;
    std::vector<detail::Task> tasks;
    tasks.push_back([&](db::Database& db) {
        db::Statement st = db.prepare("SELECT id, sku, name, COALESCE(unit, '') FROM items ORDER BY name ASC, id ASC");
        rows = db::collect_rows<StockPositionRow>(st, [](const db::Statement& s, StockPositionRow& r) {
            return s.read(0, r.item_id) && s.read(1, r.sku) && s.read(2, r.item_name) && s.read(3, r.unit);
        });
    });
    tasks.push_back([&](db::Database& db) { on_hand = detail::item_units(db, detail::kStockOnHand); });
    std::vector<KindMovements> slices[4];
    for (int k = 0; k < 4; ++k) slices[k].resize(ranges[k].size());
    for (int k = 0; k < 4; ++k)
        for (std::size_t i = 0; i < ranges[k].size(); ++i)
            tasks.push_back([&, k, i](db::Database& db) {
                read_slice(db, kKinds[k], start, end, ranges[k][i].first, ranges[k][i].second, slices[k][i]);
            });
    state.run_together(tasks);

    // Each kind's slices summed per item; a mixed item shows none of that kind.
    KindMovements moved[4];
    for (int k = 0; k < 4; ++k) {
        for (KindMovements& slice : slices[k]) {
            moved[k].mixed.merge(slice.mixed);
            for (const auto& [item, m] : slice.by_item) {
                Movement& sum = moved[k].by_item[item];
                if (__builtin_add_overflow(sum.within, m.within, &sum.within) ||
                    __builtin_add_overflow(sum.after, m.after, &sum.after))
                    throw db::DbError("integer overflow");
            }
        }
        for (std::int64_t item : moved[k].mixed) moved[k].by_item.erase(item);
    }

    auto moved_by = [&](std::initializer_list<int> kinds_of, std::int64_t item) {
        Movement sum;
        for (int k : kinds_of) {
            auto it = moved[k].by_item.find(item);
            if (it == moved[k].by_item.end()) continue;
            sum.within += it->second.within;
            sum.after += it->second.after;
        }
        return sum;
    };
    // An item whose stock on hand is not a whole number is left out.
    std::erase_if(rows, [&](const StockPositionRow& r) { return on_hand.mixed.contains(r.item_id); });
    for (StockPositionRow& r : rows) {
        const Movement i = moved_by({0, 1}, r.item_id);
        const Movement o = moved_by({2, 3}, r.item_id);
        // Walk back from the stock on hand: undo what came after the range,
        // then what came within it.
        r.closing_stock = on_hand.of(r.item_id) - i.after + o.after;
        r.inward_qty = i.within;
        r.dispatched_qty = o.within;
        r.opening_stock = r.closing_stock - r.inward_qty + r.dispatched_qty;
    }
    return rows;
}
}  // namespace orvanta::reports
