// Temporal analytics: every time grain, across a year end, in zones east and
// west of UTC.
#include <chrono>

#include "bridge/records/reports.hpp"
#include "commands/reports/reports.hpp"
#include "commands/reports/reports_fixture.hpp"
#include "support/scoped_env.hpp"

namespace orvanta::testing {
namespace {

using json = nlohmann::json;
using namespace std::chrono;

timeutil::CivilTime at(int y, int m, int d) {
    timeutil::CivilTime t;
    t.year = y;
    t.month = m;
    t.day = d;
    return t;
}

class TemporalTest : public ReportsDb {
protected:
    // An invoice written as a sale writes it: created_at is the UTC time, the
    // buckets the local time of the zone in force.
    void sale_at(const std::string& number, sys_seconds instant, double net, int dummy = 0, double paid = 0.0) {
        const auto utc = timeutil::to_utc(instant);
        const auto b = timeutil::time_buckets(timeutil::to_local(instant));
        invoice(number, "X", net,
                ", created_at, is_dummy, paid_amount, created_hour, created_day, created_week, created_month, "
                "created_quarter, created_year",
                ", '" + timeutil::format_ymd_hms(utc) + "', " + std::to_string(dummy) + ", " + num(paid) + ", " +
                    std::to_string(b.hour) + ", " + std::to_string(b.day) + ", " + std::to_string(b.week) + ", " +
                    std::to_string(b.month) + ", " + std::to_string(b.quarter) + ", " + std::to_string(b.year));
    }

    TemporalAnalytics run(const std::string& dimension, const timeutil::CivilTime& now) {
        db::Database db = db::open_database();
        return reports::temporal_analytics(db, dimension, now);
    }

    static std::map<std::string, std::pair<double, std::int64_t>> by_key(const TemporalAnalytics& t) {
        std::map<std::string, std::pair<double, std::int64_t>> m;
        for (const auto& p : t.time_series) m[p.dimension_key] = {p.sales_volume, p.invoice_count};
        return m;
    }
};

constexpr sys_seconds utc(int y, int m, int d, int h, int mi = 0) {
    return sys_days{year{y} / m / d} + hours{h} + minutes{mi};
}

TEST_F(TemporalTest, DimensionTextChoosesTheSeries) {
    const std::vector<std::tuple<std::string, std::string, std::size_t>> cases = {
        {"hour", "HOUR", 24},      {"day", "DAY", 0},   {"week", "WEEK", 4}, {"Month", "MONTH", 12},
        {"quarter", "QUARTER", 4}, {"year", "YEAR", 1}, {"", "", 1},         {"daily", "DAILY", 1},
        {" hour", " HOUR", 1},
    };
    for (const auto& [arg, type, points] : cases) {
        SCOPED_TRACE(arg);
        json r = ok("get_temporal_analytics", {{"dimension", arg}});
        EXPECT_EQ(r["dimension_type"], type);
        EXPECT_EQ(r["time_series"].size(), points);
        EXPECT_EQ(r["peak_hour"], "N/A");
        EXPECT_EQ(r["peak_day"], "N/A");
        EXPECT_EQ(r["peak_quarter"], "N/A");
        EXPECT_EQ(r["total_period_revenue"], 0.0);
    }
    const Reply missing = call("get_temporal_analytics", json::object());
    EXPECT_EQ(missing.text,
              "invalid args `dimension` for command `get_temporal_analytics`: command get_temporal_analytics missing "
              "required key dimension");
}

TEST_F(TemporalTest, EmptyPointsAreWrittenInFull) {
    const auto t = run("HOUR", at(2026, 12, 16));
    EXPECT_EQ(orvanta::json::to_json(t.time_series[9]),
              R"({"dimension_key":"09:00","label":"09:00 - 09:59","sales_volume":0.0,"invoice_count":0,)"
              R"("purchases_volume":0.0,"cash_inflow":0.0,"cash_outflow":0.0,"average_bill_size":0.0,)"
              R"("flagged_aml_count":0})");
    const auto y = run("YEAR", at(2027, 3, 1));
    EXPECT_EQ(y.time_series[0].dimension_key, "2027");
    EXPECT_EQ(y.time_series[0].label, "Fiscal Year 2027-2028");
}

// Sales around the 2026/2027 year end (2026 has an ISO week 53: 28 Dec 2026
// to 3 Jan 2027) in Karachi (UTC+5) and New York (UTC-5).
TEST_F(TemporalTest, YearEndEastOfUtc) {
    ScopedEnv tz("TZ", "Asia/Karachi");
    sale_at("K1", utc(2026, 12, 31, 20, 30), 100);  // local 1 Jan 2027 01:30: week 53 of 2026
    sale_at("K2", utc(2027, 1, 4, 3), 50);          // local 4 Jan 08:00: week 1 of 2027
    sale_at("K3", utc(2026, 12, 28, 10), 7);        // local Monday 28 Dec 15:00: week 53
    sale_at("K4", utc(2026, 6, 1, 10), 1000, 1);    // a dummy memo: nowhere

    const auto week = by_key(run("week", at(2026, 12, 16)));
    EXPECT_EQ(week.at("W53"), std::make_pair(107.0, std::int64_t{2}));
    EXPECT_EQ(week.count("W01") ? week.at("W01").second : -1, 0);  // K2 is in 2027's week 1
    const auto weeks = run("WEEK", at(2026, 12, 16));
    EXPECT_EQ(weeks.time_series.back().label, "Week 53 (2026)");
    EXPECT_EQ(weeks.total_period_revenue, 107.0);

    // On 2 January 2027 the week-year is still 2026; the calendar year is 2027.
    EXPECT_EQ(by_key(run("WEEK", at(2027, 1, 2))).at("W53").first, 107.0);
    const auto month = by_key(run("MONTH", at(2027, 1, 2)));
    EXPECT_EQ(month.at("M01"), std::make_pair(150.0, std::int64_t{2}));
    EXPECT_EQ(by_key(run("MONTH", at(2026, 12, 16))).at("M12"), std::make_pair(7.0, std::int64_t{1}));
    EXPECT_EQ(by_key(run("QUARTER", at(2027, 1, 2))).at("Q1").first, 150.0);
    EXPECT_EQ(run("YEAR", at(2026, 12, 16)).time_series[0].sales_volume, 7.0);

    // Hours are local; dates and weekdays UTC.
    const auto hour = by_key(run("HOUR", at(2026, 12, 16)));
    EXPECT_EQ(hour.at("01:00").first, 100.0);
    EXPECT_EQ(hour.at("08:00").first, 50.0);
    const auto day = run("DAY", at(2026, 12, 16));
    ASSERT_EQ(day.time_series.size(), 3u);
    EXPECT_EQ(day.time_series[1].dimension_key, "2026-12-31");
    EXPECT_EQ(day.time_series[1].label, "31-Dec (Thu)");
    EXPECT_EQ(day.peak_hour, "01:00");
    EXPECT_EQ(day.peak_day, "Thursday");
    EXPECT_EQ(day.peak_quarter, "Q1");
}

TEST_F(TemporalTest, YearEndWestOfUtc) {
    ScopedEnv tz("TZ", "America/New_York");
    sale_at("N1", utc(2026, 12, 31, 20, 30), 100);  // local 31 Dec 15:30: week 53 of 2026, December
    sale_at("N2", utc(2027, 1, 4, 3), 50);          // local Sunday 3 Jan 22:00: still week 53
    sale_at("N3", utc(2027, 1, 1, 3), 20);          // local 31 Dec 22:00; UTC date 1 Jan

    const auto week = by_key(run("WEEK", at(2026, 12, 16)));
    EXPECT_EQ(week.at("W53"), std::make_pair(170.0, std::int64_t{3}));
    const auto month = by_key(run("MONTH", at(2026, 12, 16)));
    EXPECT_EQ(month.at("M12"), std::make_pair(120.0, std::int64_t{2}));
    EXPECT_EQ(by_key(run("MONTH", at(2027, 1, 10))).at("M01").first, 50.0);
    EXPECT_EQ(by_key(run("HOUR", at(2026, 12, 16))).at("22:00"), std::make_pair(70.0, std::int64_t{2}));
    const auto day = by_key(run("DAY", at(2026, 12, 16)));
    EXPECT_EQ(day.at("2027-01-01").first, 20.0);
    EXPECT_EQ(day.at("2027-01-04").first, 50.0);
}

TEST_F(TemporalTest, DaySeriesKeepsTheLatestFourteenDates) {
    ScopedEnv tz("TZ", "UTC");
    for (int d = 1; d <= 15; ++d) sale_at("D" + std::to_string(d), utc(2026, 3, d, 12), d, 0, d == 15 ? 5.0 : 0.0);
    sale_at("D15b", utc(2026, 3, 15, 13), 1, 0, 1.0);
    sale_at("DUM", utc(2026, 3, 16, 9), 999, 1);
    const auto t = run("DAY", at(2026, 12, 16));
    ASSERT_EQ(t.time_series.size(), 14u);
    EXPECT_EQ(t.time_series.front().dimension_key, "2026-03-02");
    const auto& last = t.time_series.back();
    EXPECT_EQ(last.label, "15-Mar (Sun)");
    EXPECT_EQ(last.sales_volume, 16.0);
    EXPECT_EQ(last.invoice_count, 2);
    EXPECT_EQ(last.cash_inflow, 6.0);  // the paid amounts, not the sales
    EXPECT_EQ(last.average_bill_size, 8.0);
    EXPECT_EQ(t.total_period_revenue, 120.0);  // 2 + 3 + ... + 15 + 1
    // Outside the day series the inflow is the sales volume.
    const auto m = run("MONTH", at(2026, 12, 16));
    EXPECT_EQ(m.time_series[2].cash_inflow, m.time_series[2].sales_volume);
}

TEST_F(TemporalTest, PeaksTotalsCashFlowAndVault) {
    invoice("A", "X", 100, ", created_at, created_hour, created_quarter", ", '2026-03-02 10:00:00', 10, 1");  // Mon
    invoice("B", "X", 150, ", created_at, created_hour, created_quarter", ", '2026-03-04 10:00:00', 15, 2");  // Wed
    invoice("C", "X", 60, ", created_at, created_hour, created_quarter", ", '2026-03-04 10:00:00', 10, 3");
    invoice("D", "X", 9999, ", created_at, created_hour, created_quarter, is_dummy",
            ", '2026-03-07 10:00:00', 3, 4, 1");
    sql("INSERT INTO purchases (purchase_number, total_amount) VALUES ('PO-1', 70), ('PO-2', 30.5)");
    voucher("CRV-1", "CRV", 500);
    voucher("BRV-1", "BRV", 100);
    voucher("CPV-1", "CPV", 800);
    voucher("BPV-1", "BPV", 50);
    voucher("CRV-2", "CRV", 1000, "UNPOSTED");
    voucher("JV-1", "JV", 1000);
    vault("A", 10);
    vault("DUM-1", 10, "DUMMY_TRIAL");  // vault rows of dummy memos count per hour
    vault("Z", 23);

    const auto t = run("HOUR", at(2026, 12, 16));
    EXPECT_EQ(t.peak_hour, "10:00");  // 160 against 150
    EXPECT_EQ(t.peak_day, "Wednesday");
    EXPECT_EQ(t.peak_quarter, "Q2");
    EXPECT_EQ(t.total_period_purchases, 100.5);
    EXPECT_EQ(t.net_cash_flow, -250.0);
    EXPECT_EQ(t.time_series[10].flagged_aml_count, 2);
    EXPECT_EQ(t.time_series[23].flagged_aml_count, 1);
    EXPECT_EQ(t.time_series[10].average_bill_size, 80.0);
    EXPECT_EQ(t.total_period_revenue, 310.0);

    // The dates are accepted and change nothing; the hourly report is the hour series.
    json with = ok("get_temporal_analytics", {{"dimension", "HOUR"}, {"dateFrom", "2020-01-01"}, {"dateTo", nullptr}});
    json without = ok("get_temporal_analytics", {{"dimension", "HOUR"}});
    EXPECT_EQ(with, without);
    EXPECT_EQ(ok("get_hourly_velocity_report"), without["time_series"]);
}

// The peak day is the UTC weekday the engine reads from created_at in
// whatever form it is stored; the usual form is worked out without the
// engine, every other form still goes through it.
TEST_F(TemporalTest, PeakDayReadsEveryStoredTimeFormAsTheEngineDoes) {
    const char* const forms[] = {
        "'2026-03-04 10:00:00'",        // the usual form (Wednesday)
        "'2026-03-04T10:00:00'",        // ISO with T
        "'2026-03-04 10:00:00.250'",    // fractional seconds
        "'2026-03-04 23:30:00+05:00'",  // an offset moves it a day back
        "'2026-02-30 10:00:00'",        // the engine rolls it into March
        "'2026-03-04 24:00:00'",        // no such time of day
        "'2026-03-04'",                 // date alone
        "2461104.5",                    // a Julian day number
        "'soon'",                       // no date at all: no peak
        "NULL",
    };
    for (const char* form : forms) {
        sql("DELETE FROM invoices");
        invoice("A", "X", 100, ", created_at", std::string(", ") + form);
        const std::string engine = scalar_text(std::string("SELECT COALESCE(CAST(CAST(strftime('%w', ") + form +
                                               ") AS INTEGER) AS TEXT), 'none')");
        const char* const names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
        const std::string want = engine == "none" ? "N/A" : names[std::stoi(engine)];
        EXPECT_EQ(run("MONTH", at(2026, 12, 16)).peak_day, want) << form;
    }

    // Rows of one day come together; a row of that day whose time is not a
    // real one must still be read by the engine, not given the day before it.
    sql("DELETE FROM invoices");
    invoice("A", "X", 10, ", created_at", ", '2026-03-04 10:00:00'");
    invoice("B", "X", 100, ", created_at", ", '2026-03-04 24:00:00'");
    invoice("C", "X", 20, ", created_at", ", '2026-03-06 10:00:00'");
    const std::string engine = scalar_text(
        "SELECT COALESCE(CAST(w AS TEXT), 'none') FROM (SELECT CAST(strftime('%w', created_at) AS INTEGER) AS w, "
        "SUM(net_amount) AS s FROM invoices GROUP BY w HAVING w IS NOT NULL ORDER BY s DESC, w ASC LIMIT 1)");
    const char* const names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    EXPECT_EQ(run("MONTH", at(2026, 12, 16)).peak_day, names[std::stoi(engine)]);
}

// Invoices are read in slices of their dates: the first and last dates, the
// days around each cut and times with no date at all each count once.
TEST_F(TemporalTest, EveryInvoiceCountsOnceWhateverItsDate) {
    const char* const forms[] = {"'2019-01-01 10:00:00'",
                                 "'2021-07-15 10:00:00'",
                                 "'2021-07-16 10:00:00'",
                                 "'2024-02-29 10:00:00'",
                                 "'2026-12-31 10:00:00'",
                                 "'soon'",
                                 "NULL"};
    int n = 0;
    for (const char* form : forms) {
        ++n;
        invoice("A" + std::to_string(n), "X", n, ", created_at, created_hour", std::string(", ") + form + ", 10");
    }
    const auto hours = by_key(run("HOUR", at(2026, 12, 16)));
    EXPECT_EQ(hours.at("10:00"), std::make_pair(28.0, std::int64_t{7}));
}

}  // namespace
}  // namespace orvanta::testing
