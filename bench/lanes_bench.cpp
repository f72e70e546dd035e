// A cheap command sent while a long read runs, through the window's worker,
// on a generated database (ORVANTA_BENCH_DB names the file, copied first and
// never changed; skipped when unset):
//
//   BesideLedger_Command: get_users sent 100 ms after the ledger of every
//     party (tens of megabytes, seconds of work); timed from its sending to
//     its answer. It should be answered within 100 ms, while the ledger still
//     runs (ledger_running: the share of iterations in which it did).
//   BesideLedger_Floor: get_users alone through the same worker.
//
//   ORVANTA_BENCH_DB=/path/orvanta.db build/bench/orvanta_bench --benchmark_filter=BesideLedger
#ifdef ORVANTA_BENCH_WINDOW
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>

#include "bench_support.hpp"
#include "bridge/reply_buffer.hpp"
#include "main/command_worker.hpp"

namespace orvanta::bench {
namespace {

using Clock = std::chrono::steady_clock;

void use_generated() { use_database_copy("generated", std::getenv("ORVANTA_BENCH_DB")); }

// Sends get_users and waits for its answer; the seconds it took.
double time_get_users(shell::CommandWorker& worker, benchmark::State& state) {
    std::promise<std::string> answered;
    auto envelope = answered.get_future();
    const auto sent = Clock::now();
    worker.submit(R"({"cmd":"get_users","args":{}})", [&](std::string e) { answered.set_value(std::move(e)); });
    std::string text = envelope.get();
    const double seconds = std::chrono::duration<double>(Clock::now() - sent).count();
    if (!text.starts_with(R"({"ok":true)")) state.SkipWithError(text.c_str());
    reply_buffer::give_back(std::move(text));  // as the window does once delivered
    return seconds;
}

void beside_ledger(benchmark::State& state) {
    use_generated();
    shell::CommandWorker worker;
    double running = 0;
    for (auto _ : state) {
        std::atomic<bool> ledger_done{false};
        std::promise<std::string> ledger;
        auto ledger_reply = ledger.get_future();
        worker.submit(R"({"cmd":"get_party_ledger","args":{}})", [&](std::string e) {
            ledger_done = true;
            ledger.set_value(std::move(e));
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        state.SetIterationTime(time_get_users(worker, state));
        if (!ledger_done) running += 1;
        std::string text = ledger_reply.get();
        if (!text.starts_with(R"({"ok":true)")) state.SkipWithError("the ledger failed");
        reply_buffer::give_back(std::move(text));
    }
    state.counters["ledger_running"] = running / static_cast<double>(state.iterations());
}

void alone(benchmark::State& state) {
    use_generated();
    shell::CommandWorker worker;
    for (auto _ : state) state.SetIterationTime(time_get_users(worker, state));
}

const bool kRegistered = [] {
    if (!std::getenv("ORVANTA_BENCH_DB")) return false;
    benchmark::RegisterBenchmark("BesideLedger_Command", beside_ledger)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BesideLedger_Floor", alone)->UseManualTime()->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
}  // namespace orvanta::bench
#endif
