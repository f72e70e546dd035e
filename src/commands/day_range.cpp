/*
 * Turns date text into checked calendar days and ranges. parse_ymd does the reading and answers
 * nothing on bad text; the require functions build on it and throw a CommandError that names the
 * field or the wrong order. A range may start and end on the same day.
 */
#include "commands/day_range.hpp"

#include <chrono>
#include <cstdio>
#include <tuple>

#include "util/errors.hpp"

namespace orvanta {

// Takes "2026-5-1" as well as "2026-05-01", but refuses "2026-02-30", which has the right form and
// is no real day.
std::optional<Ymd> parse_ymd(std::string_view text) {
    // Four-digit year, one or two digits of month and day, nothing around.
    auto digits = [&](std::size_t& pos, std::size_t min, std::size_t max, int& value) {
        const std::size_t start = pos;
        value = 0;
        // Stops at max digits even when more follow, so in "2026-123-01" the month takes 12 and
        // the dash test then fails on the 3. The caps also keep value far from overflow.
        while (pos < text.size() && pos - start < max && text[pos] >= '0' && text[pos] <= '9')
            value = value * 10 + (text[pos++] - '0');
        return pos - start >= min;
    };
    std::size_t pos = 0;
    int y = 0, m = 0, d = 0;
    // The length test must come before text[pos++], which would otherwise read past the end of a
    // text such as "2026".
    if (!digits(pos, 4, 4, y) || pos >= text.size() || text[pos++] != '-') return std::nullopt;
    if (!digits(pos, 1, 2, m) || pos >= text.size() || text[pos++] != '-') return std::nullopt;
    if (!digits(pos, 1, 2, d) || pos != text.size()) return std::nullopt;
    const std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(m)},
                                          std::chrono::day{static_cast<unsigned>(d)}};
    if (!ymd.ok()) return std::nullopt;
    return Ymd{y, m, d};
}

// Pads month and day to two digits, so for four-digit years the texts sort in date order.
std::string ymd_text(const Ymd& day) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.year, day.month, day.day);
    return text;
}

Ymd require_day(std::string_view text, std::string_view field) {
    const auto day = parse_ymd(text);
    if (!day) throw CommandError("INVALID_DATE: " + std::string(field) + " must be a date written YYYY-MM-DD");
    return *day;
}

void require_day_order(const Ymd& from, const Ymd& to) {
    if (std::tie(from.year, from.month, from.day) > std::tie(to.year, to.month, to.day))
        throw CommandError("INVALID_DATE: dateFrom must not fall after dateTo");
}

DayRange require_day_range(std::string_view from, std::string_view to) {
    // Braced initialisers run left to right, so when both dates are bad the error names dateFrom.
    DayRange range{require_day(from, "dateFrom"), require_day(to, "dateTo")};
    require_day_order(range.from, range.to);
    return range;
}

}  // namespace orvanta
