#include "bench_support.hpp"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>

#include "database/connection.hpp"
#include "database/schema.hpp"

namespace orvanta::bench {

namespace {
std::map<std::string, std::filesystem::path>& folders() {
    static std::map<std::string, std::filesystem::path> f;
    return f;
}
}  // namespace

std::filesystem::path use_data_folder(const std::string& name, void (*fill)()) {
    auto it = folders().find(name);
    if (it != folders().end()) {
        ::setenv("LOCALAPPDATA", it->second.c_str(), 1);
        return db::database_path();
    }
    std::string tmpl = (std::filesystem::temp_directory_path() / ("orvanta-bench-" + name + "-XXXXXX")).string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    folders().emplace(name, tmpl);
    ::setenv("LOCALAPPDATA", tmpl.c_str(), 1);
    if (auto err = db::init_database()) {
        std::fprintf(stderr, "bench: init_database: %s\n", err->c_str());
        std::abort();
    }
    if (fill) fill();
    return db::database_path();
}

std::filesystem::path use_database_copy(const std::string& name, const char* source) {
    auto it = folders().find(name);
    if (it != folders().end()) {
        ::setenv("LOCALAPPDATA", it->second.c_str(), 1);
        return db::database_path();
    }
    if (!source || !*source) std::abort();
    std::string tmpl = (std::filesystem::temp_directory_path() / ("orvanta-bench-" + name + "-XXXXXX")).string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    folders().emplace(name, tmpl);
    ::setenv("LOCALAPPDATA", tmpl.c_str(), 1);
    const std::filesystem::path file = db::database_path();
    namespace fs = std::filesystem;
    fs::create_directories(file.parent_path());
    fs::permissions(file.parent_path(), fs::perms::owner_all);
    fs::copy_file(source, file);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    if (auto err = db::init_database()) {
        std::fprintf(stderr, "bench: init_database on a copy of %s: %s\n", source, err->c_str());
        std::abort();
    }
    return file;
}

void remove_data_folders() {
    for (const auto& [name, root] : folders()) {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    folders().clear();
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
