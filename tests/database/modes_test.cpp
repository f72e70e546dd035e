// The data folder and what it holds are the owner's alone: new ones are
// created private and older, looser ones are tightened at start.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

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

TEST(DataModes, MissingParentsOfTheDefaultFolderArePrivateUnderAnOpenUmask) {
    // A first start with no LOCALAPPDATA or XDG_DATA_HOME, under umask 000:
    // ~/.local and ~/.local/share do not exist yet.
    struct Env {
        const char* name;
        std::optional<std::string> old;
    };
    std::array<Env, 3> env = {{{"LOCALAPPDATA", {}}, {"XDG_DATA_HOME", {}}, {"HOME", {}}}};
    for (auto& e : env)
        if (const char* v = std::getenv(e.name)) e.old = v;
    testing::TempDataDir home;
    const mode_t old_umask = ::umask(0);
    ::unsetenv("LOCALAPPDATA");
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", home.root().c_str(), 1);
    ::chmod(home.root().c_str(), 0755);  // an existing parent keeps its mode

    const fs::path made = ensure_data_dir();

    ::umask(old_umask);
    for (const auto& e : env) {
        if (e.old) ::setenv(e.name, e.old->c_str(), 1);
        else ::unsetenv(e.name);
    }
    EXPECT_EQ(made, home.root() / ".local" / "share" / "Orvanta");
    EXPECT_EQ(mode_of(home.root() / ".local"), 0700u);
    EXPECT_EQ(mode_of(home.root() / ".local" / "share"), 0700u);
    EXPECT_EQ(mode_of(made), 0700u);
    EXPECT_EQ(mode_of(home.root()), 0755u);
}

}  // namespace
}  // namespace orvanta::db
