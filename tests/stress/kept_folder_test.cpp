// A long run that fails keeps its data folder for the files to be examined,
// and says where it is and what it met first; one that passes leaves nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "first_damage.hpp"
#include "support/child_process.hpp"
#include "support/temp_data_dir.hpp"

namespace orvanta::stress {
namespace {

namespace fs = std::filesystem;

// A file that is missing or cannot be opened reads as an empty string, so the comparisons below
// fail instead of throwing.
std::string contents(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(KeptFolder, AFailedTestKeepsItsDataFolderOfItsOwnAndSaysWhereAPassedOneRemovesIt) {
    for (const bool fails : {true, false}) {
        SCOPED_TRACE(fails ? "failed" : "passed");
        // Run as a process of its own, so that the failure made on purpose counts there and not in
        // this test.
        testing::ChildProcess probe(
            {ORVANTA_KEPT_FOLDER_PROBE_BIN, fails ? "--gtest_filter=*.Fails" : "--gtest_filter=*.Passes"});
        const std::string out = probe.read_all();
        const int status = probe.wait();
        ASSERT_TRUE(WIFEXITED(status)) << out;
        EXPECT_EQ(WEXITSTATUS(status) != 0, fails) << out;
        std::smatch held;
        ASSERT_TRUE(std::regex_search(out, held, std::regex("data folder: (.+)\n"))) << out;
        const fs::path root = held[1].str();
        if (!fails) {
            EXPECT_FALSE(fs::exists(root)) << root;
            EXPECT_EQ(out.find("Kept the failed"), std::string::npos) << out;
            continue;
        }
        EXPECT_NE(out.find("Kept the failed test's data folder: " + root.string() + "\n"), std::string::npos) << out;
        // The probe wrote into each file its own name, so this shows that the contents were kept
        // too.
        for (const char* name : {"orvanta.db", "orvanta.db-wal", "orvanta.db-shm"})
            EXPECT_EQ(contents(root / "Orvanta" / name), name);
        struct stat st {};
        ASSERT_EQ(::stat(root.c_str(), &st), 0);
        // The mask drops the file type bits and leaves the permission bits: the folder must be
        // open to its owner alone.
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        EXPECT_EQ(st.st_uid, ::getuid());
        EXPECT_EQ(root.parent_path(), fs::temp_directory_path());
        fs::remove_all(root);
    }
}

TEST(KeptFolder, TheFirstDamagedFileTextIsNotedWithItsTimeAndPartyAndACopyOfTheFileAsItThenStood) {
    testing::TempDataDir dir;
    const fs::path db = dir.root() / "orvanta.db";
    std::ofstream(db) << "pages";
    // Only the database and its -wal exist; the absent -shm must be skipped, not make the copy
    // fail.
    std::ofstream(db.string() + "-wal") << "log";
    FirstDamage damage(db, dir.root() / "at-first-damage");
    EXPECT_EQ(damage.described(), "No party met a damaged-file text during the run.");

    // A locked database is no sign of damage, so this text must not be taken as the first.
    damage.seen("seller 0 create_invoice_atomic", "Transaction failure: database is locked");
    damage.seen("writer 1 create_purchase_atomic", "Failed to record purchase order: disk I/O error");
    // seen() waits for the copy to finish before it returns, so this change must not show in it.
    std::ofstream(db) << "later pages";
    // This names a damaged file too, but the first text is already held, so nothing is noted or
    // copied.
    damage.seen("terminal", "create_invoice_atomic database disk image is malformed");

    const std::string line = damage.described();
    // The whole line must match, so nothing may follow the -wal name.
    EXPECT_TRUE(std::regex_match(
        line,
        std::regex(
            R"(First damaged-file text: \d+\.\d{3} s into the run \(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} UTC\), )"
            R"(by writer 1 create_purchase_atomic: Failed to record purchase order: disk I/O error\. )"
            R"(Copied then into .*/at-first-damage: orvanta\.db orvanta\.db-wal)")))
        << line;
    EXPECT_EQ(contents(dir.root() / "at-first-damage" / "orvanta.db"), "pages");
    EXPECT_EQ(contents(dir.root() / "at-first-damage" / "orvanta.db-wal"), "log");
    EXPECT_FALSE(fs::exists(dir.root() / "at-first-damage" / "orvanta.db-shm"));
}

}  // namespace
}  // namespace orvanta::stress
