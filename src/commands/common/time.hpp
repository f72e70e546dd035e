#pragma once
#include <string>

namespace orvanta::timefmt {

// Current UTC time as RFC 3339 text, offset written "+00:00", with 0, 3, 6
// or 9 fraction digits as the clock value needs ("2026-05-01T08:30:00.25+00:00"
// is written with 3: "...00.250+00:00").
std::string utc_now_rfc3339();

}  // namespace orvanta::timefmt
