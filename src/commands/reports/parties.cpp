#include "commands/counted_returns.hpp"
#include "commands/reports/internal.hpp"
#include "commands/reports/reports.hpp"

namespace orvanta::reports {

namespace {

// Units returned per item; a line whose return head is gone still counts.
constexpr const char* kReturnedUnits =
    "SELECT ri.item_id, SUM(ri.quantity) FROM sales_return_items ri LEFT JOIN sales_returns sr ON sr.id = "
    "ri.return_id WHERE " ORVANTA_COUNTED_RETURN("sr") " GROUP BY ri.item_id";

}  // namespace

std::vector<CompanyReport> get_company_reports() {
    db::Database db = db::open_database();
    // Each figure is summed over its own table first, so a purchase counts
    // once however many returns or items the supplier has.
    db::Statement st = db.prepare(
        "SELECT s.id, s.name, COALESCE(p.total, 0.0), COALESCE(r.total, 0.0), COALESCE(k.n, 0) FROM suppliers s "
        "LEFT JOIN (SELECT supplier_id, SUM(total_amount) AS total FROM purchases GROUP BY supplier_id) p "
        "ON p.supplier_id = s.id "
        "LEFT JOIN (SELECT supplier_id, SUM(total_amount) AS total FROM purchase_returns GROUP BY supplier_id) r "
        "ON r.supplier_id = s.id "
        "LEFT JOIN (SELECT supplier_id, COUNT(*) AS n FROM items GROUP BY supplier_id) k ON k.supplier_id = s.id "
        "ORDER BY s.name ASC, s.id ASC");
    return db::collect_rows<CompanyReport>(st, [](const db::Statement& s, CompanyReport& r) {
        return s.read(0, r.supplier_id) && s.read(1, r.supplier_name) && s.read(2, r.total_purchases) &&
               s.read(3, r.total_purchase_returns) && s.read(4, r.active_skus);
    });
}

std::vector<ProductReport> get_product_reports() {
    // The items, their returns and their stock are read while the sales are
    // summed, each on a connection of its own; the sums per item are read
    // grouped and matched here, which costs far less than a look-up per item.
    std::vector<ProductReport> rows;
    detail::ItemUnits returned, stock;
    db::Database own = db::open_database();
    detail::OneState state(own, detail::OneState::kWidest);
    std::vector<detail::Task> beside = {
        [&](db::Database& db) {
            db::Statement st = db.prepare("SELECT id, name, sku FROM items ORDER BY name ASC, id ASC");
            rows = db::collect_rows<ProductReport>(st, [](const db::Statement& s, ProductReport& r) {
                return s.read(0, r.item_id) && s.read(1, r.item_name) && s.read(2, r.sku);
            });
        },
        [&](db::Database& db) { returned = detail::item_units(db, kReturnedUnits); },
        [&](db::Database& db) { stock = detail::item_units(db, detail::kStockOnHand); },
    };
    const auto sales = detail::item_sales(state, std::move(beside));
    // An item whose returned or held units are not whole numbers is left out.
    std::erase_if(rows, [&](const ProductReport& r) {
        return returned.mixed.contains(r.item_id) || stock.mixed.contains(r.item_id);
    });
    for (ProductReport& r : rows) {
        r.total_returned_qty = returned.of(r.item_id);
        r.current_stock = stock.of(r.item_id);
        // Lines of dummy memos are no sales.
        auto it = sales.find(r.item_id);
        r.total_sold_qty = it == sales.end() ? 0 : it->second.quantity;
        r.total_revenue = it == sales.end() ? 0.0 : it->second.revenue;
    }
    return rows;
}

std::vector<SalesmanReport> get_salesman_reports() {
    db::Database db = db::open_database();
    db::Statement st = db.prepare(
        "SELECT m.id, m.name, COALESCE(v.total, 0.0), COALESCE(r.total, 0.0), m.commission_rate FROM salesmen m "
        "LEFT JOIN (SELECT salesman_id, SUM(net_amount) AS total FROM invoices WHERE COALESCE(is_dummy, 0) = 0 "
        "GROUP BY salesman_id) v ON v.salesman_id = m.id "
        "LEFT JOIN (SELECT salesman_id, SUM(total_amount) AS total FROM sales_returns sr "
        "WHERE " ORVANTA_COUNTED_RETURN("sr") " GROUP BY salesman_id) r "
        "ON r.salesman_id = m.id "
        "ORDER BY m.name ASC, m.id ASC");
    return db::collect_rows<SalesmanReport>(st, [&](const db::Statement& s, SalesmanReport& r) {
        if (!s.read(0, r.salesman_id) || !s.read(1, r.salesman_name) || !s.read(2, r.total_sales) ||
            !s.read(3, r.total_returns))
            return false;
        // A salesman without a commission rate earns none but stays listed.
        double rate = 0.0;
        if (!s.is_null(4) && !s.read(4, rate)) return false;
        const double net = r.total_sales - r.total_returns;
        r.net_sales = net > 0.0 ? net : 0.0;
        r.commission_earned = (rate / 100.0) * r.net_sales;
        return true;
    });
}

}  // namespace orvanta::reports
