#include <algorithm>

#include "commands/counted_returns.hpp"
#include "commands/party_names.hpp"
#include "commands/reports/internal.hpp"
#include "commands/reports/reports.hpp"
#include "util/time.hpp"

namespace orvanta::reports {

namespace {

void judge_return_risk(CustomerRiskProfile& p) {
    p.is_high_return_risk = p.total_returns_count > 1 ||
                            (p.total_amount_billed > 0.0 && p.total_returns_amount / p.total_amount_billed > 0.2);
    p.has_pending_balance = p.pending_outstanding_balance > 0.0;
    if (p.is_high_return_risk && p.has_pending_balance) p.risk_alert_message = "HIGH RETURN RISK & OVERDUE BALANCE";
    else if (p.is_high_return_risk) p.risk_alert_message = "HIGH RETURN RISK";
    else if (p.has_pending_balance) p.risk_alert_message = "OUTSTANDING BALANCE";
    else p.risk_alert_message = "LOW RISK";
}

std::vector<TopSellingItem> top_sellers(db::Database& db,
                                        const std::unordered_map<std::int64_t, detail::ItemSales>& sales) {
    std::vector<std::pair<std::int64_t, const detail::ItemSales*>> ranked;
    ranked.reserve(sales.size());
    for (const auto& [id, s] : sales)
        if (s.lines > 0) ranked.emplace_back(id, &s);
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        if (a.second->revenue != b.second->revenue) return a.second->revenue > b.second->revenue;
        return a.first < b.first;
    });
    std::vector<TopSellingItem> top;
    db::Statement item = db.prepare("SELECT name, sku FROM items WHERE id = ?1");
    for (const auto& [id, s] : ranked) {
        if (top.size() == 5) break;
        item.reset();
        item.bind(1, id);
        if (!item.step()) continue;  // lines of an item that is gone
        TopSellingItem t;
        if (!item.read(0, t.item_name) || !item.read(1, t.sku)) continue;
        t.total_quantity_sold = s->quantity;
        t.total_revenue_generated = s->revenue;
        top.push_back(std::move(t));
    }
    return top;
}

std::vector<CustomerRiskProfile> customer_risks(db::Database& db) {
    // Invoices and returns are summed per party first, the name read as the
    // ledger reads it; every customer of that name shows them. A due below
    // half a paisa is rounding, not a debt.
    db::Statement st = db.prepare(
        "SELECT c.name, COALESCE(v.n, 0), COALESCE(v.billed, 0.0), COALESCE(r.n, 0), COALESCE(r.amount, 0.0), "
        "COALESCE(v.due, 0.0) FROM customers c "
        "LEFT JOIN (SELECT customer_name, COUNT(*) AS n, SUM(net_amount) AS billed, "
        "SUM(CASE WHEN due_balance >= 0.005 THEN due_balance ELSE 0.0 END) AS due "
        "FROM invoices WHERE COALESCE(is_dummy, 0) = 0 GROUP BY customer_name COLLATE NOCASE) v "
        "ON " ORVANTA_SAME_PARTY("v.customer_name", "c.name") " "
        "LEFT JOIN (SELECT customer_name, COUNT(*) AS n, SUM(total_amount) AS amount FROM sales_returns sr "
        "WHERE " ORVANTA_COUNTED_RETURN("sr") " GROUP BY customer_name COLLATE NOCASE) r "
        "ON " ORVANTA_SAME_PARTY("r.customer_name", "c.name") " "
        "ORDER BY 3 DESC, c.id ASC LIMIT 10");
    return db::collect_rows<CustomerRiskProfile>(st, [](const db::Statement& s, CustomerRiskProfile& p) {
        if (!s.read(0, p.customer_name) || !s.read(1, p.total_invoices) || !s.read(2, p.total_amount_billed) ||
            !s.read(3, p.total_returns_count) || !s.read(4, p.total_returns_amount) ||
            !s.read(5, p.pending_outstanding_balance))
            return false;
        judge_return_risk(p);
        return true;
    });
}

std::vector<RevenueTrendPoint> revenue_trend(db::Database& db) {
    // The last seven UTC dates that have real invoices, oldest first; a
    // group whose date cannot be read gives no point.
    db::Statement st = db.prepare(
        "SELECT date(created_at) AS d, COALESCE(SUM(net_amount), 0.0) FROM invoices "
        "WHERE COALESCE(is_dummy, 0) = 0 GROUP BY d ORDER BY d DESC LIMIT 7");
    auto points = db::collect_rows<RevenueTrendPoint>(st, [](const db::Statement& s, RevenueTrendPoint& p) {
        std::string date;
        if (!s.read(0, date) || !s.read(1, p.revenue)) return false;
        const auto ymd = detail::parse_ymd(date);
        if (!ymd) return false;
        char label[64];
        std::snprintf(label, sizeof label, "%02d-%s", ymd->day, timeutil::month_abbrev(ymd->month));
        p.date_label = label;
        return true;
    });
    std::reverse(points.begin(), points.end());
    return points;
}

}  // namespace

AnalyticsSummary analytics_summary(db::Database& db) {
    AnalyticsSummary r;
    // The customers and the trend are read while the sales are summed, and
    // the items after, all of one state.
    detail::OneState state(db, detail::OneState::kWidest);
    std::vector<detail::Task> beside = {
        [&](db::Database& other) { r.customer_returns_analysis = customer_risks(other); },
        [&](db::Database& other) { r.monthly_revenue_trend = revenue_trend(other); },
    };
    const auto sales = detail::item_sales(state, std::move(beside));
    r.top_selling_items = top_sellers(db, sales);

    // Movers count the items sold on real invoices; an item none of whose
    // lines is real is a slow mover.
    std::int64_t fast = 0;
    for (const auto& [id, s] : sales)
        if (s.lines > 0) ++fast;
    r.fast_moving_items_count = fast;
    // A failed read fails the summary: a zero would pass for a figure.
    db::Statement items = db.prepare("SELECT id FROM items");
    std::int64_t slow = 0;
    db::each_row<std::int64_t>(
        items, [](const db::Statement& s, std::int64_t& id) { return s.read(0, id); },
        [&](std::int64_t id) {
            auto it = sales.find(id);
            if (it == sales.end() || it->second.lines <= 0) ++slow;
        });
    r.slow_moving_items_count = slow;
    return r;
}

AnalyticsSummary get_analytics_summary() {
    db::Database db = db::open_database();
    return analytics_summary(db);
}

}  // namespace orvanta::reports
