// A terminal killed at any moment (kill -9) loses nothing it reported saved
// and leaves nothing half written. ORVANTA_CRASH_KILLS sets the number of
// kills (50 by default); ORVANTA_CRASH_SEED repeats a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>
#include <thread>

#include "stress_support.hpp"
#include "support/child_process.hpp"
#include "support/temp_data_dir.hpp"

namespace orvanta::stress {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;

// An unset or empty variable gives the fallback; text that does not start with a number reads as
// 0.
long env_number(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

TEST(Crash, KillsAtRandomPointsLoseNothingReportedAndLeaveNothingHalfWritten) {
    const long kills = env_number("ORVANTA_CRASH_KILLS", 50);
    const auto seed = static_cast<unsigned>(
        env_number("ORVANTA_CRASH_SEED", std::chrono::steady_clock::now().time_since_epoch().count() % 1000000));
    std::cout << "crash run: " << kills << " kills, ORVANTA_CRASH_SEED=" << seed << std::endl;
    std::mt19937 rng(seed);

    testing::TempDataDir data;
    const std::string env = "LOCALAPPDATA=" + data.root().string();
    const std::string db_path = (data.orvanta_dir() / "orvanta.db").string();
    const std::string err_path = (data.root() / "saver-stderr.txt").string();
    {
        ChildProcess setup({ORVANTA_SAVER_BIN, "setup"}, {env}, err_path);
        setup.read_all();
        ASSERT_EQ(setup.wait(), 0) << "fixture set-up failed";
    }

    // Kept across the rounds: the check after a kill also covers what earlier savers reported.
    Reported reported;
    long during_start = 0;
    std::chrono::steady_clock::duration save_time = 20ms;
    for (long round = 0; round < kills; ++round) {
        // With no SECONDS argument the saver goes on until it is killed. Seed 5 gives rounds 0, 1
        // and 2 the seeds 5, 6 and 7, so their calls differ.
        ChildProcess saver({ORVANTA_SAVER_BIN, "run", std::to_string(seed + round)}, {env}, err_path);
        std::string output;
        // Most kills land among the saves (after a few have answered, at a
        // random point of the next one); some during start-up itself.
        if (rng() % 5 == 0) {
            // The kill comes 0 to 29.999 ms after the process was started, whether or not READY is
            // out by then.
            ++during_start;
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % 30000));
        } else {
            auto ready = saver.read_line(60s);
            ASSERT_EQ(ready, "READY") << "round " << round;
            const int before = static_cast<int>(rng() % 4);
            auto last = std::chrono::steady_clock::now();
            for (int i = 0; i < before; ++i) {
                auto line = saver.read_line(60s);
                ASSERT_TRUE(line) << "round " << round;
                output += *line + "\n";
                const auto now = std::chrono::steady_clock::now();
                // Seven parts old to one part new: 20 ms and a save of 12 ms give (140 + 12) / 8 =
                // 19 ms. The estimate carries over to later rounds.
                save_time = (save_time * 7 + (now - last)) / 8;  // a running estimate of one save
                last = now;
            }
            // At least 1, so that the modulo below never divides by zero.
            const auto span =
                std::max<long>(1, std::chrono::duration_cast<std::chrono::microseconds>(save_time).count());
            // With an estimate of 19 ms the wait is 0 to 37.999 ms, so the kill can fall within
            // the next save or soon after it.
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(rng() % (2 * span));
            while (std::chrono::steady_clock::now() < until) saver.read_some(output, 1ms);
        }
        saver.kill(SIGKILL);
        // Lines written before the kill may still be unread. They count as reported, so they are
        // taken before the check.
        output += saver.read_all();
        const int status = saver.wait();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "round " << round << ": the saver ended by itself, status " << status << "\n"
            << output;
        reported.take(output);
        // The next round uses this same folder, so its saver has to start on what the kill left.
        check_database(db_path, reported);
        // A failure inside the check does not leave this function, so the loop is ended here.
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "after kill " << round + 1 << " (ORVANTA_CRASH_SEED=" << seed << ")";
            return;
        }
    }
    std::cout << "crash run: " << kills << " kills (" << during_start << " near start-up), " << reported.saves
              << " reported saves, " << reported.failures.size() << " failed calls" << std::endl;
    // Failed calls do not end the loop by themselves; they fail the test here.
    for (const auto& f : reported.failures) ADD_FAILURE() << "a call failed: " << f;
}

}  // namespace
}  // namespace orvanta::stress
