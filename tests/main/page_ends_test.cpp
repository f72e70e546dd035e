// When the window opens its page again after the page process ended, and when
// it stops: the third end within a minute is not answered by opening it again.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "main/page_ends.hpp"

namespace {

using orvanta::shell::PageEnds;
using std::chrono::milliseconds;

struct Case {
    std::string name;
    std::vector<int> ends_ms;    // the times of the ends, from the first
    std::vector<bool> reopened;  // the answer to each
};

TEST(PageEnds, OpensThePageAgainUnlessItEndedTooOftenWithinAMinute) {
    const std::vector<Case> cases = {
        {"one end", {0}, {true}},
        {"two ends in a second", {0, 1000}, {true, true}},
        {"the third within a minute stops", {0, 1000, 59'999}, {true, true, false}},
        {"and so does every further one", {0, 1000, 2000, 3000}, {true, true, false, false}},
        {"an end a minute old no longer counts", {0, 1000, 60'000}, {true, true, true}},
        {"ends a minute apart never stop", {0, 60'000, 120'000, 180'000}, {true, true, true, true}},
        {"a quiet minute after a stop opens it again", {0, 1000, 2000, 62'000}, {true, true, false, true}},
        {"the ends after a stop still count", {0, 1000, 2000, 61'000, 61'500}, {true, true, false, true, false}},
    };
    for (const Case& c : cases) {
        PageEnds ends;
        const PageEnds::Clock::time_point start{};
        std::vector<bool> got;
        for (int at : c.ends_ms) got.push_back(ends.reopen_after_end(start + milliseconds(at)));
        EXPECT_EQ(got, c.reopened) << c.name;
    }
}

}  // namespace
