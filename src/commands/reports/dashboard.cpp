#include "commands/counted_returns.hpp"
#include "commands/reports/internal.hpp"
#include "commands/reports/reports.hpp"
#include "util/errors.hpp"

namespace orvanta::reports {

using detail::count_of;
using detail::number_of;

namespace {

// Items whose batches in every store (empty and expired ones included) hold
// fewer than 50 units; an item without batches counts. Empty batches add
// nothing to the sum, so only those that hold stock are read (from their own
// index: most batches of a working file are empty).
constexpr const char* kLowStock =
    "SELECT COUNT(*) FROM items i WHERE COALESCE((SELECT SUM(b.quantity) FROM batches b "
    "WHERE b.item_id = i.id AND b.quantity <> 0), 0) < 50";

// Batches holding stock that expire within 90 days of the engine's UTC date,
// or have expired.
constexpr const char* kNearExpiry =
    "SELECT COUNT(*) FROM batches WHERE quantity > 0 AND date(expiry_date) <= date('now', '+90 days')";

}  // namespace

DashboardStats dashboard_stats(db::Database& own) {
    DashboardStats r;
    // The figures are read at once on a few connections, of one state; one
    // that cannot be read fails the command (never a zeroed figure).
    detail::OneState state(own, 3);
    state.run_together({
        [&](db::Database& db) {
            // Revenue and count of the real invoices in one pass.
            db::Statement s = db.prepare(
                "SELECT COALESCE(SUM(net_amount), 0.0), COUNT(*) FROM invoices WHERE COALESCE(is_dummy, 0) = 0");
            if (s.step()) {
                double revenue = 0.0;
                std::int64_t count = 0;
                if (s.read(0, revenue)) r.total_revenue = revenue;
                if (s.read(1, count)) r.total_invoices = count;
            }
        },
        [&](db::Database& db) { r.low_stock_count = count_of(db, kLowStock); },
        [&](db::Database& db) {
            r.total_purchases = number_of(db, "SELECT COALESCE(SUM(total_amount), 0.0) FROM purchases");
            r.total_sales_returns = number_of(
                db,
                "SELECT COALESCE(SUM(total_amount), 0.0) FROM sales_returns sr WHERE " ORVANTA_COUNTED_RETURN("sr"));
            r.total_items = count_of(db, "SELECT COUNT(*) FROM items");
            r.total_stores = count_of(db, "SELECT COUNT(*) FROM stores");
            r.near_expiry_count = count_of(db, kNearExpiry);
        },
    });
    r.system_status = "ONLINE (REZ-IREDAV SQLITE)";
    return r;
}

DashboardStats get_dashboard_stats() {
    db::Database db = db::open_database();
    return dashboard_stats(db);
}

AlertsSummary alerts_summary(db::Database& own) {
    AlertsSummary r;
    double cash_sales = 0.0;
    detail::PostedVouchers v;
    std::int64_t suspicious_invoices = 0, suspicious_parties = 0;
    detail::OneState state(own, 4);
    state.run_together({
        [&](db::Database& db) {
            // The invoice counters in one pass over the few invoices that need
            // attention (their own index holds them). A missing printed flag
            // counts as not printed; a missing posted flag as posted. Dummy memos
            // count here (they too wait to be printed or posted) but bring in no
            // cash.
            db::Statement s = db.prepare(
                "SELECT COALESCE(SUM(COALESCE(is_printed, 0) = 0), 0), COALESCE(SUM(COALESCE(is_posted, 1) = 0), "
                "0), COALESCE(SUM(is_suspicious = 1), 0), COALESCE(SUM(is_dummy = 1), 0) FROM invoices "
                "WHERE COALESCE(is_printed, 0) = 0 OR COALESCE(is_posted, 1) = 0 OR is_suspicious = 1 OR "
                "is_dummy = 1");
            if (s.step()) {
                std::int64_t n = 0;
                if (s.read(0, n)) r.unprinted_invoices = n;
                if (s.read(1, n)) r.unposted_invoices = n;
                if (s.read(2, n)) suspicious_invoices = n;
                if (s.read(3, n)) r.dummy_memos_count = n;
            }
            // The cash received on posted cash sales, from the index of those alone.
            cash_sales = number_of(db,
                                   "SELECT COALESCE(SUM(paid_amount), 0.0) FROM invoices "
                                   "WHERE is_posted = 1 AND payment_method = 'CASH' AND COALESCE(is_dummy, 0) = 0");
        },
        // Posted vouchers of the four money types; journal vouchers move no cash.
        [&](db::Database& db) { v = detail::posted_vouchers(db); },
        [&](db::Database& db) { r.low_stock_items = count_of(db, kLowStock); },
        [&](db::Database& db) {
            r.unposted_vouchers = count_of(db, "SELECT COUNT(*) FROM vouchers WHERE status = 'UNPOSTED'");
            r.near_expiry_batches = count_of(db, kNearExpiry);
            suspicious_parties = count_of(db, "SELECT COUNT(*) FROM customers WHERE is_suspicious = 1") +
                                 count_of(db, "SELECT COUNT(*) FROM salesmen WHERE is_suspicious = 1") +
                                 count_of(db, "SELECT COUNT(*) FROM suppliers WHERE is_suspicious = 1");
            r.aml_alerts_count = count_of(db, "SELECT COUNT(*) FROM aml_audit_vault");
        },
    });
    r.suspicious_entities_count = suspicious_invoices + suspicious_parties;

    // The cash in hand may be a deficit, which the alert bar must show.
    const double cash = v.crv + cash_sales - v.cpv;
    r.cash_balance = cash == cash ? cash : 0.0;
    const double bank = v.brv - v.bpv;
    r.bank_balance = bank > 0.0 ? bank : 0.0;
    return r;
}

AlertsSummary get_alerts_summary() {
    db::Database db = db::open_database();
    return alerts_summary(db);
}

}  // namespace orvanta::reports

namespace orvanta::reports {

std::vector<InvoiceHead> get_latest_invoices(std::int64_t limit) {
    if (limit < 1 || limit > 1000) throw CommandError("INVALID_LIMIT: limit must be between 1 and 1000");
    db::Database db = db::open_database();
    // Newest id first; reading stops once the list is full.
    db::Statement st = db.prepare(
        "SELECT id, invoice_number, customer_name, created_at, COALESCE(is_posted, 1), "
        "COALESCE(net_amount, 0.0) FROM invoices ORDER BY id DESC");
    std::vector<InvoiceHead> rows;
    while (static_cast<std::int64_t>(rows.size()) < limit && st.step()) {
        InvoiceHead r;
        if (!st.read(0, r.id) || !st.read(1, r.invoice_number) || !st.read(2, r.customer_name) ||
            !st.read(4, r.is_posted) || !st.read(5, r.net_amount))
            continue;
        if (!st.read(3, r.created_at)) continue;
        rows.push_back(std::move(r));
    }
    return rows;
}

}  // namespace orvanta::reports
