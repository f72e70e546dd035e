// The long lists on a generated database (build/orvanta-gendb), as a
// distributor's real size has them: each list command through the dispatcher
// beside its statement stepped bare over the same rows, and the longest ones
// once more through the window's worker (the reply wrapped in its envelope).
//
// Runs only when ORVANTA_BENCH_DB names a generated file, which is copied
// first and never changed:
//   ORVANTA_BENCH_DB=/path/orvanta.db build/bench/orvanta_bench --benchmark_filter=Gen
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.hpp"
#include "bridge/dispatcher.hpp"
#include "bridge/reply_buffer.hpp"
#include "commands/master/internal.hpp"
#include "commands/purchasing/internal.hpp"
#include "commands/sales/invoice_rows.hpp"
#include "commands/users/users.hpp"
#if ORVANTA_BENCH_WINDOW
#include "main/command_worker.hpp"
#endif
#include "util/time.hpp"

namespace orvanta::bench {
namespace {

struct ListCase {
    const char* name;     // benchmark case: Gen<Name>_Command / _Floor
    const char* command;  // called with no arguments
    std::string sql;      // the body's own statement
    std::vector<BareArg> args;
    bool window = false;  // also measured through the window's worker
};

std::filesystem::path generated() { return use_database_copy("generated", std::getenv("ORVANTA_BENCH_DB")); }

void run_command(benchmark::State& state, const ListCase& c) {
    generated();
    run_as_window(state, c.command, "{}");
}

#if ORVANTA_BENCH_WINDOW
// The whole of the worker's part of a page's call: the message parsed, the
// command run, the reply wrapped for the page.
void run_window(benchmark::State& state, const ListCase& c) {
    generated();
    const std::string message = std::string("{\"cmd\":\"") + c.command + "\",\"args\":{}}";
    reply_buffer::give_back(shell::answer_message(message));
    for (auto _ : state) {
        std::string envelope = shell::answer_message(message);
        if (!envelope.starts_with("{\"ok\":true")) {
            state.SkipWithError(envelope.substr(0, 200).c_str());
            break;
        }
        benchmark::DoNotOptimize(envelope.data());
        reply_buffer::give_back(std::move(envelope));
    }
}
#endif

void run_floor(benchmark::State& state, const ListCase& c) {
    const auto file = generated();
    std::int64_t rows = 0;
    for (auto _ : state) rows = bare_rows(file, c.sql.c_str(), c.args);
    state.counters["rows"] = static_cast<double>(rows);
}

const bool kRegistered = [] {
    if (!std::getenv("ORVANTA_BENCH_DB")) return false;
    const std::int64_t year = timeutil::local_now().year;
    static const std::vector<ListCase> cases = {
        {"GenGetItems", "get_items", master::detail::kItemsSql, {}, true},
        {"GenGetBatches", "get_batches", master::detail::kBatchesSql, {}, true},
        {"GenGetCustomers", "get_customers", master::detail::kCustomersSql, {}},
        {"GenGetSuppliers", "get_suppliers", master::detail::kSuppliersSql, {}},
        {"GenGetUsers", "get_users", users::kUsersSql, {}},
        {"GenGetInvoices", "get_invoices", std::string(sales::kInvoiceSelect) + " FROM invoices ORDER BY id DESC", {}},
        {"GenGetDummyInvoices",
         "get_dummy_invoices",
         std::string(sales::kInvoiceSelect) + " FROM invoices WHERE is_dummy = 1 OR is_voided = 1 ORDER BY id DESC",
         {}},
        {"GenGetPurchases", "get_purchases", purchasing::detail::kPurchasesSql, {}},
        {"GenGetSalesReturns", "get_sales_returns", purchasing::detail::kSalesReturnsSql, {}},
        {"GenGetPurchaseReturns", "get_purchase_returns", purchasing::detail::kPurchaseReturnsSql, {}},
        {"GenGetVouchers", "get_vouchers", purchasing::detail::kVouchersSql, {year}, true},
    };
    for (const auto& c : cases) {
        const std::string name = c.name;
        benchmark::RegisterBenchmark((name + "_Command").c_str(), [&c](benchmark::State& s) {
            run_command(s, c);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "_Floor").c_str(), [&c](benchmark::State& s) {
            run_floor(s, c);
        })->Unit(benchmark::kMillisecond);
#if ORVANTA_BENCH_WINDOW
        if (!c.window) continue;
        benchmark::RegisterBenchmark((name + "Window_Command").c_str(), [&c](benchmark::State& s) {
            run_window(s, c);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "Window_Floor").c_str(), [&c](benchmark::State& s) {
            run_floor(s, c);
        })->Unit(benchmark::kMillisecond);
#endif
    }
    return true;
}();

}  // namespace
}  // namespace orvanta::bench
