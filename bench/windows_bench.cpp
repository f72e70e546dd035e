// Windows of the lists a page opens on, on a generated database
// (ORVANTA_BENCH_DB names the file, copied first and never changed; skipped
// when unset): each command through the dispatcher beside the statements it
// stands on stepped bare.
//
//   Gen<List>First: the first window a page asks for (100 rows), beside the
//     statement with LIMIT 100.
//   Gen<List>Mid: 2,000 rows from a cursor in the middle of the list, as a
//     page reads the rest, beside the statement with the cursor and LIMIT 2000.
//   GenLedgerAllFirst, GenCashBookFirst, GenLedgerPartyFirst: a book's first
//     100 rows, beside its two window reads (LIMIT 100 each) and the two reads
//     of every row before the window that give its positions and balances.
//   GenLedgerAllRest: the rest of the ledger of every party after its first
//     100 rows, beside its two reads (each table in its own order).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench_support.hpp"
#include "bridge/dispatcher.hpp"
#include "commands/master/internal.hpp"
#include "commands/purchasing/internal.hpp"
#include "commands/sales/invoice_rows.hpp"
#include "util/time.hpp"

namespace orvanta::bench {
namespace {

std::filesystem::path generated() { return use_database_copy("generated", std::getenv("ORVANTA_BENCH_DB")); }

// The first row of a bare query as text values.
std::vector<std::string> first_row(const std::string& sql) {
    sqlite3* h = bare_open(generated());
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr);
    std::vector<std::string> out;
    if (sqlite3_step(st) == SQLITE_ROW)
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            const auto* t = sqlite3_column_text(st, i);
            out.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
        }
    sqlite3_finalize(st);
    sqlite3_close_v2(h);
    return out;
}

// The middle row's cursor of a list: `key_sql` answers the cursor columns in
// list order; the row at half the count of `rows` (a table and its filter).
std::vector<std::string> middle(const std::string& key_sql, const std::string& rows) {
    auto row = first_row(key_sql + " LIMIT 1 OFFSET (SELECT COUNT(*) / 2 FROM " + rows + ")");
    if (row.empty()) {
        std::fprintf(stderr, "bench: no middle row for %s\n", key_sql.c_str());
        std::abort();
    }
    return row;
}

struct Statement {
    std::string sql;
    std::vector<std::string> args;  // bound as text, or as integers where they are digits
};

// Steps every statement on one connection, reading every column.
std::int64_t bare_all(const std::vector<Statement>& statements) {
    sqlite3* h = bare_open(generated());
    std::int64_t rows = 0, sink = 0;
    for (const auto& s : statements) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, s.sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "bench: %s: %s\n", s.sql.c_str(), sqlite3_errmsg(h));
            std::abort();
        }
        for (std::size_t i = 0; i < s.args.size(); ++i) {
            const std::string& a = s.args[i];
            const int idx = sqlite3_bind_parameter_index(st, ("?" + std::to_string(i + 1)).c_str());
            if (idx == 0) continue;
            if (!a.empty() && a.find_first_not_of("0123456789") == std::string::npos)
                sqlite3_bind_int64(st, idx, std::stoll(a));
            else sqlite3_bind_text(st, idx, a.c_str(), static_cast<int>(a.size()), SQLITE_TRANSIENT);
        }
        rows += read_rows(st, sink);
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(h);
    benchmark::DoNotOptimize(sink);
    return rows;
}

void command(benchmark::State& state, const char* name, const std::string& args) {
    generated();
    run_as_window(state, name, args);
}

void floor(benchmark::State& state, const std::vector<Statement>& statements) {
    std::int64_t rows = 0;
    for (auto _ : state) rows = bare_all(statements);
    state.counters["rows"] = static_cast<double>(rows);
}

void add(const std::string& name, const char* cmd, std::function<std::string()> args,
         std::function<std::vector<Statement>()> statements) {
    benchmark::RegisterBenchmark((name + "_Command").c_str(), [cmd, args](benchmark::State& s) {
        command(s, cmd, args());
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((name + "_Floor").c_str(), [statements](benchmark::State& s) {
        floor(s, statements());
    })->Unit(benchmark::kMillisecond);
}

// A list ordered by id: its statement head, the id column, the direction, and
// the parameter the cursor takes (after the head's own).
struct IdList {
    const char* name;
    const char* command;
    std::string head;  // ends in a FROM (and its WHERE, when `where_and`)
    const char* id;    // "p.id"
    bool newest_first;
    bool where_and;
    std::string group;  // before the ORDER BY
    std::vector<std::string> head_args;
    const char* table;
};

void add_id_list(const IdList& l) {
    const std::string order = l.group + " ORDER BY " + l.id + (l.newest_first ? " DESC" : " ASC");
    const std::string cursor_key = l.newest_first ? "beforeId" : "afterId";
    const std::string param = "?" + std::to_string(l.head_args.size() + 1);
    const std::string cond =
        std::string(l.where_and ? " AND " : " WHERE ") + l.id + (l.newest_first ? " < " : " > ") + param;
    add(
        std::string(l.name) + "First", l.command, [] { return std::string("{\"limit\":100}"); },
        [l, order] {
            return std::vector<Statement>{{l.head + order + " LIMIT 100", l.head_args}};
        });
    const auto mid = [l, order] {
        return middle(std::string("SELECT ") + l.id + " FROM " + l.table + " AS " + std::string(l.id).substr(0, 1) +
                          order.substr(order.find(" ORDER BY")),
                      l.table)[0];
    };
    add(
        std::string(l.name) + "Mid", l.command,
        [mid, cursor_key] { return "{\"" + cursor_key + "\":" + mid() + ",\"limit\":2000}"; },
        [l, order, cond, mid] {
            auto args = l.head_args;
            args.push_back(mid());
            return std::vector<Statement>{{l.head + cond + order + " LIMIT 2000", args}};
        });
}

// The book reads as the body runs them: the columns, ", id", the table and
// its filter, a cursor condition and an order.
struct Book {
    const purchasing::detail::BookArms& arms;
    std::vector<std::string> args;  // ?1, ?2
};

std::string arm_sql(const purchasing::detail::BookArm& arm, const std::string& cond, bool newest_first,
                    const char* limit) {
    return std::string(arm.columns) + ", id" + arm.from_where + cond +
           (newest_first ? " ORDER BY created_at DESC, id DESC" : " ORDER BY created_at ASC, id ASC") + limit;
}

// The first window of 100 rows: the two window reads, then the reads of
// every row older than the window's oldest (date, source, id).
std::vector<Statement> book_first(const Book& b, const std::string& command, const std::string& args) {
    // The oldest row of the first window, from the command itself.
    const std::string text = dispatch_text(command, args).text;
    const auto last = nlohmann::json::parse(text).back();
    const std::string date = last["date"], table = last["source_table"];
    const std::string id = std::to_string(last["source_id"].get<std::int64_t>());
    auto with = b.args;
    with.resize(2);
    with.push_back(date);
    with.push_back(id);
    const bool inv = table == "invoices";
    return {
        {arm_sql(b.arms.invoices, "", true, " LIMIT 100"), b.args},
        {arm_sql(b.arms.vouchers, "", true, " LIMIT 100"), b.args},
        {arm_sql(b.arms.invoices, inv ? " AND (created_at, id) < (?3, ?4)" : " AND created_at <= ?3", false, ""), with},
        {arm_sql(b.arms.vouchers, inv ? " AND created_at < ?3" : " AND (created_at, id) < (?3, ?4)", false, ""), with}};
}

const bool kRegistered = [] {
    if (!std::getenv("ORVANTA_BENCH_DB")) return false;
    const std::string year = std::to_string(timeutil::local_now().year);
    namespace pd = purchasing::detail;
    namespace md = master::detail;
    add_id_list({"GenVouchers", "get_vouchers", pd::kVoucherColumns, "id", true, false, "", {year}, "vouchers"});
    add_id_list({"GenPurchases", "get_purchases", pd::kPurchasesHead, "p.id", true, false, "", {}, "purchases"});
    add_id_list(
        {"GenSalesReturns", "get_sales_returns", pd::kSalesReturnsHead, "r.id", true, false, "", {}, "sales_returns"});
    add_id_list({"GenPurchaseReturns",
                 "get_purchase_returns",
                 pd::kPurchaseReturnsHead,
                 "r.id",
                 true,
                 false,
                 "",
                 {},
                 "purchase_returns"});
    add_id_list({"GenDummyInvoices",
                 "get_dummy_invoices",
                 std::string(sales::kInvoiceSelect) + " FROM invoices WHERE (is_dummy = 1 OR is_voided = 1)",
                 "id",
                 true,
                 true,
                 "",
                 {},
                 "invoices"});
    add_id_list({"GenItems", "get_items", md::kItemsHead, "i.id", false, false, " GROUP BY i.id", {}, "items"});
    add_id_list({"GenCustomers", "get_customers", md::kCustomersHead, "id", false, false, "", {}, "customers"});

    // Lists in expiry order, ties by id.
    static const std::string expiry_head =
        "SELECT b.id, i.name, i.sku, b.batch_number, b.expiry_date, b.quantity, "
        "COALESCE(i.trade_price, i.base_price, 0.0) FROM batches b CROSS JOIN items i ON b.item_id = i.id "
        "WHERE b.quantity > 0";
    struct KeyList {
        const char* name;
        const char* command;
        std::string head;
        const char* joiner;  // before the cursor condition
        const char* mid_sql;
        const char* mid_rows;
    };
    static const std::vector<KeyList> key_lists = {
        {"GenBatches", "get_batches", md::kBatchesHead, " WHERE",
         "SELECT expiry_date, id FROM batches ORDER BY expiry_date, id", "batches"},
        {"GenExpiry", "get_expiry_report", expiry_head, " AND",
         "SELECT expiry_date, id FROM batches WHERE quantity > 0 ORDER BY expiry_date, id",
         "batches WHERE quantity > 0"},
    };
    for (const auto& l : key_lists) {
        const std::string order = " ORDER BY b.expiry_date ASC, b.id ASC";
        add(
            std::string(l.name) + "First", l.command, [] { return std::string("{\"limit\":100}"); },
            [&l, order] {
                return std::vector<Statement>{{l.head + order + " LIMIT 100", {}}};
            });
        const auto mid = [&l] { return middle(l.mid_sql, l.mid_rows); };
        add(
            std::string(l.name) + "Mid", l.command,
            [mid] {
                const auto m = mid();
                return "{\"afterExpiry\":\"" + m[0] + "\",\"afterId\":" + m[1] + ",\"limit\":2000}";
            },
            [&l, order, mid] {
                return std::vector<Statement>{
                    {l.head + l.joiner + " (b.expiry_date, b.id) > (?1, ?2)" + order + " LIMIT 2000", mid()}};
            });
    }

    // The books.
    add(
        "GenLedgerAllFirst", "get_party_ledger", [] { return std::string("{\"limit\":100}"); },
        [] {
            return book_first({pd::kLedgerArms, {}}, "get_party_ledger", "{\"limit\":100}");
        });
    static const std::string cash_args = "{\"dateFrom\":\"" + year + "-01-01\",\"dateTo\":\"" + year + "-12-31\"";
    add(
        "GenCashBookFirst", "get_cash_book", [] { return cash_args + ",\"limit\":100}"; },
        [year] {
            return book_first({pd::kCashBookArms, {year + "-01-01", year + "-12-31"}}, "get_cash_book",
                              cash_args + ",\"limit\":100}");
        });
    static const auto party = [] {
        return first_row("SELECT customer_name FROM invoices GROUP BY customer_name ORDER BY COUNT(*) DESC")[0];
    };
    add(
        "GenLedgerPartyFirst", "get_party_ledger", [] { return "{\"partyName\":\"" + party() + "\",\"limit\":100}"; },
        [] {
            return book_first({pd::kLedgerPartyArms, {party()}}, "get_party_ledger",
                              "{\"partyName\":\"" + party() + "\",\"limit\":100}");
        });
    // The rest after the first 100 rows: every older row, no positions to look up.
    static const auto rest_cursor = [] {
        const auto last = nlohmann::json::parse(dispatch_text("get_party_ledger", "{\"limit\":100}").text).back();
        return nlohmann::json{{"beforeDate", last["date"]},
                              {"beforeSourceTable", last["source_table"]},
                              {"beforeSourceId", last["source_id"]}};
    };
    add(
        "GenLedgerAllRest", "get_party_ledger", [] { return rest_cursor().dump(); },
        [] {
            const auto c = rest_cursor();
            const bool inv = c["beforeSourceTable"] == "invoices";
            const std::vector<std::string> args = {"", "", c["beforeDate"].get<std::string>(),
                                                   std::to_string(c["beforeSourceId"].get<std::int64_t>())};
            // Each table in its own order, off the date index, as the body reads the rest.
            const auto scan = [](const purchasing::detail::BookArm& arm, const char* cond) {
                return std::string(arm.columns) + ", id" + arm.from_where + cond;
            };
            return std::vector<Statement>{
                {scan(pd::kLedgerArms.invoices, inv ? " AND (+created_at, id) < (?3, ?4)" : " AND +created_at <= ?3"),
                 args},
                {scan(pd::kLedgerArms.vouchers, inv ? " AND +created_at < ?3" : " AND (+created_at, id) < (?3, ?4)"),
                 args}};
        });
    return true;
}();

}  // namespace
}  // namespace orvanta::bench
