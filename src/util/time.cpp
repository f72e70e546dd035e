/*
 * Turns one clock reading into civil fields, and those fields into reporting buckets and date
 * texts. Local and UTC readings share the same split into seconds and nanoseconds and the same
 * conversion from std::tm, and differ in the zone call and the offset stored. The formatters read
 * the fields alone, so they print whichever zone the CivilTime was made in.
 */
#include "util/time.hpp"

#include <time.h>

#include <cstdio>

namespace orvanta::timeutil {

namespace {

CivilTime from_tm(const std::tm& tm, std::int32_t nanos, long offset) {
    CivilTime c;
    // std::tm counts years from 1900 and months from 0.
    c.year = tm.tm_year + 1900;
    c.month = tm.tm_mon + 1;
    c.day = tm.tm_mday;
    c.hour = tm.tm_hour;
    c.minute = tm.tm_min;
    c.second = tm.tm_sec;
    c.nanos = nanos;
    c.utc_offset = static_cast<std::int32_t>(offset);
    return c;
}

// Whole seconds (floored) and the nanoseconds past them.
void split(Clock::time_point t, std::time_t& secs, std::int32_t& nanos) {
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
    auto s = ns / 1'000'000'000;
    auto rem = ns % 1'000'000'000;
    // Division truncates towards zero, so an instant before 1970 leaves a negative remainder. One
    // nanosecond before the epoch gives s = 0 and rem = -1, corrected to -1 and 999,999,999.
    if (rem < 0) {
        rem += 1'000'000'000;
        --s;
    }
    secs = static_cast<std::time_t>(s);
    nanos = static_cast<std::int32_t>(rem);
}

}  // namespace

CivilTime to_local(Clock::time_point t) {
    std::time_t secs;
    std::int32_t nanos;
    split(t, secs, nanos);
    ::tzset();  // localtime_r alone may keep a stale zone after TZ changes
    std::tm tm{};
    ::localtime_r(&secs, &tm);
    // tm_gmtoff is the offset in force at that instant, daylight saving included.
    return from_tm(tm, nanos, tm.tm_gmtoff);
}

CivilTime to_utc(Clock::time_point t) {
    std::time_t secs;
    std::int32_t nanos;
    split(t, secs, nanos);
    std::tm tm{};
    ::gmtime_r(&secs, &tm);
    return from_tm(tm, nanos, 0);
}

IsoWeek iso_week(int year, int month, int day) {
    using namespace std::chrono;
    // The date must exist in the calendar; nothing here checks it.
    const sys_days date{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                        std::chrono::day{static_cast<unsigned>(day)}};
    const unsigned iso_wd = weekday{date}.iso_encoding();  // Monday 1 .. Sunday 7
    // The week belongs to the year of its Thursday.
    const sys_days thursday = date - days{iso_wd - 1} + days{3};
    const year_month_day thu{thursday};
    const sys_days jan1{thu.year() / January / 1};
    // 1 January 2027 is a Friday, so its Thursday is 31 December 2026, ordinal 364, and 364 / 7 +
    // 1 puts it in week 53 of 2026.
    const int ordinal = static_cast<int>((thursday - jan1).count());  // 0-based day of year
    return IsoWeek{static_cast<int>(thu.year()), ordinal / 7 + 1};
}

TimeBuckets time_buckets(const CivilTime& t) {
    const IsoWeek w = iso_week(t.year, t.month, t.day);
    TimeBuckets b;
    b.hour = t.hour;
    b.day = t.day;
    b.week = w.week;
    b.month = t.month;
    // Months 1 to 3 give 1, and 12 gives 11 / 3 + 1 = 4.
    b.quarter = (t.month - 1) / 3 + 1;
    b.year = t.year;
    // Week numbers pair with this year, not with `year`: around New Year the two can differ.
    b.week_year = w.week_year;
    return b;
}

std::string rfc3339(const CivilTime& t) {
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                          t.second);
    std::string out(buf, static_cast<size_t>(n));
    if (t.nanos != 0) {
        // The shortest group that loses nothing: 120,000,000 ns prints .120, 120,000 ns prints
        // .000120, and 1 ns needs all nine digits.
        if (t.nanos % 1'000'000 == 0) n = std::snprintf(buf, sizeof buf, ".%03d", t.nanos / 1'000'000);
        else if (t.nanos % 1'000 == 0) n = std::snprintf(buf, sizeof buf, ".%06d", t.nanos / 1'000);
        else n = std::snprintf(buf, sizeof buf, ".%09d", t.nanos);
        out.append(buf, static_cast<size_t>(n));
    }
    const int off = t.utc_offset;
    // The sign is taken off first so that neither part prints a minus of its own: -12600 s is 210
    // minutes, written -03:30. Odd seconds of an offset are dropped.
    const int abs_min = (off < 0 ? -off : off) / 60;
    n = std::snprintf(buf, sizeof buf, "%c%02d:%02d", off < 0 ? '-' : '+', abs_min / 60, abs_min % 60);
    out.append(buf, static_cast<size_t>(n));
    return out;
}

std::string format_ymd_hms(const CivilTime& t) {
    char buf[48];
    int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                          t.second);
    return std::string(buf, static_cast<size_t>(n));
}

const char* month_abbrev(int month) {
    static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The range check keeps a bad month from reading outside the table.
    return (month >= 1 && month <= 12) ? names[month - 1] : "???";
}

std::string format_dmy_hms(const CivilTime& t) {
    char buf[48];
    int n = std::snprintf(buf, sizeof buf, "%02d-%s-%04d %02d:%02d:%02d", t.day, month_abbrev(t.month), t.year, t.hour,
                          t.minute, t.second);
    return std::string(buf, static_cast<size_t>(n));
}

}  // namespace orvanta::timeutil
