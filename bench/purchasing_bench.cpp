// The cash book and the party ledger on a distributor's three years: 150,000
// invoices of 1,000,000 lines and 200,000 vouchers among 2,000 parties. Each
// command through the dispatcher (connection, two reads, merge, sort, running
// balance, JSON reply) beside its two statements run bare through the C API.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_support.hpp"
#include "bridge/dispatcher.hpp"
#include "commands/purchasing/internal.hpp"
#include "database/connection.hpp"
#include "util/time.hpp"

namespace {

constexpr int kParties = 2000;
constexpr int kInvoices = 150000;
constexpr int kLinesPerInvoice = 7;  // 1,050,000 lines
constexpr int kVouchers = 200000;
constexpr int kDays = 3 * 365;

// Read from the clock, so the newest rows and the periods asked for below fall in the same year,
// whenever the benchmark runs.
int year() { return orvanta::timeutil::local_now().year; }

// A timestamp `day` days before the end of the current year, at a time of day
// drawn from n.
std::string stamp(int day, int n) {
    const int y = year();
    // Walk back from 31 December of this year.
    int yy = y, mm = 12, dd = 31;
    // February's leap day is handled in the loop, not in this table.
    static const int days_in[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Steps back one day at a time: 0 stays on 31 December, 30 reaches 1 December and 31 gives 30
    // November. That can take 1,094 steps for a row, but only during the fill, which is not timed.
    for (int i = 0; i < day; ++i) {
        if (--dd == 0) {
            if (--mm == 0) {
                mm = 12;
                --yy;
            }
            // Tested after the year has been stepped back, so it judges the year the new month
            // belongs to.
            const bool leap = (yy % 4 == 0 && yy % 100 != 0) || yy % 400 == 0;
            dd = (mm == 2 && leap) ? 29 : days_in[mm - 1];
        }
    }
    char buf[32];
    // Hours run from 08 to 19; n = 10 gives 18:10:10.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", yy, mm, dd, 8 + n % 12, (n * 7) % 60,
                  (n * 13) % 60);
    return buf;
}

void fill() {
    auto db = orvanta::db::open_database();
    orvanta::db::Transaction tx(db, orvanta::db::Begin::Immediate);
    {
        auto st = db.prepare(
            "INSERT INTO invoices (invoice_number, customer_name, total_amount, tax_amount, discount_amount, "
            "net_amount, created_at, payment_method, paid_amount, is_dummy) VALUES (?1, ?2, ?3, 0, 0, ?3, ?4, ?5, ?6, "
            "?7)");
        for (int i = 0; i < kInvoices; ++i) {
            st.reset();
            // Net amounts run from 500 to 90,499, and ?3 stores the value as both total and net.
            const double net = 500.0 + (i * 37) % 90000;
            // Two invoices in five are cash. As 5 divides the 2,000 parties, a party is always
            // cash or always credit: Pharmacy 1234 has 1234 % 5 = 4 and so buys on credit only.
            const bool cash = i % 5 < 2;
            st.bind(1, "SOB-" + std::to_string(100000000 + i)).bind(2, "Pharmacy " + std::to_string(i % kParties));
            // Runs oldest first, from 1,094 days back to 31 December, about 137 invoices a day.
            // Multiplying before dividing keeps the spread even, and the product stays below 165
            // million, so it fits an int.
            st.bind(3, net).bind(4, stamp(kDays - 1 - i * kDays / kInvoices, i)).bind(5, cash ? "CASH" : "CREDIT");
            // Cash is paid in full; credit invoices have nothing, a third or two thirds paid.
            // Every 97th invoice is a dummy.
            st.bind(6, cash ? net : net * (i % 3) / 3.0).bind(7, static_cast<std::int64_t>(i % 97 == 0));
            st.run();
        }
    }
    // The lines these reads never touch, so that the file has its real size.
    db.exec("WITH RECURSIVE n(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM n WHERE k < " +
            std::to_string(kLinesPerInvoice - 1) +
            ") INSERT INTO invoice_items (invoice_id, item_id, batch_id, quantity, unit_price, total_price) "
            "SELECT i.id, NULL, NULL, 1 + (i.id + k) % 20, 25.0, 25.0 * (1 + (i.id + k) % 20) FROM invoices i, n");
    {
        static const char* kTypes[] = {"CRV", "CPV", "BRV", "BPV", "JV"};
        auto st = db.prepare(
            "INSERT INTO vouchers (voucher_number, voucher_type, party_name, amount, description, status, created_at) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        for (int v = 0; v < kVouchers; ++v) {
            st.reset();
            const char* type = kTypes[v % 5];
            st.bind(1, std::string(type) + "-" + std::to_string(100000000 + v)).bind(2, type);
            // The names must be spelled as in the invoices, or the ledger would not bring the two
            // together. 7 shares no factor with 2,000, so every party gets exactly 100 vouchers.
            st.bind(3, "Pharmacy " + std::to_string((v * 7) % kParties)).bind(4, 100.0 + (v * 53) % 250000);
            // Every fourth voucher has an empty description and every ninth is unposted, so the
            // reads meet both cases.
            st.bind(5, v % 4 ? "Recovery" : "").bind(6, v % 9 ? "POSTED" : "UNPOSTED");
            st.bind(7, stamp(kDays - 1 - v * kDays / kVouchers, v));
            st.run();
        }
    }
    tx.commit();
    // Follows the commit, so the planner's statistics describe the complete tables.
    db.exec("ANALYZE");
}

std::filesystem::path setup_once() { return orvanta::bench::use_data_folder("purchasing", fill); }

// Both statements of a command, bound and stepped, every column read.
std::int64_t bare_rows(const std::filesystem::path& path, const char* first, const char* second, const std::string& p1,
                       const std::string& p2) {
    // One connection serves both statements.
    sqlite3* h = orvanta::bench::bare_open(path);
    std::int64_t rows = 0;
    std::int64_t sink = 0;
    for (const char* sql : {first, second}) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
        // An empty string leaves its parameter unbound, which is how the ledger floors pass fewer
        // than two values. The text is not copied, so the caller's strings have to outlive the
        // finalize below.
        if (!p1.empty()) sqlite3_bind_text(st, 1, p1.data(), static_cast<int>(p1.size()), SQLITE_STATIC);
        if (!p2.empty()) sqlite3_bind_text(st, 2, p2.data(), static_cast<int>(p2.size()), SQLITE_STATIC);
        rows += orvanta::bench::read_rows(st, sink);
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(h);
    benchmark::DoNotOptimize(sink);
    return rows;
}

void run_command(benchmark::State& state, const char* name, const std::string& args) {
    setup_once();
    // Read after setup_once(), so the page faults of a first fill are not charged to the command.
    const long faults_before = orvanta::bench::minor_faults();
    orvanta::bench::run_dispatch(state, name, args);
    // kAvgIterations divides the difference by the number of iterations, giving faults per call.
    state.counters["faults"] = benchmark::Counter(static_cast<double>(orvanta::bench::minor_faults() - faults_before),
                                                  benchmark::Counter::kAvgIterations);
}

void run_floor(benchmark::State& state, const char* first, const char* second, const std::string& p1,
               const std::string& p2) {
    const auto path = setup_once();
    std::int64_t rows = 0;
    for (auto _ : state) rows = bare_rows(path, first, second, p1, p2);
    state.counters["rows"] = static_cast<double>(rows);
}

using namespace orvanta::purchasing::detail;

std::string june(const char* day) { return std::to_string(year()) + "-06-" + day; }

// One month of the day book, as the reports page asks for a period.
void CashBookMonth_Command(benchmark::State& s) {
    // The pieces join into an object such as {"dateFrom":"2026-06-01","dateTo":"2026-06-30"}, with
    // the current year in place of 2026.
    run_command(s, "get_cash_book", R"({"dateFrom":")" + june("01") + R"(","dateTo":")" + june("30") + R"("})");
}
void CashBookMonth_Floor(benchmark::State& s) { run_floor(s, kCashMemosSql, kCashVouchersSql, june("01"), june("30")); }
// The default: the whole current year.
void CashBookYear_Command(benchmark::State& s) { run_command(s, "get_cash_book", "{}"); }
void CashBookYear_Floor(benchmark::State& s) {
    const std::string y = std::to_string(year());
    // The command gets no dates and falls back on its default; the floor has to spell out the same
    // period.
    run_floor(s, kCashMemosSql, kCashVouchersSql, y + "-01-01", y + "-12-31");
}
// One party's khata.
void LedgerParty_Command(benchmark::State& s) {
    // The fill stores this party as "Pharmacy 1234". The blanks and the lower case make the
    // command do its own clean-up, while the floor binds the name already trimmed. The party has
    // 75 invoices and 100 vouchers.
    run_command(s, "get_party_ledger", R"({"partyName":"  pharmacy 1234 "})");
}
void LedgerParty_Floor(benchmark::State& s) {
    run_floor(s, kLedgerPartyInvoicesSql, kLedgerPartyVouchersSql, "pharmacy 1234", "");
}
// Every party at once (the ledger tab with an empty name).
void LedgerAll_Command(benchmark::State& s) { run_command(s, "get_party_ledger", "{}"); }
// Both strings are empty, so nothing is bound and the statements run over all parties.
void LedgerAll_Floor(benchmark::State& s) { run_floor(s, kLedgerInvoicesSql, kLedgerVouchersSql, "", ""); }

BENCHMARK(CashBookMonth_Command)->Unit(benchmark::kMillisecond);
BENCHMARK(CashBookMonth_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(CashBookYear_Command)->Unit(benchmark::kMillisecond);
BENCHMARK(CashBookYear_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(LedgerParty_Command)->Unit(benchmark::kMillisecond);
BENCHMARK(LedgerParty_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(LedgerAll_Command)->Unit(benchmark::kMillisecond);
BENCHMARK(LedgerAll_Floor)->Unit(benchmark::kMillisecond);

}  // namespace
