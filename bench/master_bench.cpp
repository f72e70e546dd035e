// Master-data lists on the generated database (a distributor's real size): each command through the dispatcher
// (connection, statement, strict reads, records, JSON reply) beside the same
// statement run bare through the SQLite C API (connection, step, column reads).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bridge/dispatcher.hpp"
#include "commands/master/internal.hpp"
#include "commands/master/master.hpp"
#include "database/connection.hpp"
#include "database/schema.hpp"
#include "generator.hpp"

namespace {

constexpr int kItems = 20000;  // the generated database at scale 1

std::filesystem::path g_root;

// The generated database: $ORVANTA_BENCH_DATA when it names a data folder
// that already holds Orvanta/orvanta.db (made by orvanta-gendb), else one
// generated here at $ORVANTA_BENCH_SCALE (default 1) into a temporary folder.
void setup_once() {
    static bool done = false;
    if (done) return;
    done = true;
    const char* given = std::getenv("ORVANTA_BENCH_DATA");
    if (given && std::filesystem::exists(std::filesystem::path(given) / "Orvanta" / "orvanta.db")) {
        g_root = given;
    } else {
        std::string tmpl = (std::filesystem::temp_directory_path() / "orvanta-bench-XXXXXX").string();
        g_root = ::mkdtemp(tmpl.data());
        std::filesystem::create_directories(g_root / "Orvanta");
        orvanta::gendb::Options o;
        const char* scale = std::getenv("ORVANTA_BENCH_SCALE");
        o.scale = scale ? std::atof(scale) : 1.0;
        o.end_date = "2026-12-01";
        o.out = g_root / "Orvanta" / "orvanta.db";
        try {
            orvanta::gendb::generate(o);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "generating the database failed: %s\n", e.what());
            std::exit(1);
        }
    }
    ::setenv("LOCALAPPDATA", g_root.c_str(), 1);
    if (auto err = orvanta::db::init_database()) {
        std::fprintf(stderr, "init_database failed: %s\n", err->c_str());
        std::exit(1);
    }
    auto db = orvanta::db::open_database();
    if (std::getenv("ORVANTA_BENCH_NO_INDEXES")) db.exec("DROP INDEX IF EXISTS idx_batches_item_expiry");
    if (const char* extra = std::getenv("ORVANTA_BENCH_EXTRA_SQL")) db.exec(extra);
}

void run_command(benchmark::State& state, const char* name) {
    setup_once();
    const orvanta::Payload payload = orvanta::Payload::from_json(nlohmann::json::object());
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto reply = orvanta::command_dispatcher(name, payload);
        if (!reply || !reply->ok) {
            state.SkipWithError("command failed");
            break;
        }
        bytes = reply->text.size();
        benchmark::DoNotOptimize(reply->text.data());
    }
    state.counters["reply_bytes"] = static_cast<double>(bytes);
}

// The floor: open a connection as every command does, then prepare, step and
// read every column of every row through the C API, nothing else.
void run_bare(benchmark::State& state, const char* sql) {
    setup_once();
    const std::string path = orvanta::db::database_path().string();
    std::int64_t rows = 0;
    for (auto _ : state) {
        sqlite3* h = nullptr;
        sqlite3_open_v2(path.c_str(), &h,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_extended_result_codes(h, 1);
        sqlite3_busy_timeout(h, 5000);
        sqlite3_exec(h, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
        rows = 0;
        std::int64_t sink = 0;
        const int cols = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < cols; ++c) {
                switch (sqlite3_column_type(st, c)) {
                    case SQLITE_INTEGER: sink += sqlite3_column_int64(st, c); break;
                    case SQLITE_FLOAT: sink += static_cast<std::int64_t>(sqlite3_column_double(st, c)); break;
                    case SQLITE_TEXT:
                        benchmark::DoNotOptimize(sqlite3_column_text(st, c));
                        sink += sqlite3_column_bytes(st, c);
                        break;
                    default: break;
                }
            }
            ++rows;
        }
        sqlite3_finalize(st);
        sqlite3_close_v2(h);
        benchmark::DoNotOptimize(sink);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// One item's stock as the invoice page asks for it, over every item in turn.
void BM_get_item_batches(benchmark::State& state) {
    setup_once();
    std::int64_t item = 0;
    for (auto _ : state) {
        item = item % kItems + 1;
        auto reply = orvanta::dispatch_text("get_item_batches", "{\"itemId\":" + std::to_string(item) + "}");
        benchmark::DoNotOptimize(reply.text.data());
    }
}
BENCHMARK(BM_get_item_batches)->Unit(benchmark::kMicrosecond);

void BM_get_items(benchmark::State& s) { run_command(s, "get_items"); }
void BM_get_items_bare(benchmark::State& s) { run_bare(s, orvanta::master::detail::kItemsSql); }
void BM_get_batches(benchmark::State& s) { run_command(s, "get_batches"); }
void BM_get_batches_bare(benchmark::State& s) { run_bare(s, orvanta::master::detail::kBatchesSql); }
void BM_get_customers(benchmark::State& s) { run_command(s, "get_customers"); }
void BM_get_customers_bare(benchmark::State& s) { run_bare(s, orvanta::master::detail::kCustomersSql); }

BENCHMARK(BM_get_items)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_get_items_bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_get_batches)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_get_batches_bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_get_customers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_get_customers_bare)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!g_root.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(g_root, ec);
    }
    return 0;
}
