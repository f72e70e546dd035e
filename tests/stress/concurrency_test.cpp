// Several terminals on one database file: starts on an empty folder take
// turns, and saves made at the same moment all succeed, each exactly once.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "stress_support.hpp"
#include "support/child_process.hpp"
#include "support/temp_data_dir.hpp"

namespace orvanta::stress {
namespace {

using testing::ChildProcess;

// A missing file reads as an empty string, so comparing the result with "" passes both when
// nothing was written and when no file was made.
std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Concurrency, SimultaneousStartsOnAnEmptyFolderTakeTurns) {
    constexpr int kRounds = 8;
    constexpr int kProcesses = 6;
    // Each round gets a new folder, because the first start can race just once per folder;
    // repeating it gives the processes more chances to collide.
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        testing::TempDataDir data;
        // Points the child processes at the temporary folder, where the database is then opened
        // below.
        const std::string env = "LOCALAPPDATA=" + data.root().string();
        const std::string err_path = (data.root() / "stderr.txt").string();
        std::vector<std::unique_ptr<ChildProcess>> starts;
        for (int i = 0; i < kProcesses; ++i)
            starts.push_back(std::make_unique<ChildProcess>(std::vector<std::string>{ORVANTA_SAVER_BIN, "start"},
                                                            std::vector<std::string>{env}, err_path));
        // A separate loop, entered once all six are launched. Waiting inside the launch loop would
        // run them one after another and test nothing.
        for (auto& p : starts) {
            // Output is read before the wait, since a child blocked on a full pipe would not exit.
            const std::string out = p->read_all();
            const int status = p->wait();
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
            EXPECT_EQ(out, "READY\n");  // start-up, then a first list of each kind answered
        }
        EXPECT_EQ(read_file(err_path), "");
        Db db((data.orvanta_dir() / "orvanta.db").string());
        // The first-run rows must be there once: one user and three stores, not a set from each of
        // the six processes.
        EXPECT_EQ(db.one("SELECT COUNT(*) FROM users"), "1");
        EXPECT_EQ(db.one("SELECT COUNT(*) FROM stores"), "3");
        // Stops after the first bad round, so that later rounds do not bury its messages.
        if (::testing::Test::HasFailure()) return;
    }
}

TEST(Concurrency, FourTerminalsSavingAtOnceLoseNothingAndRepeatNoCode) {
    constexpr int kProcesses = 4;
    constexpr const char* kSeconds = "3";
    testing::TempDataDir data;
    const std::string env = "LOCALAPPDATA=" + data.root().string();
    const std::string err_path = (data.root() / "stderr.txt").string();
    const std::string db_path = (data.orvanta_dir() / "orvanta.db").string();
    {
        // Runs to its end before a saver starts, so the savers share a prepared database and do
        // not race to create it.
        ChildProcess setup({ORVANTA_SAVER_BIN, "setup"}, {env}, err_path);
        setup.read_all();
        ASSERT_EQ(setup.wait(), 0) << read_file(err_path);
    }
    // Batches that exist after the setup; they are taken off the final count.
    std::string before_batches = Db(db_path).one("SELECT COUNT(*) FROM batches");

    std::vector<std::unique_ptr<ChildProcess>> savers;
    // Each saver gets its own number, 100 to 103, and the same running time.
    for (int i = 0; i < kProcesses; ++i)
        savers.push_back(std::make_unique<ChildProcess>(
            std::vector<std::string>{ORVANTA_SAVER_BIN, "run", std::to_string(100 + i), kSeconds},
            std::vector<std::string>{env}, err_path));
    // Collects the output of all four, so that their codes and ids can be compared with each
    // other.
    Reported reported;
    for (auto& s : savers) {
        const std::string out = s->read_all();
        const int status = s->wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // DONE must come last, or the run was cut short. A failure shows at most the last 300
        // characters, and the size test keeps the subtraction from wrapping on shorter output.
        EXPECT_TRUE(out.ends_with("DONE\n")) << out.substr(out.size() > 300 ? out.size() - 300 : 0);
        reported.take(out);
    }
    EXPECT_EQ(read_file(err_path), "");
    // Lists each failed call as its own failure instead of a bare count.
    for (const auto& f : reported.failures) ADD_FAILURE() << "a call failed: " << f;
    // These three checks keep a run that saved nothing from passing.
    EXPECT_GT(reported.customers.size(), 0u);
    EXPECT_GT(reported.batches.size(), 0u);
    EXPECT_GT(reported.locks.size(), 0u);

    check_database(db_path, reported);
    // Every saved row was reported (no call saved and then failed), and no
    // two terminals were given the same code or id.
    Db db(db_path);
    // Equality works both ways: fewer rows mean a lost save, more mean one that was not reported.
    EXPECT_EQ(db.one("SELECT COUNT(*) FROM customers"), std::to_string(reported.customers.size()));
    // A purchase adds a batch of its own. With 2 batches before, 5 reported and 3 purchases, 10
    // are expected.
    EXPECT_EQ(std::stol(db.one("SELECT COUNT(*) FROM batches")),
              std::stol(before_batches) + static_cast<long>(reported.batches.size() + reported.purchases.size()));
    // Skipped when neither purchases nor vouchers were reported; the returns are then not counted
    // either.
    if (!reported.purchases.empty() || !reported.vouchers.empty()) {
        EXPECT_EQ(db.one("SELECT COUNT(*) FROM purchases"), std::to_string(reported.purchases.size()));
        EXPECT_EQ(db.one("SELECT COUNT(*) FROM vouchers"), std::to_string(reported.vouchers.size()));
        EXPECT_EQ(db.one("SELECT COUNT(*) FROM sales_returns"), std::to_string(reported.returns.size()));
    }
    std::cout << "concurrent run: " << reported.saves << " saves by " << kProcesses << " terminals" << std::endl;
}

}  // namespace
}  // namespace orvanta::stress
