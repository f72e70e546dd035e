#pragma once
// Bodies of the dashboard, alert, report, analytics and export commands. They
// only read; each command opens its own connection.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "commands/list_window.hpp"
#include "commands/reports/records.hpp"
#include "database/connection.hpp"
#include "util/time.hpp"

namespace orvanta::reports {

// A long list is handed over row by row.
template <class T>
using RowSink = std::function<void(const T&)>;

DashboardStats get_dashboard_stats();
AlertsSummary get_alerts_summary();

// A long list read in consecutive parts at once, each on a connection of its
// own: `parts(n)` first tells how many parts there are, then every row goes
// to sink(i, row) on the thread that reads part i. The rows of part i come
// before those of part i + 1 in the list; within a part, in list order.
using PartCount = std::function<void(std::size_t)>;
template <class T>
using PartSink = std::function<void(std::size_t, const T&)>;

// Every batch that holds stock, earliest expiry first, ties by id.
void each_expiry_part(const PartCount& parts, const PartSink<ExpiryRow>& sink);
// A window of it, on one connection: the batches after (`cursor_key` expiry
// date, `cursor_id`), at most `limit` of them.
void each_expiry_window(const ListWindow& window, const RowSink<ExpiryRow>& sink);
std::vector<StoreReport> get_store_reports();

std::vector<CompanyReport> get_company_reports();
std::vector<ProductReport> get_product_reports();
std::vector<SalesmanReport> get_salesman_reports();

AnalyticsSummary get_analytics_summary();

TemporalAnalytics get_temporal_analytics(const std::string& dimension, const std::optional<std::string>& date_from,
                                         const std::optional<std::string>& date_to);
std::vector<TemporalPoint> get_hourly_velocity_report();

std::string export_ims_sas_data(const std::string& export_type, const std::string& date_from,
                                const std::string& date_to);

// The newest invoices, dummy memos included, newest first; `limit` 1 to 1000.
std::vector<InvoiceHead> get_latest_invoices(std::int64_t limit);

// Opening, inward, dispatched and closing units of every item over the local
// dates `date_from` to `date_to` ("YYYY-MM-DD", both included).
std::vector<StockPositionRow> get_stock_position(const std::string& date_from, const std::string& date_to);

// The same bodies on an open connection and a given local "now", so that the
// figures that depend on today's date or year can be checked at any date.
DashboardStats dashboard_stats(db::Database& db);
AlertsSummary alerts_summary(db::Database& db);
std::vector<ExpiryRow> expiry_report(db::Database& db, const timeutil::CivilTime& today);
void each_expiry_row(db::Database& db, const timeutil::CivilTime& today, const RowSink<ExpiryRow>& sink);
AnalyticsSummary analytics_summary(db::Database& db);
TemporalAnalytics temporal_analytics(db::Database& db, const std::string& dimension, const timeutil::CivilTime& now);

}  // namespace orvanta::reports
