#pragma once
// When the window opens its page again after the page process ended: each
// time, unless it has ended too often of late. A page that ends its process at
// once would otherwise be opened again forever.
#include <chrono>
#include <deque>

namespace orvanta::shell {

class PageEnds {
public:
    using Clock = std::chrono::steady_clock;
    // The third end within a minute is not answered by opening the page again.
    static constexpr int kEndsToStop = 3;
    static constexpr std::chrono::seconds kSpan{60};

    // Notes an end at `now`; true when the page is to be opened again.
    bool reopen_after_end(Clock::time_point now);

private:
    std::deque<Clock::time_point> ends_;  // within kSpan of the last one
};

}  // namespace orvanta::shell
