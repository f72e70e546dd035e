#pragma once
// Shared pieces of the benchmarks: a private data folder and the bare
// SQLite connection that the floors measure against.
#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace orvanta::bench {

// Points LOCALAPPDATA at a fresh temporary folder until destroyed.
class BenchDataDir {
public:
    BenchDataDir();
    ~BenchDataDir();
    std::filesystem::path db_path() const { return root_ / "Orvanta" / "orvanta.db"; }

private:
    std::filesystem::path root_;
};

// Opened exactly as the commands open theirs: same flags, extended codes,
// busy timeout and foreign keys, straight through the C API.
sqlite3* bare_open(const std::filesystem::path& file);
void bare_exec(sqlite3* h, const char* sql);  // aborts on failure

// Minor page faults of the process so far (a fresh page costs one; on a
// virtual machine that is the dominant cost of short commands).
long minor_faults();

}  // namespace orvanta::bench
