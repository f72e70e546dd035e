#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "commands/day_range.hpp"
#include "commands/reports/internal.hpp"
#include "commands/reports/reports.hpp"
#include "util/huge_pages.hpp"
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

struct Peaks {
    std::string hour = kNoPeak;
    std::string day = kNoPeak;
    std::string quarter = kNoPeak;
};

// Buckets of the keys first..last; a series reads no other key.
template <int First, int Last>
struct Buckets {
    std::array<Bucket, Last - First + 1> at_key{};
    void add(std::int64_t key, double amount) {
        if (key < First || key > Last) return;
        Bucket& b = at_key[static_cast<std::size_t>(key - First)];
        b.sales += amount;
        ++b.count;
    }
    Bucket operator[](std::int64_t key) const {
        return key < First || key > Last ? Bucket{} : at_key[static_cast<std::size_t>(key - First)];
    }
};

// Every grain's buckets and the peaks (hour, UTC weekday, quarter) from one
// pass over the real invoices (read from their own index), summed here:
// grouping in the engine would sort every invoice once per grain. Weeks are
// those of the ISO week-year `week_year`; months, quarters and the year those
// of `year`. A NULL amount counts as 0.
struct Grains {
    Buckets<0, 23> hour;
    Buckets<1, 53> week;
    Buckets<1, 12> month;
    Buckets<1, 4> quarter;
    Bucket year;
    Peaks peaks;
};

// Whether a stored time is written "YYYY-MM-DD HH:MM:SS" with a real time
// of day (the date part is checked apart).
bool plain_time_of_day(std::string_view t) {
    if (t.size() != 19 || t[4] != '-' || t[7] != '-' || t[10] != ' ' || t[13] != ':' || t[16] != ':') return false;
    for (int k : {11, 12, 14, 15, 17, 18})
        if (t[k] < '0' || t[k] > '9') return false;
    return (t[11] - '0') * 10 + (t[12] - '0') <= 23 && t[14] <= '5' && t[17] <= '5';
}

// The weekday (0 = Sunday) of a stored time written exactly
// "YYYY-MM-DD HH:MM:SS" with a real date and time of day, which is the
// weekday strftime('%w') gives it; nothing for any other form.
std::optional<int> plain_weekday(std::string_view t) {
    if (!plain_time_of_day(t)) return std::nullopt;
    int v[3] = {};
    const int at[3][2] = {{0, 4}, {5, 2}, {8, 2}};
    for (int i = 0; i < 3; ++i)
        for (int k = at[i][0]; k < at[i][0] + at[i][1]; ++k) {
            if (t[k] < '0' || t[k] > '9') return std::nullopt;
            v[i] = v[i] * 10 + (t[k] - '0');
        }
    if (v[0] < 1) return std::nullopt;
    const std::chrono::year_month_day ymd{std::chrono::year{v[0]}, std::chrono::month{static_cast<unsigned>(v[1])},
                                          std::chrono::day{static_cast<unsigned>(v[2])}};
    if (!ymd.ok()) return std::nullopt;
    return detail::weekday(v[0], v[1], v[2]);
}

// One real invoice as the grains read it; `has` tells which values were
// read as whole numbers.
struct GrainRow {
    enum : std::uint8_t { kHour = 1, kWeek = 2, kWeekYear = 4, kMonth = 8, kQuarter = 16, kYear = 32, kWday = 64 };
    double amount = 0.0;
    std::int64_t hour = 0, week = 0, week_year = 0, month = 0, quarter = 0, year = 0, wday = 0;
    std::uint8_t has = 0;
};

// A slice of the real invoices by their UTC date, in the order of their
// index: NULL dates first, then the dates from ?1 (when given) up to before
// ?2 (when given).
struct DateSlice {
    const char* where;
    std::string from, to;
};

constexpr int kDateSlices = 8;

// The invoices' dates cut into slices of about equal days; one slice of all
// of them when their first and last dates cannot be read.
std::vector<DateSlice> date_slices(db::Database& db) {
    std::vector<DateSlice> slices;
    try {
        const auto days = detail::first_and_last_day(
            db,
            "SELECT date(created_at) FROM invoices WHERE COALESCE(is_dummy, 0) = 0 AND date(created_at) IS NOT "
            "NULL ORDER BY 1");
        if (days) {
            const std::vector<std::string> cuts = detail::day_cuts(days->first, days->second, kDateSlices);
            slices.push_back({" AND date(created_at) IS NULL", "", ""});
            slices.push_back({" AND date(created_at) < ?2", "", cuts.front()});
            for (std::size_t i = 1; i < cuts.size(); ++i)
                slices.push_back({" AND date(created_at) >= ?1 AND date(created_at) < ?2", cuts[i - 1], cuts[i]});
            slices.push_back({" AND date(created_at) >= ?1", cuts.back(), ""});
            return slices;
        }
    } catch (const db::DbError&) {
    }
    slices.push_back({"", "", ""});
    return slices;
}

// The real invoices of one slice, in the order of their index.
void read_grain_rows(db::Database& db, const DateSlice& slice, memory::LargeVector<GrainRow>& out) {
    // The weekday of the usual stored time is worked out here, which costs
    // far less than the engine's date parsing of every invoice; the engine
    // still reads any other form (and any time not stored as text).
    db::Statement s = db.prepare(
        std::string("SELECT created_hour, CASE WHEN typeof(created_at) = 'text' THEN NULL ELSE "
                    "CAST(strftime('%w', created_at) AS INTEGER) END, created_quarter, "
                    "created_week, created_month, created_year, ") +
        kWeekYear +
        ", COALESCE(CAST(net_amount AS REAL), 0.0), created_at FROM invoices WHERE COALESCE(is_dummy, 0) = 0" +
        slice.where);
    if (!slice.from.empty()) s.bind(1, slice.from);
    if (!slice.to.empty()) s.bind(2, slice.to);
    std::optional<db::Statement> engine_weekday;
    std::string created, last_date;
    std::int64_t last_wday = -1;
    auto weekday_of = [&](const db::Statement& row, std::int64_t& wday) {
        if (!row.read(8, created)) return row.read(1, wday);
        // Rows come in date order: the same day as the row before has its weekday.
        if (last_wday >= 0 && plain_time_of_day(created) && created.compare(0, 10, last_date) == 0) {
            wday = last_wday;
            return true;
        }
        if (const auto plain = plain_weekday(created)) {
            wday = *plain;
            last_date.assign(created, 0, 10);
            last_wday = wday;
            return true;
        }
        if (!engine_weekday) engine_weekday.emplace(db.prepare("SELECT CAST(strftime('%w', ?1) AS INTEGER)"));
        engine_weekday->reset();
        engine_weekday->bind(1, created);
        return engine_weekday->step() && engine_weekday->read(0, wday);
    };
    while (s.step()) {
        GrainRow r;
        if (!s.read(7, r.amount)) continue;
        if (s.read(0, r.hour)) r.has |= GrainRow::kHour;
        if (s.read(2, r.quarter)) r.has |= GrainRow::kQuarter;
        if (s.read(3, r.week)) r.has |= GrainRow::kWeek;
        if (s.read(4, r.month)) r.has |= GrainRow::kMonth;
        if (s.read(5, r.year)) r.has |= GrainRow::kYear;
        if (s.read(6, r.week_year)) r.has |= GrainRow::kWeekYear;
        if (weekday_of(s, r.wday)) r.has |= GrainRow::kWday;
        out.push_back(r);
    }
}

// The slices' rows summed in the order of the index, as one pass over it
// would add them (the sums of amounts do not depend on how the reading was
// shared out).
Grains fold_grains(const std::vector<memory::LargeVector<GrainRow>>& slices, std::int64_t year,
                   std::int64_t week_year) {
    Grains g;
    std::array<double, 7> days{};
    std::array<bool, 7> day_seen{};
    // Every quarter of every year takes part in the peak, whatever its key.
    std::array<double, 4> quarters{};
    std::array<bool, 4> quarter_seen{};
    std::map<std::int64_t, double> other_quarters;
    for (const auto& slice : slices)
        for (const GrainRow& r : slice) {
            const double amount = r.amount;
            const bool has_quarter = (r.has & GrainRow::kQuarter) != 0;
            if (r.has & GrainRow::kHour) g.hour.add(r.hour, amount);
            if ((r.has & GrainRow::kWeek) && (r.has & GrainRow::kWeekYear) && r.week_year == week_year)
                g.week.add(r.week, amount);
            if ((r.has & GrainRow::kYear) && r.year == year) {
                if (r.has & GrainRow::kMonth) g.month.add(r.month, amount);
                if (has_quarter) g.quarter.add(r.quarter, amount);
                g.year.sales += amount;
                ++g.year.count;
            }
            if ((r.has & GrainRow::kWday) && r.wday >= 0 && r.wday < 7) {
                days[r.wday] += amount;
                day_seen[r.wday] = true;
            }
            if (!has_quarter) continue;
            if (r.quarter >= 1 && r.quarter <= 4) {
                quarters[r.quarter - 1] += amount;
                quarter_seen[r.quarter - 1] = true;
            } else {
                other_quarters[r.quarter] += amount;
            }
        }
    // Ties go to the earliest.
    Peaks& p = g.peaks;
    int best = -1;
    for (int h = 0; h < 24; ++h)
        if (g.hour[h].count > 0 && (best < 0 || g.hour[h].sales > g.hour[best].sales)) best = h;
    if (best >= 0) p.hour = printf_text("%02d:00", best);
    best = -1;
    for (int d = 0; d < 7; ++d)
        if (day_seen[d] && (best < 0 || days[d] > days[best])) best = d;
    if (best >= 0) p.day = detail::weekday_name(best);
    for (int q = 0; q < 4; ++q)
        if (quarter_seen[q]) other_quarters.emplace(q + 1, quarters[q]);
    const std::pair<const std::int64_t, double>* top = nullptr;
    for (const auto& q : other_quarters)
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

TemporalAnalytics temporal_analytics(db::Database& own, const std::string& dimension, const timeutil::CivilTime& now) {
    TemporalAnalytics r;
    r.dimension_type = text::to_upper(dimension);
    const std::string& dim = r.dimension_type;
    const int year = now.year;
    const int week_year = timeutil::iso_week(now.year, now.month, now.day).week_year;
    auto add = [&r](TemporalPoint p) {
        r.total_period_revenue += p.sales_volume;
        r.time_series.push_back(std::move(p));
    };

    // The invoices, the money totals and the dimension's own reading run at
    // once, each on a connection of its own, all of one state.
    detail::OneState state(own, detail::OneState::kWidest);
    double purchases = 0.0;
    detail::PostedVouchers v;
    std::map<std::int64_t, std::int64_t> flagged;
    std::vector<detail::Task> tasks = {
        [&](db::Database& db) {
            purchases = detail::number_of(db, "SELECT COALESCE(SUM(total_amount), 0.0) FROM purchases");
            v = detail::posted_vouchers(db);
        },
    };
    if (dim == "DAY") {
        tasks.push_back([&](db::Database& db) { r.time_series = day_series(db, r.total_period_revenue); });
    } else if (dim == "HOUR") {
        tasks.push_back([&](db::Database& db) {
            // Vault rows of every kind count, dummy memos' included.
            db::Statement s = db.prepare("SELECT hour, COUNT(*) FROM aml_audit_vault GROUP BY hour");
            while (s.step()) {
                std::int64_t hour = 0, n = 0;
                if (s.read(0, hour) && s.read(1, n)) flagged[hour] = n;
            }
        });
    }
    // Every real invoice is read in slices of its dates, each on whichever
    // connection is free; a read that fails fails the command.
    const std::vector<DateSlice> slices = date_slices(own);
    std::vector<memory::LargeVector<GrainRow>> rows(slices.size());
    for (std::size_t i = 0; i < slices.size(); ++i)
        tasks.push_back([&, i](db::Database& db) { read_grain_rows(db, slices[i], rows[i]); });
    state.run_together(tasks);
    const Grains g = fold_grains(rows, year, week_year);

    if (dim == "HOUR") {
        const auto& sales = g.hour;
        for (int h = 0; h < 24; ++h) {
            TemporalPoint p = point(printf_text("%02d:00", h), printf_text("%02d:00 - %02d:59", h, h), sales[h]);
            auto it = flagged.find(h);
            p.flagged_aml_count = it == flagged.end() ? 0 : it->second;
            add(std::move(p));
        }
    } else if (dim == "WEEK") {
        // The weeks of this ISO week-year, week 53 included where it has one.
        const auto& sales = g.week;
        for (int w = 1; w <= 53; ++w) {
            const Bucket b = sales[w];
            if (b.count > 0 || w < 5)
                add(point(printf_text("W%02d", w), printf_text("Week %02d (%d)", w, week_year), b));
        }
    } else if (dim == "MONTH") {
        const auto& sales = g.month;
        for (int m = 1; m <= 12; ++m)
            add(point(printf_text("M%02d", m), std::string(timeutil::month_abbrev(m)) + " " + std::to_string(year),
                      sales[m]));
    } else if (dim == "QUARTER") {
        const auto& sales = g.quarter;
        for (int q = 1; q <= 4; ++q) add(point(printf_text("Q%d", q), printf_text("Q%d FY-%d", q, year), sales[q]));
    } else if (dim != "DAY") {  // the day series was read above
        add(point(std::to_string(year), printf_text("Fiscal Year %d-%d", year, year + 1), g.year));
    }

    r.total_period_purchases = purchases;
    r.net_cash_flow = (v.crv + v.brv) - (v.cpv + v.bpv);

    const Peaks& p = g.peaks;
    r.peak_hour = p.hour;
    r.peak_day = p.day;
    r.peak_quarter = p.quarter;
    return r;
}

TemporalAnalytics get_temporal_analytics(const std::string& dimension, const std::optional<std::string>& date_from,
                                         const std::optional<std::string>& date_to) {
    // The range changes no figure, but one that is no range is refused
    // rather than answered with the figures of every day.
    std::optional<Ymd> from, to;
    if (date_from) from = require_day(*date_from, "dateFrom");
    if (date_to) to = require_day(*date_to, "dateTo");
    if (from && to) require_day_order(*from, *to);
    db::Database db = db::open_database();
    return temporal_analytics(db, dimension, timeutil::local_now());
}

std::vector<TemporalPoint> get_hourly_velocity_report() {
    return get_temporal_analytics("HOUR", std::nullopt, std::nullopt).time_series;
}

}  // namespace orvanta::reports
