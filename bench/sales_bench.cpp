// The sale and the invoice reads on a distributor-sized file (20,000 items,
// 200,000 batches, 100,000 invoices with 1,000,000 lines): each command
// through the dispatcher beside the bare SQLite work it stands on.
//
//   CreateInvoice10: create_invoice_atomic with 10 lines, beside one durable
//     IMMEDIATE transaction on a fresh connection writing the same rows (the
//     invoice, for each line the earliest-expiry batch read, its update and
//     the line row, the audit row) with the C API.
//   InvoiceDetails: get_invoice_details of one invoice, beside the same two
//     statements stepped bare.
//   Invoices: get_invoices (every invoice), beside its statement stepped bare.
//
// On a generated database (ORVANTA_BENCH_DB names the file, copied first and
// never changed; skipped when unset), the windows the memo list reads:
//   GenInvoicesFirstWindow: get_recent_invoices {limit: 100}, the rows the
//     page shows first, beside the same statement with LIMIT 100 stepped bare.
//   GenInvoicesWindow: a window of 2,000 rows below an id in the middle of
//     the list, as the page reads the rest, beside its statement stepped bare.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.hpp"
#include "bridge/dispatcher.hpp"
#include "commands/sales/invoice_rows.hpp"
#include "database/connection.hpp"
#include "database/schema.hpp"

namespace {

// These counts are also the moduli of the id formulas below, in fill, sale_args and the detail
// reads, so changing one moves which rows the benchmarks touch.
constexpr int kItems = 20000;
constexpr int kBatchesPerItem = 10;
constexpr int kInvoices = 100000;
constexpr int kLinesPerInvoice = 10;

// Fills empty tables in the order items, batches, invoices with their lines, because later rows
// refer to earlier ones by ids worked out from the insertion order and not read back. The single
// transaction spares about 1.3 million inserts a commit each. Every value is computed from the
// loop counters, so each run measures the same data.
void fill(orvanta::db::Database& db) {
    orvanta::db::Transaction tx(db);
    db.exec("UPDATE stores SET license_expiry = '2099-12-31'");
    {
        auto st =
            db.prepare("INSERT INTO items (name, sku, unit, base_price, trade_price) VALUES (?1, ?2, 'TAB', ?3, ?3)");
        for (int i = 1; i <= kItems; ++i) {
            st.reset();
            st.bind(1, "Product " + std::to_string(i)).bind(2, "SKU-" + std::to_string(100000 + i));
            // Base and trade price share this value. It runs from 10.0 to 371.12 and starts over
            // every 977 items.
            st.bind(3, 10.0 + (i % 977) * 0.37);
            st.run();
        }
    }
    {
        auto st = db.prepare(
            "INSERT INTO batches (item_id, store_id, batch_number, expiry_date, quantity, purchase_price) "
            "VALUES (?1, 1, ?2, ?3, 1000000, 5.0)");
        // Counts batches across all items, so lot numbers are unique. Item 1 gets batch ids 1 to
        // 10, item 2 gets 11 to 20, which is what the invoice lines count on.
        int n = 0;
        for (int i = 1; i <= kItems; ++i) {
            for (int b = 0; b < kBatchesPerItem; ++b, ++n) {
                st.reset();
                char expiry[16];
                // Years run from 2090 to 2098 and days stop at 28, so every date exists in every
                // month; n = 1 gives 2097-02-18. The multipliers scatter the dates, so the batch
                // that expires first is not simply the one inserted first.
                std::snprintf(expiry, sizeof expiry, "%04d-%02d-%02d", 2090 + (n * 7) % 9, 1 + (n * 13) % 12,
                              1 + (n * 17) % 28);
                st.bind(1, static_cast<std::int64_t>(i)).bind(2, "LOT-" + std::to_string(n)).bind(3, expiry);
                st.run();
            }
        }
    }
    {
        auto inv = db.prepare(
            "INSERT INTO invoices (invoice_number, customer_name, store_id, total_amount, tax_amount, "
            "discount_amount, net_amount, created_by, created_at, payment_method, paid_amount, integrity_hash, "
            "aml_flags) VALUES (?1, ?2, 1, 1000.0, 180.0, 0.0, 1180.0, 1, ?3, 'CASH', 1180.0, ?4, '')");
        auto line = db.prepare(
            "INSERT INTO invoice_items (invoice_id, item_id, batch_id, quantity, bonus_quantity, unit_price, "
            "total_price) VALUES (?1, ?2, ?3, 10, 0, 10.0, 100.0)");
        const std::string digest(64, 'A');
        for (int i = 1; i <= kInvoices; ++i) {
            inv.reset();
            char number[32], when[32];
            std::snprintf(number, sizeof number, "SOB-%012d", i);
            // Invoice 1 is dated 2026-02-02 01:01:00. Days stop at 28 here too, which makes every
            // combination a real date.
            std::snprintf(when, sizeof when, "2026-%02d-%02d %02d:%02d:00", 1 + i % 12, 1 + i % 28, i % 24, i % 60);
            // 5,000 customer names over 100,000 invoices give each name 20 invoices.
            inv.bind(1, number).bind(2, "Pharmacy " + std::to_string(i % 5000)).bind(3, when).bind(4, digest);
            inv.run();
            // Taken before the first line goes in, because each line insert replaces the last
            // rowid with its own.
            const std::int64_t id = db.last_insert_rowid();
            for (int l = 0; l < kLinesPerInvoice; ++l) {
                // The steps of 131 stay below kItems over ten lines, so an invoice does not repeat
                // an item.
                const std::int64_t item = 1 + (i * 7 + l * 131) % kItems;
                line.reset();
                // The batch has to belong to the item. For i = 1 and l = 2 the item is 1 + 7 + 262
                // = 270, whose batches are 2691 to 2700, and the line takes 2693.
                line.bind(1, id).bind(2, item).bind(3, (item - 1) * kBatchesPerItem + 1 + l % kBatchesPerItem);
                line.run();
            }
        }
    }
    tx.commit();
}

// ANALYZE follows the fill because it records statistics of the rows present at that moment for
// SQLite's query planner; run on empty tables it would have nothing to describe.
void fill_sales() {
    auto db = orvanta::db::open_database();
    fill(db);
    db.exec("ANALYZE");
}

std::filesystem::path setup_once() { return orvanta::bench::use_data_folder("sales", fill_sales); }

sqlite3* open_bare() { return orvanta::bench::bare_open(setup_once()); }

// Ten lines of items spread over the catalogue, moving on every call.
std::string sale_args(int call) {
    std::string items = "[";
    for (int l = 0; l < 10; ++l) {
        // Call 1 sells items 11 to 20; call 2000 wraps round to items 1 to 10. The floor uses the
        // same formula, so both sides move through the catalogue alike.
        const int item = 1 + (call * 10 + l) % kItems;
        if (l) items += ',';
        items += "{\"item_id\":" + std::to_string(item) +
                 ",\"quantity\":2,\"bonus_quantity\":1,\"unit_price\":10.0,\"total_price\":20.0}";
    }
    items += "]";
    return "{\"customerName\":\"Pharmacy 7\",\"salesmanId\":null,\"storeId\":1,\"items\":" + items +
           ",\"taxAmount\":36.0,\"discountAmount\":0.0,\"userId\":1,\"paymentMethod\":\"CREDIT\"}";
}

void SaleCreateInvoice10_Command(benchmark::State& state) {
    setup_once();
    // Static, because the library may enter this function several times while it settles on an
    // iteration count, and the walk through the items should carry on rather than begin again.
    static int call = 0;
    for (auto _ : state) {
        auto reply = orvanta::dispatch_text("create_invoice_atomic", sale_args(++call));
        if (!reply.ok) {
            state.SkipWithError(reply.text.c_str());
            break;
        }
        benchmark::DoNotOptimize(reply.text.data());
    }
}

// Runs a statement to its end and resets it, so it can be bound and stepped again. The bindings
// survive the reset.
void step_done(sqlite3_stmt* st) {
    while (sqlite3_step(st) == SQLITE_ROW) {
    }
    sqlite3_reset(st);
}

// The fixed amounts are those of sale_args: ten lines of 20.0 make 200.0, tax of 36.0 makes 236.0,
// and all of it stays due because the sale is on credit with nothing paid. Opening, preparing and
// closing are inside the timed loop.
void SaleCreateInvoice10_Floor(benchmark::State& state) {
    setup_once();
    static int call = 0;
    const std::string digest(64, 'B');
    for (auto _ : state) {
        ++call;
        sqlite3* h = open_bare();
        // IMMEDIATE takes the write lock at the start, so the transaction does not have to upgrade
        // from reading to writing halfway through.
        orvanta::bench::bare_exec(h, "BEGIN IMMEDIATE");
        sqlite3_stmt *inv, *pick, *upd, *line, *audit;
        sqlite3_prepare_v2(h,
                           "INSERT INTO invoices (invoice_number, customer_name, store_id, total_amount, tax_amount, "
                           "discount_amount, net_amount, created_by, payment_method, paid_amount, due_balance, "
                           "integrity_hash) VALUES (?1, 'Pharmacy 7', 1, 200.0, 36.0, 0.0, 236.0, 1, 'CREDIT', 0.0, "
                           "236.0, ?2)",
                           -1, &inv, nullptr);
        const std::string number = "FLR-" + std::to_string(call);
        // SQLITE_TRANSIENT makes SQLite copy the text. The digest below is bound as SQLITE_STATIC,
        // without a copy, which holds because it outlives the statement.
        sqlite3_bind_text(inv, 1, number.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(inv, 2, digest.c_str(), -1, SQLITE_STATIC);
        step_done(inv);
        // Read before the line inserts overwrite it.
        const sqlite3_int64 id = sqlite3_last_insert_rowid(h);
        sqlite3_prepare_v2(h,
                           "SELECT id, quantity FROM batches WHERE item_id = ?1 AND store_id = 1 AND quantity > 0 "
                           "AND expiry_date >= '2026-12-16' ORDER BY expiry_date, id",
                           -1, &pick, nullptr);
        sqlite3_prepare_v2(h, "UPDATE batches SET quantity = quantity - ?1 WHERE id = ?2", -1, &upd, nullptr);
        sqlite3_prepare_v2(h,
                           "INSERT INTO invoice_items (invoice_id, item_id, batch_id, quantity, bonus_quantity, "
                           "unit_price, disc1_rate, disc2_rate, total_price) VALUES (?1, ?2, ?3, 3, 1, 10.0, 0, 0, "
                           "20.0)",
                           -1, &line, nullptr);
        for (int l = 0; l < 10; ++l) {
            const int item = 1 + (call * 10 + l) % kItems;
            sqlite3_bind_int64(pick, 1, item);
            sqlite3_int64 batch = 0;
            // The query is ordered by expiry date, so its first row is the batch to take and the
            // others are left unread. The reset after it is needed before the next item can be
            // bound.
            if (sqlite3_step(pick) == SQLITE_ROW) batch = sqlite3_column_int64(pick, 0);
            sqlite3_reset(pick);
            // Three units leave the batch for each line: the 2 sold and the 1 bonus of sale_args.
            sqlite3_bind_int64(upd, 1, 3);
            sqlite3_bind_int64(upd, 2, batch);
            step_done(upd);
            sqlite3_bind_int64(line, 1, id);
            sqlite3_bind_int64(line, 2, item);
            sqlite3_bind_int64(line, 3, batch);
            step_done(line);
        }
        sqlite3_prepare_v2(h,
                           "INSERT INTO audit_logs (entity_type, entity_id, action, new_values, modified_by, notes) "
                           "VALUES ('INVOICE', ?1, 'CREATE', '{}', 'admin', 'n')",
                           -1, &audit, nullptr);
        sqlite3_bind_text(audit, 1, number.c_str(), -1, SQLITE_TRANSIENT);
        step_done(audit);
        for (sqlite3_stmt* st : {inv, pick, upd, line, audit}) sqlite3_finalize(st);
        orvanta::bench::bare_exec(h, "COMMIT");
        sqlite3_close_v2(h);
    }
}

void SaleInvoiceDetails_Command(benchmark::State& state) {
    setup_once();
    int n = 0;
    for (auto _ : state) {
        // Yields 998, 1996, 2994 and so on, always within 1 to kInvoices, so successive reads land
        // on invoices far apart. n starts at 0 on every entry here and in the floor, so both read
        // the same invoices in the same order.
        n = (n + 997) % kInvoices + 1;
        auto reply = orvanta::dispatch_text("get_invoice_details", "{\"invoiceQuery\":\"" + std::to_string(n) + "\"}");
        if (!reply.ok) {
            state.SkipWithError(reply.text.c_str());
            break;
        }
        benchmark::DoNotOptimize(reply.text.data());
    }
}

std::int64_t read_all(sqlite3_stmt* st) {
    std::int64_t sink = 0;
    orvanta::bench::read_rows(st, sink);
    return sink;
}

void SaleInvoiceDetails_Floor(benchmark::State& state) {
    setup_once();
    // The column list is the application's own constant, so a column added there is measured here
    // as well.
    const std::string head = std::string(orvanta::sales::kInvoiceSelect) + " FROM invoices WHERE id = ?1 LIMIT 1";
    int n = 0;
    for (auto _ : state) {
        n = (n + 997) % kInvoices + 1;
        sqlite3* h = open_bare();
        sqlite3_stmt *inv, *lines;
        sqlite3_prepare_v2(h, head.c_str(), -1, &inv, nullptr);
        sqlite3_bind_int64(inv, 1, n);
        benchmark::DoNotOptimize(read_all(inv));
        sqlite3_prepare_v2(h, orvanta::sales::kInvoiceItemSelect, -1, &lines, nullptr);
        sqlite3_bind_int64(lines, 1, n);
        benchmark::DoNotOptimize(read_all(lines));
        sqlite3_finalize(inv);
        sqlite3_finalize(lines);
        sqlite3_close_v2(h);
    }
}

void SaleInvoices_Command(benchmark::State& state) {
    setup_once();
    orvanta::bench::run_dispatch(state, "get_invoices", "{}");
}

void SaleInvoices_Floor(benchmark::State& state) {
    setup_once();
    const std::string sql = std::string(orvanta::sales::kInvoiceSelect) + " FROM invoices ORDER BY id DESC";
    for (auto _ : state) {
        sqlite3* h = open_bare();
        sqlite3_stmt* st;
        sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr);
        benchmark::DoNotOptimize(read_all(st));
        sqlite3_finalize(st);
        sqlite3_close_v2(h);
    }
}

// ---- windows of the memo list on a generated database ----

std::filesystem::path generated() {
    // Reached only from benchmarks registered when the variable is set.
    return orvanta::bench::use_database_copy("generated", std::getenv("ORVANTA_BENCH_DB"));
}

// The id in the middle of the generated list: the windows start below it.
std::int64_t middle_id() {
    static const std::int64_t id = [] {
        sqlite3* h = orvanta::bench::bare_open(generated());
        sqlite3_stmt* st;
        sqlite3_prepare_v2(h, "SELECT (MIN(id) + MAX(id)) / 2 FROM invoices", -1, &st, nullptr);
        const std::int64_t mid = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
        sqlite3_finalize(st);
        sqlite3_close_v2(h);
        return mid;
    }();
    return id;
}

void window_command(benchmark::State& state, const std::string& args) {
    generated();
    orvanta::bench::run_dispatch(state, "get_recent_invoices", args);
}

void window_floor(benchmark::State& state, const std::string& sql, const std::vector<orvanta::bench::BareArg>& args) {
    const auto file = generated();
    std::int64_t rows = 0;
    // Each iteration overwrites the count, so the counter shows the rows of one pass and not a
    // sum. It lets a reader check that the window was as full as its limit.
    for (auto _ : state) rows = orvanta::bench::bare_rows(file, sql.c_str(), args);
    state.counters["rows"] = static_cast<double>(rows);
}

const bool kWindowsRegistered = [] {
    if (!std::getenv("ORVANTA_BENCH_DB")) return false;
    // The lambdas below capture this by value, since they run from main after this initializer has
    // returned.
    const std::string head = std::string(orvanta::sales::kInvoiceSelect) + " FROM invoices";
    benchmark::RegisterBenchmark("GenInvoicesFirstWindow_Command", [](benchmark::State& s) {
        window_command(s, "{\"limit\":100}");
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("GenInvoicesFirstWindow_Floor", [head](benchmark::State& s) {
        window_floor(s, head + " ORDER BY id DESC LIMIT 100", {});
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("GenInvoicesWindow_Command", [](benchmark::State& s) {
        window_command(s, "{\"beforeId\":" + std::to_string(middle_id()) + ",\"limit\":2000}");
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("GenInvoicesWindow_Floor", [head](benchmark::State& s) {
        window_floor(s, head + " WHERE id < ?1 ORDER BY id DESC LIMIT 2000", {middle_id()});
    })->Unit(benchmark::kMillisecond);
    return true;
}();

// Benchmarks normally run in the order they are registered. The two sale cases add invoices, and
// both have finished before the reads begin, so the two full list cases read the same number of
// rows.
BENCHMARK(SaleCreateInvoice10_Command)->Unit(benchmark::kMillisecond);
BENCHMARK(SaleCreateInvoice10_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(SaleInvoiceDetails_Command)->Unit(benchmark::kMicrosecond);
BENCHMARK(SaleInvoiceDetails_Floor)->Unit(benchmark::kMicrosecond);
BENCHMARK(SaleInvoices_Command)->Unit(benchmark::kMillisecond);
BENCHMARK(SaleInvoices_Floor)->Unit(benchmark::kMillisecond);

}  // namespace
