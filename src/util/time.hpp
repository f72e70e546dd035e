#pragma once
// One reading of the clock, seen in local time (system zone, TZ honoured) or
// in UTC, and the texts and reporting buckets documents derive from it.
#include <chrono>
#include <cstdint>
#include <string>

namespace orvanta::timeutil {

// Broken-down civil time with the sub-second part and the offset from UTC.
struct CivilTime {
    int year = 1970;
    int month = 1;  // 1-12
    int day = 1;    // 1-31
    int hour = 0;   // 0-23
    int minute = 0;
    int second = 0;
    std::int32_t nanos = 0;       // 0-999,999,999
    std::int32_t utc_offset = 0;  // seconds east of UTC
};

// The reporting buckets of a civil date and time. `year` is the calendar
// year; `week` is the ISO 8601 week, which belongs to `week_year`.
struct TimeBuckets {
    std::int64_t hour = 0;
    std::int64_t day = 1;
    std::int64_t week = 1;
    std::int64_t month = 1;
    std::int64_t quarter = 1;
    std::int64_t year = 1970;
    std::int64_t week_year = 1970;
};

struct IsoWeek {
    int week_year;
    int week;  // 1-53
};

using Clock = std::chrono::system_clock;

// The instant in the system's local zone (re-reads TZ first).
CivilTime to_local(Clock::time_point t);
// The instant in UTC (offset 0).
CivilTime to_utc(Clock::time_point t);
inline CivilTime local_now() { return to_local(Clock::now()); }
inline CivilTime utc_now() { return to_utc(Clock::now()); }

IsoWeek iso_week(int year, int month, int day);
TimeBuckets time_buckets(const CivilTime& t);

// RFC 3339 with the fraction in 0, 3, 6 or 9 digits and the offset as
// +hh:mm (UTC gives +00:00, never Z): 2026-12-14T20:35:10.123+05:00
std::string rfc3339(const CivilTime& t);
inline std::string rfc3339_utc_now() { return rfc3339(utc_now()); }

// "%Y-%m-%d %H:%M:%S"
std::string format_ymd_hms(const CivilTime& t);
// "%d-%b-%Y %H:%M:%S" with English month abbreviations whatever the locale.
std::string format_dmy_hms(const CivilTime& t);
// English three-letter month abbreviation, month 1-12.
const char* month_abbrev(int month);

}  // namespace orvanta::timeutil
