#include "commands/reports/internal.hpp"
#include "commands/reports/reports.hpp"

namespace orvanta::reports {

std::vector<ExpiryRow> expiry_report(db::Database& db, const timeutil::CivilTime& today) {
    db::Statement st = db.prepare(
        "SELECT b.id, i.name, i.sku, b.batch_number, b.expiry_date, b.quantity, "
        "COALESCE(i.trade_price, i.base_price, 0.0) FROM batches b JOIN items i ON b.item_id = i.id "
        "WHERE b.quantity > 0 ORDER BY b.expiry_date ASC, b.id ASC");
    // One date for every row of the reply.
    const std::int64_t today_days = detail::days_from_civil(today.year, today.month, today.day);
    std::vector<ExpiryRow> rows;
    ExpiryRow r;
    detail::each_row(st, [&](const db::Statement& s) {
        if (!detail::read(s, 0, r.id) || !detail::read(s, 1, r.item_name) || !detail::read(s, 2, r.sku) ||
            !detail::read(s, 3, r.batch_number) || !detail::read(s, 4, r.expiry_date) ||
            !detail::read(s, 5, r.quantity) || !detail::read(s, 6, r.trade_price))
            return;
        r.total_value = static_cast<double>(r.quantity) * r.trade_price;
        const auto expiry = detail::parse_ymd(r.expiry_date);
        r.days_remaining =
            expiry ? detail::days_from_civil(expiry->year, expiry->month, expiry->day) - today_days : 365;
        rows.push_back(r);
    });
    return rows;
}

std::vector<ExpiryRow> get_expiry_report() {
    db::Database db = db::open_database();
    return expiry_report(db, timeutil::local_now());
}

std::vector<StoreReport> get_store_reports() {
    db::Database db = db::open_database();
    // The batches are summed per store first, so each store is one lookup.
    db::Statement st = db.prepare(
        "SELECT st.id, st.name, st.store_type, COALESCE(b.n, 0), COALESCE(b.units, 0), COALESCE(b.value, 0.0) "
        "FROM stores st LEFT JOIN (SELECT store_id, COUNT(*) AS n, SUM(quantity) AS units, "
        "SUM(quantity * purchase_price) AS value FROM batches GROUP BY store_id) b ON b.store_id = st.id "
        "ORDER BY st.id ASC");
    std::vector<StoreReport> rows;
    StoreReport r;
    detail::each_row(st, [&](const db::Statement& s) {
        if (detail::read(s, 0, r.store_id) && detail::read(s, 1, r.store_name) && detail::read(s, 2, r.store_type) &&
            detail::read(s, 3, r.total_batches) && detail::read(s, 4, r.total_stock_items) &&
            detail::read(s, 5, r.stock_valuation))
            rows.push_back(r);
    });
    return rows;
}

}  // namespace orvanta::reports
