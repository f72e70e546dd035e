/*
 * Gives the benchmarks their databases and the two kinds of call they compare: commands sent
 * through the dispatcher, and the same SQL run bare through the SQLite C API. A process-wide table
 * maps each folder name to a temporary directory, and entering a folder repoints LOCALAPPDATA, so
 * a benchmark has to enter its folder before it opens anything. The first entry creates the schema
 * and the rows; later entries only switch the variable. Setup failures abort the process, while a
 * failing command only ends its own benchmark run.
 */
#include "bench_support.hpp"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>

#include "bridge/dispatcher.hpp"
#include "bridge/reply_buffer.hpp"
#include "database/connection.hpp"
#include "database/schema.hpp"

namespace orvanta::bench {

namespace {
std::map<std::string, std::filesystem::path>& folders() {
    static std::map<std::string, std::filesystem::path> f;
    return f;
}

// Points LOCALAPPDATA at the folder named `name`; true when it was made just now.
bool enter_folder(const std::string& name) {
    // A name seen before only switches the variable back, so the costly fill is not repeated.
    auto it = folders().find(name);
    if (it != folders().end()) {
        ::setenv("LOCALAPPDATA", it->second.c_str(), 1);
        return false;
    }
    // mkdtemp replaces the six X characters in place, so the template has to be a writable string,
    // and the path is stored only after that call.
    std::string tmpl = (std::filesystem::temp_directory_path() / ("orvanta-bench-" + name + "-XXXXXX")).string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    folders().emplace(name, tmpl);
    ::setenv("LOCALAPPDATA", tmpl.c_str(), 1);
    return true;
}

void init_or_abort() {
    // A result here means failure and carries the message; an empty one means success.
    if (auto err = db::init_database()) {
        std::fprintf(stderr, "bench: init_database: %s\n", err->c_str());
        std::abort();
    }
}
}  // namespace

std::filesystem::path use_data_folder(const std::string& name, void (*fill)()) {
    if (!enter_folder(name)) return db::database_path();
    init_or_abort();
    // Runs after init_database so that the tables exist. A null `fill` leaves the database as
    // init_database made it.
    if (fill) fill();
    return db::database_path();
}

std::filesystem::path use_database_copy(const std::string& name, const std::filesystem::path& source) {
    if (!enter_folder(name)) return db::database_path();
    const auto file = db::database_path();
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // copy_file resets `ec`, and it fails by itself when the parent directory is missing, so the
    // one check below covers both steps.
    std::filesystem::copy_file(source, file, ec);
    if (ec) {
        std::fprintf(stderr, "bench: copying %s: %s\n", source.c_str(), ec.message().c_str());
        std::abort();
    }
    // The copy can take over a read-only mode from the source, and init_database needs a file it
    // can write to.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, ec);
    init_or_abort();
    return file;
}

void remove_data_folders() {
    for (const auto& [name, root] : folders()) {
        // The error_code overload does not throw, so one folder that cannot be deleted does not
        // keep the others from being tried.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    folders().clear();
}

// The caller owns the handle and closes it with sqlite3_close_v2.
sqlite3* bare_open(const std::filesystem::path& file) {
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(file.c_str(), &h,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        std::abort();
    sqlite3_extended_result_codes(h, 1);
    sqlite3_busy_timeout(h, 5000);
    bare_exec(h, "PRAGMA foreign_keys = ON");
    // Asks for up to 1 GiB of the file to be read through a memory map instead of being copied
    // page by page into SQLite's cache.
    bare_exec(h, "PRAGMA mmap_size = 1073741824");
    return h;
}

void bare_exec(sqlite3* h, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(h, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "bench: %s: %s\n", sql, err ? err : "?");
        std::abort();
    }
}

std::int64_t read_rows(sqlite3_stmt* st, std::int64_t& sink) {
    std::int64_t rows = 0;
    const int cols = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < cols; ++c) {
            switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER: sink += sqlite3_column_int64(st, c); break;
                case SQLITE_FLOAT: sink += static_cast<std::int64_t>(sqlite3_column_double(st, c)); break;
                case SQLITE_TEXT:
                    // The text is fetched before its length, since sqlite3_column_bytes reports
                    // the size of the form fetched last.
                    benchmark::DoNotOptimize(sqlite3_column_text(st, c));
                    sink += sqlite3_column_bytes(st, c);
                    break;
                // NULLs and blobs add nothing to the sink, but their row is still counted.
                default: break;
            }
        }
        ++rows;
    }
    return rows;
}

std::int64_t bare_rows(const std::filesystem::path& file, const char* sql, const std::vector<BareArg>& args) {
    sqlite3* h = bare_open(file);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "bench: %s: %s\n", sql, sqlite3_errmsg(h));
        std::abort();
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        // SQLite numbers parameters from 1, so args[0] becomes ?1.
        const int idx = static_cast<int>(i) + 1;
        if (const auto* n = std::get_if<std::int64_t>(&args[i])) sqlite3_bind_int64(st, idx, *n);
        else {
            const auto text = std::get<std::string_view>(args[i]);
            // SQLITE_STATIC makes SQLite keep the pointer without copying, so the viewed text has
            // to live until the statement is finalized below. The explicit length is needed
            // because a string_view may lack a terminator.
            sqlite3_bind_text(st, idx, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
    }
    std::int64_t sink = 0;
    const std::int64_t rows = read_rows(st, sink);
    sqlite3_finalize(st);
    sqlite3_close_v2(h);
    benchmark::DoNotOptimize(sink);
    return rows;
}

namespace {
// One call per iteration; `hand_back` returns each reply's room as the window does once delivered.
void dispatch_loop(benchmark::State& state, std::string_view name, const std::string& args, bool hand_back) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto reply = orvanta::dispatch_text(name, args);
        if (!reply.ok) {
            state.SkipWithError(reply.text.c_str());
            break;
        }
        // Taken before the text is moved away below; the counter reports the size of the last
        // reply.
        bytes = reply.text.size();
        benchmark::DoNotOptimize(reply.text.data());
        if (hand_back) orvanta::reply_buffer::give_back(std::move(reply.text));
    }
    state.counters["reply_bytes"] = static_cast<double>(bytes);
}
}  // namespace

void run_dispatch(benchmark::State& state, std::string_view name, const std::string& args) {
    dispatch_loop(state, name, args, false);
}

void run_as_window(benchmark::State& state, std::string_view name, const std::string& args) {
    orvanta::reply_buffer::give_back(std::move(orvanta::dispatch_text(name, args).text));
    dispatch_loop(state, name, args, true);
}

// The count only grows, so callers take one reading before and one after and subtract.
long minor_faults() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_minflt;
}

}  // namespace orvanta::bench
