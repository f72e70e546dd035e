/*
 * Splits one reading of the system clock into whole seconds, which supply the calendar part, and a
 * nanosecond remainder, which supplies the fraction.
 */
#include "commands/common/time.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace orvanta::timefmt {

std::string utc_now_rfc3339() {
    using namespace std::chrono;
    auto now = time_point_cast<nanoseconds>(system_clock::now());
    auto secs = time_point_cast<seconds>(now);
    // The cast truncates toward zero, so a reading before 1970 would round up and leave a negative
    // remainder. With this step -0.25 s becomes second -1 plus 750000000 ns.
    if (secs > now) secs -= seconds(1);
    long long ns = (now - secs).count();
    std::time_t t = system_clock::to_time_t(secs);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    std::string out(buf);
    if (ns != 0) {
        char frac[32];
        // The shortest exact width wins: 250000000 ns prints as .250, and 250001000 ns needs
        // .250001.
        if (ns % 1000000 == 0) std::snprintf(frac, sizeof frac, ".%03lld", ns / 1000000);
        else if (ns % 1000 == 0) std::snprintf(frac, sizeof frac, ".%06lld", ns / 1000);
        else std::snprintf(frac, sizeof frac, ".%09lld", ns);
        out += frac;
    }
    out += "+00:00";
    return out;
}

}  // namespace orvanta::timefmt
