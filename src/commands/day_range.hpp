#pragma once
// The days a report or book is asked for. Every command that takes a range
// of days (dateFrom, dateTo) reads it here, so each refuses the same bounds
// with the same words (INVALID_DATE) rather than answering an empty book,
// an empty file or whole figures for a range that is none.
#include <optional>
#include <string>
#include <string_view>

namespace orvanta {

// A calendar date.
struct Ymd {
    int year;
    int month;
    int day;
};
// "YYYY-MM-DD" as a real calendar date (one or two digits of month and day
// accepted); nothing else.
std::optional<Ymd> parse_ymd(std::string_view text);
// "YYYY-MM-DD", month and day in two digits.
std::string ymd_text(const Ymd& day);

// The bound `field` ("dateFrom", "dateTo") as a real date, else refused.
Ymd require_day(std::string_view text, std::string_view field);
// Refuses a range whose first day falls after its last; one day is a range.
void require_day_order(const Ymd& from, const Ymd& to);

struct DayRange {
    Ymd from;
    Ymd to;
};
// Both bounds and their order, as the two above check them.
DayRange require_day_range(std::string_view from, std::string_view to);

}  // namespace orvanta
