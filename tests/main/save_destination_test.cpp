// Where the window writes a file a page saves: a new file in the folder, the
// next free numbered name when the name is taken, and the folder's failures
// in words that name the folder and the reason.
#include "main/save_destination.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "support/temp_data_dir.hpp"

namespace fs = std::filesystem;
using orvanta::shell::folder_failure;
using orvanta::shell::numbered_name;
using orvanta::shell::reserve_file;
using orvanta::shell::unwritten_reason;
using orvanta::testing::TempDataDir;

namespace {

std::string read(const fs::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

TEST(SaveDestination, NumberedNamesGoBeforeTheLastExtension) {
    const struct {
        const char* name;
        int n;
        const char* expected;
    } cases[] = {
        {"AML_CTR_Report_2026-03-01.csv", 1, "AML_CTR_Report_2026-03-01.csv"},
        {"AML_CTR_Report_2026-03-01.csv", 2, "AML_CTR_Report_2026-03-01 (2).csv"},
        {"Invoice-SOB-12 City Pharmacy.html", 3, "Invoice-SOB-12 City Pharmacy (3).html"},
        {"archive.tar.gz", 2, "archive.tar (2).gz"},
        {"README", 2, "README (2)"},
        {".csv", 2, ".csv (2)"},
        {"a.b.", 2, "a.b (2)."},
    };
    for (const auto& c : cases) EXPECT_EQ(numbered_name(c.name, c.n), c.expected) << c.name << " #" << c.n;
}

TEST(SaveDestination, ANewFileIsReservedAndNoFileThereIsEverOpened) {
    const struct {
        const char* what;
        std::vector<std::string> there;  // files already in the folder, each holding "old <name>"
        const char* name;
        const char* written;  // the file reserved
    } cases[] = {
        {"a free name", {}, "AML_CTR_Report_2026-03-01.csv", "AML_CTR_Report_2026-03-01.csv"},
        {"the name taken",
         {"AML_CTR_Report_2026-03-01.csv"},
         "AML_CTR_Report_2026-03-01.csv",
         "AML_CTR_Report_2026-03-01 (2).csv"},
        {"the name and its second taken",
         {"Invoice-7.html", "Invoice-7 (2).html"},
         "Invoice-7.html",
         "Invoice-7 (3).html"},
        {"a gap among the copies is taken first", {"a.csv", "a (3).csv"}, "a.csv", "a (2).csv"},
        {"no extension", {"README"}, "README", "README (2)"},
        {"path parts are dropped", {}, "../../outside.csv", "outside.csv"},
        {"no name at all", {}, "", "download"},
        {"a name of dots", {}, "..", "download"},
    };
    for (const auto& c : cases) {
        TempDataDir dir;
        const fs::path folder = dir.root() / "Downloads";
        fs::create_directories(folder);
        for (const auto& n : c.there) std::ofstream(folder / n) << "old " << n;

        const auto target = reserve_file(folder.string(), c.name, 100);
        EXPECT_EQ(target.failure, "") << c.what;
        EXPECT_EQ(target.path, (folder / c.written).string()) << c.what;
        EXPECT_TRUE(fs::is_regular_file(target.path)) << c.what;
        EXPECT_EQ(fs::file_size(target.path), 0u) << c.what;
        for (const auto& n : c.there) EXPECT_EQ(read(folder / n), "old " + n) << c.what << ": " << n;
        std::set<std::string> expected(c.there.begin(), c.there.end());
        expected.insert(c.written);
        EXPECT_EQ(names_in(folder), expected) << c.what;
        EXPECT_FALSE(fs::exists(dir.root() / "outside.csv")) << c.what;
    }
}

// A link left under the name is a name taken: nothing is written where it points.
TEST(SaveDestination, ALinkUnderTheNameIsNeverFollowed) {
    TempDataDir dir;
    const fs::path folder = dir.root() / "Downloads";
    fs::create_directories(folder);
    fs::create_symlink(dir.root() / "elsewhere.csv", folder / "a.csv");
    const auto target = reserve_file(folder.string(), "a.csv", 10);
    EXPECT_EQ(target.path, (folder / "a (2).csv").string());
    EXPECT_FALSE(fs::exists(dir.root() / "elsewhere.csv"));
}

// A save that failed leaves no empty file behind to push the next one to "(2)"; a file with
// anything in it, or anything but a file, stays.
TEST(SaveDestination, OnlyAnEmptyReservedFileIsReleased) {
    TempDataDir dir;
    const fs::path folder = dir.root() / "Downloads";
    fs::create_directories(folder);
    const auto target = reserve_file(folder.string(), "a.csv", 10);
    std::ofstream(folder / "b.csv") << "written";
    fs::create_directory(folder / "c.csv");
    for (const char* name : {"a.csv", "b.csv", "c.csv", "gone.csv"})
        orvanta::shell::release_reserved((folder / name).string());
    EXPECT_EQ(names_in(folder), (std::set<std::string>{"b.csv", "c.csv"}));
    EXPECT_EQ(read(folder / "b.csv"), "written");
    EXPECT_EQ(reserve_file(folder.string(), "a.csv", 10).path, target.path);
}

TEST(SaveDestination, AFolderThatCannotTakeTheFileIsNamedWithTheReason) {
    TempDataDir dir;
    const fs::path downloads = dir.root() / "Downloads";
    fs::create_directories(downloads);
    std::ofstream(dir.root() / "plain") << "x";
    const struct {
        const char* what;
        fs::path folder;
        std::uint64_t length;
        std::string failure;
    } cases[] = {
        {"missing", dir.root() / "gone", 10,
         "The file could not be saved: the folder " + (dir.root() / "gone").string() + " does not exist"},
        {"a file, not a folder", dir.root() / "plain", 10,
         "The file could not be saved: " + (dir.root() / "plain").string() + " is not a folder"},
        {"more than the disk holds", downloads, UINT64_MAX / 2,
         "The file could not be saved: the disk holding the folder " + downloads.string() + " is full"},
    };
    for (const auto& c : cases) {
        const auto target = reserve_file(c.folder.string(), "a.csv", c.length);
        EXPECT_EQ(target.path, "") << c.what;
        EXPECT_EQ(target.failure, c.failure) << c.what;
    }
    EXPECT_TRUE(fs::is_empty(downloads));
}

// Root writes whatever the permission bits say: only another user sees the folder refuse.
TEST(SaveDestination, AFolderWithoutWritePermissionIsNamed) {
    if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not hold for root";
    TempDataDir dir;
    const fs::path folder = dir.root() / "Downloads";
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    const auto target = reserve_file(folder.string(), "a.csv", 10);
    const std::string expected =
        "The file could not be saved: there is no permission to write in the folder " + folder.string();
    EXPECT_EQ(target.failure, expected);
    EXPECT_EQ(unwritten_reason(folder.string(), 10, "Load request cancelled"), expected);
    fs::permissions(folder, fs::perms::owner_all);
}

TEST(SaveDestination, EachSystemErrorReadsAsTheFolderAndTheReason) {
    const std::string f = "/home/clerk/Downloads";
    const struct {
        int err;
        std::string text;
    } cases[] = {
        {ENOENT, "The file could not be saved: the folder /home/clerk/Downloads does not exist"},
        {ENOTDIR, "The file could not be saved: /home/clerk/Downloads is not a folder"},
        {EACCES, "The file could not be saved: there is no permission to write in the folder /home/clerk/Downloads"},
        {EPERM, "The file could not be saved: there is no permission to write in the folder /home/clerk/Downloads"},
        {EROFS, "The file could not be saved: the folder /home/clerk/Downloads is read-only"},
        {ENOSPC, "The file could not be saved: the disk holding the folder /home/clerk/Downloads is full"},
        {EDQUOT, "The file could not be saved: the disk holding the folder /home/clerk/Downloads is full"},
        {EIO, "The file could not be saved in the folder /home/clerk/Downloads: Input/output error"},
    };
    for (const auto& c : cases) EXPECT_EQ(folder_failure(f, c.err), c.text) << c.err;
}

// After a failed write: the folder's state now, else what the writer said.
TEST(SaveDestination, AFailedWriteIsExplainedByTheFolderAsItIsNow) {
    TempDataDir dir;
    const fs::path folder = dir.root() / "Downloads";
    fs::create_directories(folder);
    const struct {
        const char* what;
        fs::path folder;
        std::uint64_t length;
        std::string reason;
    } cases[] = {
        {"gone meanwhile", dir.root() / "gone", 10,
         "The file could not be saved: the folder " + (dir.root() / "gone").string() + " does not exist"},
        {"no room left for it", folder, UINT64_MAX / 2,
         "The file could not be saved: the disk holding the folder " + folder.string() + " is full"},
        {"nothing the folder shows", folder, 10,
         "The file could not be saved in the folder " + folder.string() + ": Load request cancelled"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unwritten_reason(c.folder.string(), c.length, "Load request cancelled"), c.reason) << c.what;
}

}  // namespace
