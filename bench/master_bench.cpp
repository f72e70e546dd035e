// Master-data lists on a large file: each command through the dispatcher
// (connection, statement, strict reads, records, JSON reply) beside the same
// statement run bare through the SQLite C API (connection, step, column reads).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_support.hpp"
#include "bridge/dispatcher.hpp"
#include "commands/master/internal.hpp"
#include "commands/master/master.hpp"
#include "database/connection.hpp"
#include "database/schema.hpp"

namespace {

constexpr int kItems = 20000;
constexpr int kBatchesPerItem = 10;  // 200,000 batches
constexpr int kCustomers = 10000;

// Suppliers go in before items and items before batches, because later rows refer to earlier ones.
// Those references are written from loop counters, so the fill counts on ids running 1, 2, 3 in
// insertion order from empty tables.
void fill(orvanta::db::Database& db) {
    // Takes the write lock at once and holds all 230,050 rows in a single commit.
    orvanta::db::Transaction tx(db, orvanta::db::Begin::Immediate);
    for (int s = 1; s <= 50; ++s) {
        // Prepared anew for each of the 50 rows, so no reset is needed here, unlike in the larger
        // loops below.
        auto st = db.prepare("INSERT INTO suppliers (name, contact) VALUES (?1, ?2)");
        st.bind(1, "Supplier " + std::to_string(s)).bind(2, "021-" + std::to_string(s));
        st.run();
    }
    {
        auto st = db.prepare(
            "INSERT INTO items (name, sku, unit, supplier_id, base_price, generic_name, strength, trade_price, "
            "retail_price) VALUES (?1, ?2, 'TAB', ?3, ?4, ?5, '500mg', ?6, ?7)");
        for (int i = 1; i <= kItems; ++i) {
            st.reset();
            // Base prices run from 10.00 to 371.12; item 1 costs 10.37.
            const double price = 10.0 + (i % 977) * 0.37;
            st.bind(1, "Product " + std::to_string(i)).bind(2, "SKU-" + std::to_string(100000 + i));
            // Gives supplier ids 1 to 50, 400 items each; item 50 wraps round to supplier 1.
            st.bind(3, static_cast<std::int64_t>(1 + i % 50))
                .bind(4, price)
                .bind(5, "Generic " + std::to_string(i % 300));
            // Trade and retail prices lie 5% and 15% above the base price.
            st.bind(6, price * 1.05).bind(7, price * 1.15);
            st.run();
        }
    }
    {
        auto st = db.prepare(
            "INSERT INTO batches (item_id, store_id, batch_number, expiry_date, quantity, purchase_price) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        // Counts batches across all items, so lot numbers stay unique from 0 to 199,999.
        int n = 0;
        for (int i = 1; i <= kItems; ++i) {
            for (int b = 0; b < kBatchesPerItem; ++b, ++n) {
                st.reset();
                char expiry[16];
                // Spreads expiry dates over 2026 to 2030. Days stop at 28, so every date is valid
                // in every month: n = 1 gives 2028-02-18.
                std::snprintf(expiry, sizeof expiry, "%04d-%02d-%02d", 2026 + (n * 7) % 5, 1 + (n * 13) % 12,
                              1 + (n * 17) % 28);
                // Batches go round stores 1 to 3, so with ten per item store 1 gets four and the
                // others three each.
                st.bind(1, static_cast<std::int64_t>(i)).bind(2, static_cast<std::int64_t>(1 + b % 3));
                st.bind(3, "LOT-" + std::to_string(n)).bind(4, expiry);
                // Quantities run from 0 to 499, and every 500th batch is empty, 400 in all.
                // Purchase prices run from 5.00 to 30.00.
                st.bind(5, static_cast<std::int64_t>((n * 31) % 500)).bind(6, 5.0 + (n % 101) * 0.25);
                st.run();
            }
        }
    }
    {
        auto st = db.prepare(
            "INSERT INTO customers (code, name, phone, address, town, route, credit_limit, drug_license, "
            "license_expiry, ntn_strn, cnic, ntc_no, is_filer) "
            "VALUES (?1, ?2, '0300-1234567', ?3, 'Lahore', 'R-01', 50000.0, ?4, '2027-12-31', ?5, NULL, NULL, 1)");
        for (int c = 1; c <= kCustomers; ++c) {
            st.reset();
            char code[16];
            // Pads to four digits, as in 26-05-0001. Customer 10000 takes five, which still fits
            // the 16-byte buffer.
            std::snprintf(code, sizeof code, "26-05-%04d", c);
            st.bind(1, code).bind(2, "Pharmacy " + std::to_string(c)).bind(3, "Street " + std::to_string(c));
            // Every third customer has no licence number, so the reads also meet missing values.
            st.bind(4, c % 3 ? std::optional<std::string>("DSL-" + std::to_string(c)) : std::nullopt);
            st.bind(5, "NTN-" + std::to_string(c));
            st.run();
        }
    }
    tx.commit();
}

// Runs only when the folder is first made, so both environment variables take effect for the whole
// process and have to be set before it starts.
void fill_master() {
    auto db = orvanta::db::open_database();
    fill(db);
    if (std::getenv("ORVANTA_BENCH_NO_INDEXES")) db.exec("DROP INDEX IF EXISTS idx_batches_item_expiry");
    // Runs once the rows are in and before ANALYZE, so an index created here gets its statistics
    // too.
    if (const char* extra = std::getenv("ORVANTA_BENCH_EXTRA_SQL")) db.exec(extra);
    // Gives the query planner figures on the final rows and indexes; run earlier, it would
    // describe tables that still change.
    db.exec("ANALYZE");
}

// The database file of the master-data folder.
std::filesystem::path setup_once() { return orvanta::bench::use_data_folder("master", fill_master); }

void run_command(benchmark::State& state, const char* name) {
    setup_once();
    // Built once outside the loop and passed straight to command_dispatcher, so parsing argument
    // text is not part of the time.
    const orvanta::Payload payload = orvanta::Payload::from_json(nlohmann::json::object());
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto reply = orvanta::command_dispatcher(name, payload);
        // An empty result counts as a failure just like a reply that is not ok.
        if (!reply || !reply->ok) {
            state.SkipWithError("command failed");
            break;
        }
        bytes = reply->text.size();
        benchmark::DoNotOptimize(reply->text.data());
    }
    state.counters["reply_bytes"] = static_cast<double>(bytes);
}

void run_bare(benchmark::State& state, const char* sql) {
    const auto path = setup_once();
    std::int64_t rows = 0;
    // Every iteration opens a connection, prepares, reads and closes; only the last row count is
    // kept, as it does not change between iterations.
    for (auto _ : state) rows = orvanta::bench::bare_rows(path, sql);
    state.counters["rows"] = static_cast<double>(rows);
}

// One item's stock as the invoice page asks for it, over every item in turn.
void GetItemBatches_Command(benchmark::State& state) {
    setup_once();
    std::int64_t item = 0;
    for (auto _ : state) {
        // Walks the ids 1 to 20,000 and starts over: 0 gives 1, 19,999 gives 20,000, and 20,000
        // gives 1 again.
        item = item % kItems + 1;
        auto reply = orvanta::dispatch_text("get_item_batches", "{\"itemId\":" + std::to_string(item) + "}");
        benchmark::DoNotOptimize(reply.text.data());
    }
}
void GetItemBatches_Floor(benchmark::State& state) {
    const auto path = setup_once();
    std::int64_t item = 0;
    for (auto _ : state) {
        item = item % kItems + 1;
        // Asks for the items in the same order as the command, with the id bound as ?1, so both
        // sides read the same batches.
        benchmark::DoNotOptimize(orvanta::bench::bare_rows(path, orvanta::master::detail::kItemBatchesSql, {item}));
    }
}
BENCHMARK(GetItemBatches_Command)->Unit(benchmark::kMicrosecond);
BENCHMARK(GetItemBatches_Floor)->Unit(benchmark::kMicrosecond);

void GetItems_Command(benchmark::State& s) { run_command(s, "get_items"); }
// The floors take their SQL from the commands' own header, so an edit to a statement there reaches
// the floor as well.
void GetItems_Floor(benchmark::State& s) { run_bare(s, orvanta::master::detail::kItemsSql); }
void GetBatches_Command(benchmark::State& s) { run_command(s, "get_batches"); }
void GetBatches_Floor(benchmark::State& s) { run_bare(s, orvanta::master::detail::kBatchesSql); }
void GetCustomers_Command(benchmark::State& s) { run_command(s, "get_customers"); }
void GetCustomers_Floor(benchmark::State& s) { run_bare(s, orvanta::master::detail::kCustomersSql); }

BENCHMARK(GetItems_Command)->Unit(benchmark::kMillisecond);
BENCHMARK(GetItems_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(GetBatches_Command)->Unit(benchmark::kMillisecond);
BENCHMARK(GetBatches_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(GetCustomers_Command)->Unit(benchmark::kMillisecond);
BENCHMARK(GetCustomers_Floor)->Unit(benchmark::kMillisecond);

}  // namespace
