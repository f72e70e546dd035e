#include "bench_support.hpp"

#include <sys/resource.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>

namespace orvanta::bench {

BenchDataDir::BenchDataDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "orvanta-bench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    root_ = tmpl;
    ::setenv("LOCALAPPDATA", root_.c_str(), 1);
}

BenchDataDir::~BenchDataDir() {
    ::unsetenv("LOCALAPPDATA");
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

sqlite3* bare_open(const std::filesystem::path& file) {
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(file.c_str(), &h,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        std::abort();
    sqlite3_extended_result_codes(h, 1);
    sqlite3_busy_timeout(h, 5000);
    bare_exec(h, "PRAGMA foreign_keys = ON");
    return h;
}

void bare_exec(sqlite3* h, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(h, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "bench: %s: %s\n", sql, err ? err : "?");
        std::abort();
    }
}

long minor_faults() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_minflt;
}

}  // namespace orvanta::bench
