#include "main/page_ends.hpp"

namespace orvanta::shell {

bool PageEnds::reopen_after_end(Clock::time_point now) {
    while (!ends_.empty() && now - ends_.front() >= kSpan) ends_.pop_front();
    ends_.push_back(now);
    return static_cast<int>(ends_.size()) < kEndsToStop;
}

}  // namespace orvanta::shell
