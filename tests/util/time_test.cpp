/*
 * Pins down the calendar rules of the time library at the points where they are easiest to get
 * wrong: ISO weeks around New Year, a local instant already in the next year, and the RFC 3339
 * fraction and offset. ScopedTz switches the process time zone for one test and restores it, since
 * local conversion reads that shared state.
 */
#include "util/time.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

using namespace orvanta::timeutil;

namespace {

class ScopedTz {
public:
    explicit ScopedTz(const char* tz) {
        // Copied before setenv can overwrite the text getenv points to; had_ tells an unset TZ
        // from an empty one.
        if (const char* old = std::getenv("TZ")) old_ = old, had_ = true;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~ScopedTz() {
        if (had_) ::setenv("TZ", old_.c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::string old_;
    bool had_ = false;
};

// duration_cast drops what the clock cannot hold, so the one-nanosecond case below needs a
// nanosecond clock.
Clock::time_point at(long long unix_seconds, long long nanos = 0) {
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(unix_seconds) +
                                                                         std::chrono::nanoseconds(nanos)));
}

}  // namespace

TEST(TimeBuckets, IsoWeekAtYearEdges) {
    // An ISO week belongs to the year of its Thursday, so 2024-12-30, a Monday, opens week 1 of
    // 2025.
    struct {
        int y, m, d, week_year, week;
    } cases[] = {
        {2027, 1, 1, 2026, 53}, {2026, 12, 31, 2026, 53}, {2026, 1, 1, 2026, 1},   {2024, 12, 30, 2025, 1},
        {2021, 1, 3, 2020, 53}, {2021, 1, 4, 2021, 1},    {2026, 6, 15, 2026, 25}, {2028, 1, 2, 2027, 52},
    };
    for (const auto& c : cases) {
        IsoWeek w = iso_week(c.y, c.m, c.d);
        EXPECT_EQ(w.week_year, c.week_year) << c.y << '-' << c.m << '-' << c.d;
        EXPECT_EQ(w.week, c.week) << c.y << '-' << c.m << '-' << c.d;
    }
}

TEST(TimeBuckets, LocalInstantAcrossNewYear) {
    // 2026-12-31 19:30:00 UTC is 2027-01-01 00:30 at +05:00.
    ScopedTz tz("PKT-5");  // POSIX form: no zone database needed
    CivilTime local = to_local(at(1798745400));
    TimeBuckets b = time_buckets(local);
    EXPECT_EQ(b.hour, 0);
    EXPECT_EQ(b.day, 1);
    EXPECT_EQ(b.week, 53);
    EXPECT_EQ(b.month, 1);
    EXPECT_EQ(b.quarter, 1);
    EXPECT_EQ(b.year, 2027);
    // The calendar year is 2027 while the week still counts to 2026.
    EXPECT_EQ(b.week_year, 2026);
    EXPECT_EQ(rfc3339(local), "2027-01-01T00:30:00+05:00");
    EXPECT_EQ(format_ymd_hms(local), "2027-01-01 00:30:00");
    EXPECT_EQ(format_dmy_hms(local), "01-Jan-2027 00:30:00");
    EXPECT_EQ(rfc3339(to_utc(at(1798745400))), "2026-12-31T19:30:00+00:00");
}

TEST(TimeBuckets, Rfc3339FractionAndNegativeOffset) {
    ScopedTz tz("NST3:30");  // -03:30
    // The fraction takes three, six or nine digits, as few as hold the value.
    EXPECT_EQ(rfc3339(to_local(at(1798745400, 120000000))), "2026-12-31T16:00:00.120-03:30");
    EXPECT_EQ(rfc3339(to_utc(at(1798745400, 123456000))), "2026-12-31T19:30:00.123456+00:00");
    EXPECT_EQ(rfc3339(to_utc(at(1798745400, 1))), "2026-12-31T19:30:00.000000001+00:00");
    EXPECT_EQ(format_dmy_hms(to_utc(at(1797280510))), "14-Dec-2026 20:35:10");
}
