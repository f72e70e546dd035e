#include <algorithm>
#include <array>
#include <map>

#include "commands/reports/internal.hpp"
#include "commands/reports/reports.hpp"
#include "util/text.hpp"

namespace orvanta::reports {

namespace {

constexpr const char* kNoPeak = "N/A";

// The ISO week-year of a stored invoice: the first days of January may
// belong to the last week of the year before, the last days of December to
// week 1 of the next.
constexpr const char* kWeekYear =
    "(CASE WHEN created_week >= 52 AND created_month = 1 THEN created_year - 1 "
    "WHEN created_week = 1 AND created_month = 12 THEN created_year + 1 ELSE created_year END)";

struct Bucket {
    double sales = 0.0;
    std::int64_t count = 0;
};

std::string printf_text(const char* format, int a, int b = 0) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, a, b);
    return buf;
}

TemporalPoint point(std::string key, std::string label, const Bucket& b) {
    TemporalPoint p;
    p.dimension_key = std::move(key);
    p.label = std::move(label);
    p.sales_volume = b.sales;
    p.invoice_count = b.count;
    p.cash_inflow = b.sales;
    p.average_bill_size = b.count > 0 ? b.sales / static_cast<double>(b.count) : 0.0;
    return p;
}

Bucket at(const std::map<std::int64_t, Bucket>& m, std::int64_t key) {
    auto it = m.find(key);
    return it == m.end() ? Bucket{} : it->second;
}

struct Peaks {
    std::string hour = kNoPeak;
    std::string day = kNoPeak;
    std::string quarter = kNoPeak;
};

// Every grain's buckets and the peaks (hour, UTC weekday, quarter) from one
// pass over the real invoices, summed here: grouping in the engine would
// sort every invoice once per grain. Weeks are those of the ISO week-year
// `week_year`; months, quarters and the year those of `year`. A NULL amount
// counts as 0.
struct Grains {
    std::map<std::int64_t, Bucket> hour, week, month, quarter, year;
    Peaks peaks;
};

Grains grains(db::Database& db, std::int64_t year, std::int64_t week_year) {
    Grains g;
    std::array<double, 24> hours{};
    std::array<bool, 24> hour_seen{};
    std::array<double, 7> days{};
    std::array<bool, 7> day_seen{};
    std::map<std::int64_t, double> quarters;
    try {
        db::Statement s = db.prepare(
            std::string("SELECT created_hour, CAST(strftime('%w', created_at) AS INTEGER), created_quarter, "
                        "created_week, created_month, created_year, ") +
            kWeekYear + ", COALESCE(CAST(net_amount AS REAL), 0.0) FROM invoices WHERE COALESCE(is_dummy, 0) = 0");
        while (s.step()) {
            double amount = 0.0;
            if (!s.read(7, amount)) continue;
            auto add = [amount](std::map<std::int64_t, Bucket>& m, std::int64_t key) {
                Bucket& b = m[key];
                b.sales += amount;
                ++b.count;
            };
            std::int64_t hour = 0, wday = 0, quarter = 0, week = 0, month = 0, y = 0, wy = 0;
            const bool has_hour = s.read(0, hour), has_quarter = s.read(2, quarter), has_year = s.read(5, y);
            if (has_hour) add(g.hour, hour);
            if (s.read(3, week) && s.read(6, wy) && wy == week_year) add(g.week, week);
            if (has_year && y == year) {
                if (s.read(4, month)) add(g.month, month);
                if (has_quarter) add(g.quarter, quarter);
                add(g.year, y);
            }
            if (has_hour && hour >= 0 && hour < 24) {
                hours[hour] += amount;
                hour_seen[hour] = true;
            }
            if (s.read(1, wday) && wday >= 0 && wday < 7) {
                days[wday] += amount;
                day_seen[wday] = true;
            }
            if (has_quarter) quarters[quarter] += amount;
        }
    } catch (const db::DbError&) {
        return Grains{};
    }
    // Ties go to the earliest.
    Peaks& p = g.peaks;
    int best = -1;
    for (int h = 0; h < 24; ++h)
        if (hour_seen[h] && (best < 0 || hours[h] > hours[best])) best = h;
    if (best >= 0) p.hour = printf_text("%02d:00", best);
    best = -1;
    for (int d = 0; d < 7; ++d)
        if (day_seen[d] && (best < 0 || days[d] > days[best])) best = d;
    if (best >= 0) p.day = detail::weekday_name(best);
    const std::pair<const std::int64_t, double>* top = nullptr;
    for (const auto& q : quarters)
        if (!top || q.second > top->second) top = &q;
    if (top) p.quarter = "Q" + std::to_string(top->first);
    return g;
}

std::vector<TemporalPoint> day_series(db::Database& db, double& total) {
    // The latest 14 UTC dates with real invoices, read newest first.
    db::Statement st = db.prepare(
        "SELECT date(created_at) AS d, COALESCE(SUM(net_amount), 0.0), COUNT(*), COALESCE(SUM(paid_amount), 0.0) "
        "FROM invoices WHERE COALESCE(is_dummy, 0) = 0 GROUP BY d ORDER BY d DESC LIMIT 14");
    auto points = db::collect_rows<TemporalPoint>(st, [&](const db::Statement& s, TemporalPoint& p) {
        std::string date;
        Bucket b;
        double paid = 0.0;
        if (!s.read(0, date) || !s.read(1, b.sales) || !s.read(2, b.count) || !s.read(3, paid)) return false;
        const auto ymd = detail::parse_ymd(date);
        if (!ymd) return false;
        char label[64];
        std::snprintf(label, sizeof label, "%02d-%s (%s)", ymd->day, timeutil::month_abbrev(ymd->month),
                      detail::weekday_abbrev(detail::weekday(ymd->year, ymd->month, ymd->day)));
        p = point(date, label, b);
        p.cash_inflow = paid;
        total += p.sales_volume;
        return true;
    });
    std::reverse(points.begin(), points.end());
    return points;
}

}  // namespace

TemporalAnalytics temporal_analytics(db::Database& db, const std::string& dimension, const timeutil::CivilTime& now) {
    TemporalAnalytics r;
    r.dimension_type = text::to_upper(dimension);
    const std::string& dim = r.dimension_type;
    const int year = now.year;
    const int week_year = timeutil::iso_week(now.year, now.month, now.day).week_year;
    auto add = [&r](TemporalPoint p) {
        r.total_period_revenue += p.sales_volume;
        r.time_series.push_back(std::move(p));
    };

    const Grains g = grains(db, year, week_year);
    if (dim == "DAY") {
        r.time_series = day_series(db, r.total_period_revenue);
    } else if (dim == "HOUR") {
        const auto& sales = g.hour;
        std::map<std::int64_t, std::int64_t> flagged;
        try {
            // Vault rows of every kind count, dummy memos' included.
            db::Statement s = db.prepare("SELECT hour, COUNT(*) FROM aml_audit_vault GROUP BY hour");
            while (s.step()) {
                std::int64_t hour = 0, n = 0;
                if (s.read(0, hour) && s.read(1, n)) flagged[hour] = n;
            }
        } catch (const db::DbError&) {
            flagged.clear();
        }
        for (int h = 0; h < 24; ++h) {
            TemporalPoint p = point(printf_text("%02d:00", h), printf_text("%02d:00 - %02d:59", h, h), at(sales, h));
            auto it = flagged.find(h);
            p.flagged_aml_count = it == flagged.end() ? 0 : it->second;
            add(std::move(p));
        }
    } else if (dim == "WEEK") {
        // The weeks of this ISO week-year, week 53 included where it has one.
        const auto& sales = g.week;
        for (int w = 1; w <= 53; ++w) {
            const Bucket b = at(sales, w);
            if (b.count > 0 || w < 5)
                add(point(printf_text("W%02d", w), printf_text("Week %02d (%d)", w, week_year), b));
        }
    } else if (dim == "MONTH") {
        const auto& sales = g.month;
        for (int m = 1; m <= 12; ++m)
            add(point(printf_text("M%02d", m), std::string(timeutil::month_abbrev(m)) + " " + std::to_string(year),
                      at(sales, m)));
    } else if (dim == "QUARTER") {
        const auto& sales = g.quarter;
        for (int q = 1; q <= 4; ++q) add(point(printf_text("Q%d", q), printf_text("Q%d FY-%d", q, year), at(sales, q)));
    } else {
        const auto& sales = g.year;
        add(point(std::to_string(year), printf_text("Fiscal Year %d-%d", year, year + 1), at(sales, year)));
    }

    r.total_period_purchases = detail::number_or_zero(db, "SELECT COALESCE(SUM(total_amount), 0.0) FROM purchases");
    const detail::PostedVouchers v = detail::posted_vouchers(db);
    r.net_cash_flow = (v.crv + v.brv) - (v.cpv + v.bpv);

    const Peaks& p = g.peaks;
    r.peak_hour = p.hour;
    r.peak_day = p.day;
    r.peak_quarter = p.quarter;
    return r;
}

TemporalAnalytics get_temporal_analytics(const std::string& dimension, const std::optional<std::string>&,
                                         const std::optional<std::string>&) {
    db::Database db = db::open_database();
    return temporal_analytics(db, dimension, timeutil::local_now());
}

std::vector<TemporalPoint> get_hourly_velocity_report() {
    return get_temporal_analytics("HOUR", std::nullopt, std::nullopt).time_series;
}

}  // namespace orvanta::reports
