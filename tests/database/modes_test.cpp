// The data folder and what it holds are the owner's alone: new ones are
// created private and older, looser ones are tightened at start.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "database/connection.hpp"
#include "database/paths.hpp"
#include "database/schema.hpp"
#include "support/temp_data_dir.hpp"

namespace orvanta::db {
namespace {

namespace fs = std::filesystem;

unsigned mode_of(const fs::path& p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return 01000;  // shows as a missing path
    return st.st_mode & 07777;
}

// A permissive umask, as on a machine where the defaults would give 0755/0644.
struct Umask {
    mode_t old = ::umask(022);
    ~Umask() { ::umask(old); }
};

TEST(DataModes, NewFolderDatabaseAndJournalsArePrivate) {
    Umask umask;
    testing::TempDataDir dir;
    ASSERT_EQ(init_database(), std::nullopt);
    {
        // A write makes the journal files exist while the connection is open.
        Database db = open_database();
        db.exec("INSERT INTO system_config (key, value) VALUES ('k', 'v')");
        const fs::path base = dir.orvanta_dir();
        EXPECT_EQ(mode_of(base), 0700u);
        EXPECT_EQ(mode_of(base / "orvanta.db"), 0600u);
        EXPECT_EQ(mode_of(base / "orvanta.db-wal"), 0600u);
        EXPECT_EQ(mode_of(base / "orvanta.db-shm"), 0600u);
    }
}

TEST(DataModes, StartTightensWhatAnOlderVersionLeftOpen) {
    Umask umask;
    testing::TempDataDir dir;
    const fs::path base = dir.orvanta_dir();
    fs::create_directories(base / "logs");
    fs::create_directories(base / "EBWebView");
    { Database db = open_database_at(base / "orvanta.db"); }
    std::ofstream(base / "network.json") << "{}";
    std::ofstream(base / "logs" / "orvanta.log") << "old\n";
    ::chmod(base.c_str(), 0755);
    ::chmod((base / "logs").c_str(), 0775);
    ::chmod((base / "EBWebView").c_str(), 0755);
    ::chmod((base / "orvanta.db").c_str(), 0644);
    ::chmod((base / "network.json").c_str(), 0666);
    // An owner-only file with fewer rights keeps them: only others lose access.
    std::ofstream(base / "readonly.txt") << "x";
    ::chmod((base / "readonly.txt").c_str(), 0444);

    ASSERT_EQ(init_database(), std::nullopt);

    EXPECT_EQ(mode_of(base), 0700u);
    EXPECT_EQ(mode_of(base / "logs"), 0700u);
    EXPECT_EQ(mode_of(base / "EBWebView"), 0700u);
    EXPECT_EQ(mode_of(base / "orvanta.db"), 0600u);
    EXPECT_EQ(mode_of(base / "network.json"), 0600u);
    EXPECT_EQ(mode_of(base / "readonly.txt"), 0400u);
}

TEST(DataModes, EveryCommandOpenRecreatesAMissingFolderPrivately) {
    Umask umask;
    testing::TempDataDir dir;
    { Database db = open_database(); }
    fs::remove_all(dir.orvanta_dir());
    { Database db = open_database(); }
    EXPECT_EQ(mode_of(dir.orvanta_dir()), 0700u);
    EXPECT_EQ(mode_of(dir.orvanta_dir() / "orvanta.db"), 0600u);
}

}  // namespace
}  // namespace orvanta::db
