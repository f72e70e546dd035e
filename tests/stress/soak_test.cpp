// One data folder shared by processes for a long run: this process serves
// calls through the window's command worker (sellers, writers of every kind
// of document and readers of the reports) while a terminal saves and single
// commands start, sell and exit on the same file. Nothing may fail as an I/O
// error or a malformed file, the file must be sound at the end with every
// answered save in it, and stock must add up. No report may fail (a read
// never waits for a writer), every reply read on several connections at once
// must read one committed state, and every party must have saved (a run in
// which every call timed out proves nothing). ORVANTA_SOAK_SECONDS sets the
// length of the load (50 s by default). A failed run keeps its data folder and
// says where, with the time and party of the first damaged-file text and a
// copy of the database as it then stood.
//
// The whole run keeps to two CPUs, as on a small machine: the processes then
// take turns inside the engine's work on the shared file (a checkpoint, a
// commit) instead of each running through it on a CPU of its own, which is
// where one process's work racing another's shows.
#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <initializer_list>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "commands/reports/internal.hpp"
#include "database/connection.hpp"
#include "database/schema.hpp"
#include "first_damage.hpp"
#include "main/command_worker.hpp"
#include "stress_support.hpp"
#include "support/child_process.hpp"
#include "support/temp_data_dir.hpp"

namespace orvanta::stress {
namespace {

using nlohmann::json;
using testing::ChildProcess;
using Clock = std::chrono::steady_clock;

constexpr int kFixtureItems = 3;      // the saver's setup: items 1..3, each with its opening batch of the same id
constexpr int kFixtureInvoices = 40;  // and invoices 1..40 drawn from them

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Keeps this thread, the threads it starts and the processes they start to
// two of the CPUs it may use.
void keep_to_two_cpus() {
    cpu_set_t allowed;
    if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) <= 2) return;
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &two);
            ++taken;
        }
    ASSERT_EQ(::sched_setaffinity(0, sizeof two, &two), 0);
}

double soak_seconds() {
    const char* v = std::getenv("ORVANTA_SOAK_SECONDS");
    return v && *v ? std::atof(v) : 50.0;
}

// What every party of the run saw: the saves it was answered (in the saver's
// line form, so that one parser reads them all) and the calls that failed.
// The saves are also counted per lane of the host and per other process.
class Ledger {
public:
    explicit Ledger(FirstDamage& damage) : damage_(damage) {}

    void saved(const std::string& who, const std::string& line) {
        std::lock_guard lock(m_);
        reported_.take(line + "\n");
        ++saves_[who];
    }
    // The saving terminal's output; each of its lines answers one call.
    void take_terminal(const std::string& output) {
        std::lock_guard lock(m_);
        const std::size_t saves = reported_.saves, failures = reported_.failures.size();
        reported_.take(output);
        saves_["terminal"] += reported_.saves - saves;
        terminal_calls_ = reported_.saves - saves + reported_.failures.size() - failures;
    }
    void failed(const std::string& who, const std::string& text) {
        damage_.seen(who, text);
        std::lock_guard lock(m_);
        failures_.push_back(who + ": " + text);
    }
    void answered(const std::string& name) {
        std::lock_guard lock(m_);
        ++answered_[name];
    }
    std::size_t calls() const { return calls_; }
    std::size_t starts() const { return starts_; }
    std::size_t terminal_calls() const { return terminal_calls_; }
    void count() { ++calls_; }
    void count_start() { ++starts_; }
    // After the run: the saver's failure lines join the others.
    Reported& reported() { return reported_; }
    std::vector<std::string>& failures() { return failures_; }
    const std::map<std::string, std::size_t>& saves() const { return saves_; }
    std::size_t answers(const std::string& name) const {
        auto it = answered_.find(name);
        return it == answered_.end() ? 0 : it->second;
    }

private:
    FirstDamage& damage_;
    std::mutex m_;
    Reported reported_;
    std::vector<std::string> failures_;
    std::map<std::string, std::size_t> saves_, answered_;
    std::size_t terminal_calls_ = 0;
    std::atomic<std::size_t> calls_{0}, starts_{0};
};

// The reports that read on several connections at once.
const char* const kParallelReports[] = {
    "get_stock_position", "get_product_reports",    "get_analytics_summary", "get_dashboard_stats",
    "get_alerts_summary", "get_temporal_analytics", "get_expiry_report",     "export_ims_sas_data",
};

// What a connection sees of the file: changed by every save of the run (each
// writes an audit row, stock or a vault row), cheap to read (the largest row
// ids, and the stock of the few thousand batches).
std::string state_seen(db::Database& db) {
    std::string sql = "SELECT ''";
    for (const char* figure :
         {"MAX(id) FROM audit_logs", "MAX(id) FROM invoices", "COUNT(*) FROM invoices", "MAX(id) FROM invoice_items",
          "MAX(id) FROM batches", "TOTAL(quantity) FROM batches", "MAX(id) FROM vouchers", "MAX(id) FROM purchases",
          "MAX(id) FROM sales_returns", "MAX(id) FROM aml_audit_vault", "MAX(id) FROM customers"})
        sql += std::string(" || ' ' || COALESCE((SELECT ") + figure + "), '-')";
    return db.prepare(sql).step_row().get_text(0);
}

// Every reply read on several connections at once, once its state is taken:
// each of its connections must see what the command's own sees.
class StateCheck {
public:
    explicit StateCheck(FirstDamage& damage) : damage_(damage) {
        reports::detail::set_state_seam([this](const std::vector<db::Database*>& readers) { check(readers); });
    }
    ~StateCheck() { reports::detail::set_state_seam({}); }
    StateCheck(const StateCheck&) = delete;
    StateCheck& operator=(const StateCheck&) = delete;

    std::size_t replies() {
        std::lock_guard lock(m_);
        return replies_;
    }
    std::vector<std::string> mixed() {
        std::lock_guard lock(m_);
        return mixed_;
    }

private:
    void check(const std::vector<db::Database*>& readers) {
        std::vector<std::string> seen;
        std::string failure;
        try {
            for (db::Database* r : readers) seen.push_back(state_seen(*r));
        } catch (const std::exception& e) {
            failure = e.what();
            damage_.seen("a report's state check", failure);
        }
        std::lock_guard lock(m_);
        ++replies_;
        if (!failure.empty()) {
            mixed_.push_back("the state could not be read: " + failure);
            return;
        }
        if (readers.size() < 2) mixed_.push_back("a reply read on one connection alone");
        for (const std::string& s : seen)
            if (s != seen.front()) {
                std::string all;
                for (const std::string& x : seen) all += "\n    " + x;
                mixed_.push_back("connections of one reply saw:" + all);
                break;
            }
    }

    FirstDamage& damage_;
    std::mutex m_;
    std::size_t replies_ = 0;
    std::vector<std::string> mixed_;
};

// The page's side of the worker: one call, answered as its envelope.
class Page {
public:
    Page(shell::CommandWorker& worker, Ledger& ledger, std::string who)
        : worker_(worker), ledger_(ledger), who_(std::move(who)) {}

    const std::string& who() const { return who_; }

    // The reply, or null after recording the failure.
    std::optional<json> call(const std::string& name, const json& args) {
        std::promise<std::string> answered;
        auto envelope = answered.get_future();
        worker_.submit(json{{"cmd", name}, {"args", args}}.dump(),
                       [&answered](std::string e) { answered.set_value(std::move(e)); });
        json reply = json::parse(envelope.get());
        ledger_.count();
        if (reply.value("ok", false)) {
            ledger_.answered(name);
            return reply["value"];
        }
        ledger_.failed(who_ + " " + name, reply.value("error", reply.dump()));
        return std::nullopt;
    }

private:
    shell::CommandWorker& worker_;
    Ledger& ledger_;
    std::string who_;
};

json sale_args(std::mt19937& rng, long& units) {
    json lines = json::array();
    units = 0;
    for (int n = 1 + static_cast<int>(rng() % 2); n > 0; --n) {
        const int qty = 1 + static_cast<int>(rng() % 5);
        const int bonus = rng() % 3 == 0 ? 1 + static_cast<int>(rng() % 3) : 0;
        lines.push_back({{"item_id", 1 + static_cast<int>(rng() % kFixtureItems)},
                         {"quantity", qty},
                         {"bonus_quantity", bonus},
                         {"unit_price", 10.0},
                         {"total_price", 10.0 * qty}});
        units += qty + bonus;  // a line's rows hold the free units too
    }
    return {{"customerName", "Stress Pharmacy"},
            {"storeId", 1},
            {"items", lines},
            {"taxAmount", 0},
            {"discountAmount", 0},
            {"userId", 1}};
}

void seller(Page page, Ledger& ledger, unsigned seed, Clock::time_point until) {
    std::mt19937 rng(seed);
    while (Clock::now() < until) {
        long units = 0;
        if (auto r = page.call("create_invoice_atomic", sale_args(rng, units)))
            ledger.saved(page.who(), "S " + (*r)["invoice_number"].get<std::string>() + " " + std::to_string(units));
    }
}

// Vouchers (posted, unposted, deleted), purchases (some deleted again),
// returns to the supplier and from customers, sales deleted again or
// unposted, and dummy locks: every write a clerk makes beside the sales.
void writer(Page page, Ledger& ledger, unsigned seed, Clock::time_point until) {
    std::mt19937 rng(seed);
    const std::string tag = "W" + std::to_string(seed);
    for (long n = 0; Clock::now() < until; ++n) {
        switch (rng() % 6) {
            case 0: {
                auto v = page.call("add_voucher", {{"voucherType", rng() % 2 ? "CRV" : "CPV"},
                                                   {"partyName", "Stress Party " + tag},
                                                   {"amount", 100 + static_cast<int>(rng() % 5000)},
                                                   {"description", "soak"}});
                if (!v) break;
                if (rng() % 2) page.call("toggle_voucher_posting", {{"voucherId", (*v)["id"]}});
                if (rng() % 3 == 0 && page.call("delete_voucher", {{"id", (*v)["id"]}})) break;
                ledger.saved(page.who(), "V " + (*v)["voucher_number"].get<std::string>());
                break;
            }
            case 1: {
                const int qty = 1 + static_cast<int>(rng() % 200);
                const std::string batch = "P" + tag + "N" + std::to_string(n);
                auto p = page.call("create_purchase_atomic",
                                   {{"supplierId", 1},
                                    {"storeId", 1},
                                    {"items", json::array({{{"item_id", 1 + static_cast<int>(rng() % kFixtureItems)},
                                                            {"batch_number", batch},
                                                            {"expiry_date", "2031-01-31"},
                                                            {"quantity", qty},
                                                            {"purchase_price", 2.0}}})}});
                if (!p) break;
                if (rng() % 3 == 0 && page.call("delete_purchase", {{"id", (*p)["id"]}})) break;
                ledger.saved(page.who(), "P " + (*p)["purchase_number"].get<std::string>() + " " + batch + " " +
                                             std::to_string(qty));
                break;
            }
            case 2: {
                // Out of an opening batch, which holds far more than the run sells.
                const int item = 1 + static_cast<int>(rng() % kFixtureItems);
                page.call("create_purchase_return_atomic",
                          {{"supplierId", 1},
                           {"storeId", 1},
                           {"reason", "Expiry"},
                           {"items", json::array({{{"item_id", item},
                                                   {"batch_id", item},
                                                   {"quantity", 1 + static_cast<int>(rng() % 3)},
                                                   {"unit_price", 5.0}}})}});
                break;
            }
            case 3: {
                const int item = 1 + static_cast<int>(rng() % kFixtureItems);
                const int qty = 1 + static_cast<int>(rng() % 5);
                auto r = page.call(
                    "create_sales_return_atomic",
                    {{"customerName", "Stress Pharmacy"},
                     {"storeId", 1},
                     {"reason", "soak"},
                     {"items",
                      json::array(
                          {{{"item_id", item}, {"batch_id", item}, {"quantity", qty}, {"unit_price", 10.0}}})}});
                if (r)
                    ledger.saved(page.who(), "R " + (*r)["return_number"].get<std::string>() + " " +
                                                 std::to_string(item) + " " + std::to_string(qty));
                break;
            }
            case 4: {
                long units = 0;
                auto s = page.call("create_invoice_atomic", sale_args(rng, units));
                if (!s) break;
                if (rng() % 2 == 0) page.call("toggle_invoice_posting", {{"invoiceId", (*s)["id"]}});
                if (rng() % 2 == 0 && page.call("delete_invoice", {{"id", (*s)["id"]}})) break;
                ledger.saved(page.who(),
                             "S " + (*s)["invoice_number"].get<std::string>() + " " + std::to_string(units));
                break;
            }
            default: {
                const int invoice = 1 + static_cast<int>(rng() % kFixtureInvoices);
                if (page.call("flag_dummy_invoice", {{"invoiceId", invoice}, {"reason", "soak " + tag}}))
                    ledger.saved(page.who(), "L " + std::to_string(invoice));
                break;
            }
        }
    }
}

// Every report a page reads, over and over.
void reader(Page page, unsigned seed, Clock::time_point until) {
    const json range = {{"dateFrom", "2000-01-01"}, {"dateTo", "2099-12-31"}};
    const std::vector<std::pair<const char*, json>> reports = {
        {"get_dashboard_stats", json::object()},
        {"get_alerts_summary", json::object()},
        {"get_product_reports", json::object()},
        {"get_company_reports", json::object()},
        {"get_salesman_reports", json::object()},
        {"get_store_reports", json::object()},
        {"get_stock_position", range},
        {"get_expiry_report", json::object()},
        {"get_cash_book", range},
        {"get_analytics_summary", json::object()},
        {"get_temporal_analytics", {{"dimension", "DAY"}}},
        {"get_hourly_velocity_report", json::object()},
        {"get_party_ledger", {{"partyName", "Stress Pharmacy"}}},
        {"get_customer_risk_profile", {{"customerName", "Stress Pharmacy"}}},
        {"get_aml_compliance_summary", json::object()},
        {"export_ims_sas_data", {{"exportType", "CSV"}, {"dateFrom", "2000-01-01"}, {"dateTo", "2099-12-31"}}},
        {"get_invoices", json::object()},
        {"get_vouchers", json::object()},
        {"get_purchases", json::object()},
        {"get_items", json::object()},
    };
    for (std::size_t i = seed; Clock::now() < until; ++i) {
        const auto& [name, args] = reports[i % reports.size()];
        page.call(name, args);
    }
}

// Single commands started beside the host, as a clerk's script would: each
// process starts (the schema work on the shared file), sells once and exits.
void invoke_loop(const std::string& env, const std::string& folder, Ledger& ledger, unsigned seed,
                 Clock::time_point until) {
    std::mt19937 rng(seed);
    const std::string err_path = folder + "/invoke-" + std::to_string(seed) + ".txt";
    while (Clock::now() < until) {
        long units = 0;
        const std::string args = sale_args(rng, units).dump();
        std::remove(err_path.c_str());
        ChildProcess p({ORVANTA_INVOKE_BIN, "create_invoice_atomic", args}, {env}, err_path);
        const std::string out = p.read_all();
        const int status = p.wait();
        ledger.count_start();
        const std::string err = read_file(err_path);
        const json reply = json::parse(out, nullptr, false);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && err.empty() && reply.contains("invoice_number"))
            ledger.saved("single " + std::to_string(seed),
                         "S " + reply["invoice_number"].get<std::string>() + " " + std::to_string(units));
        else
            ledger.failed("single " + std::to_string(seed) + " orvanta-invoke create_invoice_atomic",
                          err.empty() ? "status " + std::to_string(status) + ", reply " + out : err);
    }
}

// A write that waited out the busy timeout behind the other processes: how
// often depends on the machine's speed, so it is counted and held under a
// ceiling rather than failed one by one.
bool waited_out(const std::string& text) {
    return contains_any(text, {"database is locked", "database table is locked"});
}

// What the run must show to have done its work, on a loaded two-CPU machine
// too. Runs of 50 s kept to two CPUs answered the host's five saving lanes
// 540 to 900 saves, the terminal 3,800 to 7,800 and the two lines of single
// commands 460 to 1,000 (on a machine already loaded by other builds); with
// four busy loops and a second soak run on the same two CPUs, 170 to 300,
// 3,800 to 4,400 and 180 to 190; with twelve busy loops there, 48, 3,500 and
// 44. At most 7 calls of some 3,700 (0.2 %) waited out the busy timeout. The
// floors, per second of the run, are a fifth of the least seen or less, and a
// run whose writes all time out answers none; the ceiling on calls that waited
// out the timeout is 25 times the most seen.
constexpr double kHostSavesPerSecond = 0.2;
constexpr double kTerminalSavesPerSecond = 1.0;
constexpr double kSingleCommandSavesPerSecond = 0.1;
constexpr double kMostWaitedOut = 0.05;

TEST(Soak, HostLanesBesideOtherProcessesOnOneFileLoseNothing) {
    const double seconds = soak_seconds();
    keep_to_two_cpus();
    testing::TempDataDir data(testing::TempDataDir::Keep::OnFailure);
    const std::string folder = data.root().string();
    const std::string env = "LOCALAPPDATA=" + folder;
    const std::string db_path = (data.orvanta_dir() / "orvanta.db").string();
    const std::string saver_err = folder + "/saver.txt";
    {
        ChildProcess setup({ORVANTA_SAVER_BIN, "setup"}, {env}, saver_err);
        setup.read_all();
        ASSERT_EQ(setup.wait(), 0) << read_file(saver_err);
    }
    ASSERT_EQ(db::init_database(), std::nullopt);  // the host's own start, on the same folder

    FirstDamage damage(db_path, data.root() / "at-first-damage");
    Ledger ledger(damage);
    StateCheck states(damage);
    std::vector<std::string> host_lanes, single_lanes;
    const auto until =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    {
        shell::CommandWorker worker;
        std::vector<std::thread> host;
        for (unsigned i = 0; i < 3; ++i) {
            host_lanes.push_back("seller " + std::to_string(i));
            host.emplace_back(seller, Page(worker, ledger, host_lanes.back()), std::ref(ledger), 10 + i, until);
        }
        for (unsigned i = 0; i < 2; ++i) {
            host_lanes.push_back("writer " + std::to_string(i));
            host.emplace_back(writer, Page(worker, ledger, host_lanes.back()), std::ref(ledger), 20 + i, until);
        }
        for (unsigned i = 0; i < 6; ++i)
            host.emplace_back(reader, Page(worker, ledger, "reader " + std::to_string(i)), 3 * i, until);

        // The other processes start while the host's lanes run: a terminal
        // saving for the whole run, and single commands one after another.
        const auto left = std::chrono::duration<double>(until - Clock::now()).count();
        ChildProcess saver({ORVANTA_SAVER_BIN, "run", "7", std::to_string(std::max(left, 1.0))}, {env}, saver_err);
        for (unsigned i = 0; i < 2; ++i) {
            single_lanes.push_back("single " + std::to_string(30 + i));
            host.emplace_back(invoke_loop, env, folder, std::ref(ledger), 30 + i, until);
        }

        // The terminal's lines as they come, so that a failure it met is
        // noted when it happened.
        std::string out;
        for (std::size_t line = 0; saver.read_some(out, std::chrono::milliseconds(60000));)
            for (std::size_t nl; (nl = out.find('\n', line)) != std::string::npos; line = nl + 1)
                if (out.compare(line, 2, "F ") == 0) damage.seen("terminal", out.substr(line + 2, nl - line - 2));
        const int status = saver.wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "saver status " << status;
        EXPECT_TRUE(out.ends_with("DONE\n")) << out.substr(out.size() > 300 ? out.size() - 300 : 0);
        ledger.take_terminal(out);
        for (auto& t : host) t.join();
        worker.stop();
    }
    const std::string saver_errors = read_file(saver_err);
    damage.seen("terminal (its error output)", saver_errors);
    EXPECT_EQ(saver_errors, "");

    auto& failures = ledger.failures();
    for (const auto& f : ledger.reported().failures) failures.push_back("saver " + f);
    // Every call is one a clerk may make, with stock to spare and its own
    // documents to delete: none may fail but a write by waiting too long, and
    // no report at all (a read never waits for a writer).
    std::size_t damaged = 0, busy = 0;
    std::vector<std::string> unexpected, reports_failed;
    for (const auto& f : failures) {
        if (names_a_damaged_file(f)) ++damaged;
        if (f.starts_with("reader ")) reports_failed.push_back(f);
        else if (waited_out(f)) ++busy;
        else unexpected.push_back(f);
    }
    auto first_of = [](const std::vector<std::string>& list) {
        std::string listed;
        for (std::size_t i = 0; i < list.size() && i < 20; ++i) listed += "\n  " + list[i];
        return listed;
    };
    EXPECT_EQ(damaged, 0u) << "calls failed on a damaged file";
    EXPECT_TRUE(unexpected.empty()) << unexpected.size() << " calls failed, the first:" << first_of(unexpected);
    EXPECT_TRUE(reports_failed.empty()) << reports_failed.size()
                                        << " reads failed, the first:" << first_of(reports_failed);

    // Each reply of the reports read on several connections at once read one
    // committed state on all of them.
    std::size_t parallel_replies = 0;
    for (const char* name : kParallelReports) {
        EXPECT_GT(ledger.answers(name), 0u) << name << " never answered";
        parallel_replies += ledger.answers(name);
    }
    EXPECT_GE(states.replies(), parallel_replies);
    const auto mixed = states.mixed();
    EXPECT_TRUE(mixed.empty()) << mixed.size() << " replies read more than one state, the first:" << first_of(mixed);

    // Every party saved, and few calls waited out the busy timeout.
    std::string figures;
    auto at_least = [&](const std::string& party, const std::vector<std::string>& lanes, double per_second) {
        std::size_t saves = 0;
        for (const auto& lane : lanes) {
            auto it = ledger.saves().find(lane);
            if (it != ledger.saves().end()) saves += it->second;
        }
        figures += (figures.empty() ? "" : ", ") + party + " " + std::to_string(saves);
        EXPECT_GE(static_cast<double>(saves), per_second * seconds) << party << " saved too little";
    };
    at_least("host", host_lanes, kHostSavesPerSecond);
    at_least("terminal", {"terminal"}, kTerminalSavesPerSecond);
    at_least("single commands", single_lanes, kSingleCommandSavesPerSecond);
    const std::size_t calls = ledger.calls() + ledger.terminal_calls() + ledger.starts();
    const double waited_share = calls ? static_cast<double>(busy) / static_cast<double>(calls) : 1.0;
    EXPECT_LE(waited_share, kMostWaitedOut) << busy << " of " << calls << " calls waited out the busy timeout";

    check_database(db_path, ledger.reported());
    std::cout << "soak run: " << seconds << " s, " << ledger.calls() << " calls to the host, "
              << ledger.terminal_calls() << " by the terminal, " << ledger.starts() << " single-command processes, "
              << ledger.reported().saves << " saves answered in all (" << figures << "), " << failures.size()
              << " failed (" << damaged << " on a damaged file, " << busy << " out of time, " << reports_failed.size()
              << " reads), " << states.replies() << " replies of one state checked" << std::endl;
    if (::testing::Test::HasFailure())
        std::cout << "The soak failed: its data folder " << data.root().string() << " is kept (" << db_path
                  << ", its -wal and -shm if the run left them, and each party's error output). " << damage.described()
                  << std::endl;
}

}  // namespace
}  // namespace orvanta::stress
