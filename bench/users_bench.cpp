// Command round trips through the dispatcher against the bare SQLite work
// they cannot avoid: get_users on 1,000 accounts, login, and start-up's
// init_database on an existing file.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <memory>
#include <string>
#include <vector>

#include "bench_support.hpp"
#include "bridge/dispatcher.hpp"
#include "database/connection.hpp"
#include "database/schema.hpp"
#include "security/password.hpp"

namespace orvanta::bench {
namespace {

constexpr const char* kUsersQuery = "SELECT id, username, role, created_at FROM users ORDER BY id ASC";
constexpr const char* kLoginQuery =
    "SELECT id, username, role, created_at, password_hash FROM users WHERE username = ?1";
constexpr const char* kAuditInsert =
    "INSERT INTO audit_logs (entity_type, entity_id, action, old_values, new_values, modified_by, notes) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)";

// Adds 998 listed accounts plus "bench", 999 in all, so the count of 1000 that GetUsers_Floor
// insists on holds only if the database already has one account before this runs. Changing the
// loop bound means changing that check too.
void fill_users() {
    db::Database db = db::open_database();
    // One transaction spans all the inserts, so SQLite commits once rather than once per row.
    db::Transaction tx(db);
    // Cheap digests for the listed accounts; only the login account pays
    // for the full key derivation.
    const std::string quick = security::hash_password("pw", 1);
    auto st = db.prepare("INSERT INTO users (username, password_hash, role) VALUES (?1, ?2, 'auditor')");
    for (int i = 0; i < 998; ++i) {
        st.bind(1, "user" + std::to_string(i)).bind(2, quick);
        st.run();
        // SQLite rejects new bindings on a stepped statement until it is reset. The reset in the
        // last pass also readies the statement for the bench account below.
        st.reset();
    }
    // No iteration count is passed here, so this digest costs the default work, which both login
    // benchmarks then pay on each pass.
    st.bind(1, "bench").bind(2, security::hash_password("bench-pass"));
    st.run();
    tx.commit();
}

// The database file of the users' data folder (1,000 accounts).
std::filesystem::path data() { return use_data_folder("users", fill_users); }

// Reports page faults per iteration: 5,000 faults over 100 iterations show as 50. Callers take
// `before` after data() and any other preparation, otherwise setup faults would be spread over the
// result.
void count_faults(benchmark::State& state, long before) {
    state.counters["faults"] =
        benchmark::Counter(static_cast<double>(minor_faults() - before), benchmark::Counter::kAvgIterations);
}

void GetUsers_Command(benchmark::State& state) {
    data();
    const long f0 = minor_faults();
    for (auto _ : state) {
        Reply r = dispatch_text("get_users", "{}");
        if (!r.ok) state.SkipWithError(r.text.c_str());
        // The reply is otherwise unused, so this keeps the compiler from treating the text as
        // dead.
        benchmark::DoNotOptimize(r.text.data());
    }
    count_faults(state, f0);
}

void GetUsers_Floor(benchmark::State& state) {
    const auto path = data();
    const long f0 = minor_faults();
    for (auto _ : state) {
        // Opening and closing stay inside the timed loop, which makes the cost of a fresh
        // connection part of the floor.
        sqlite3* h = bare_open(path);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, kUsersQuery, -1, &st, nullptr);
        std::int64_t rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            // Each selected column is fetched, since stepping alone would leave out the cost of
            // handing the values over. The indexes follow the column order of kUsersQuery.
            benchmark::DoNotOptimize(sqlite3_column_int64(st, 0));
            benchmark::DoNotOptimize(sqlite3_column_text(st, 1));
            benchmark::DoNotOptimize(sqlite3_column_text(st, 2));
            benchmark::DoNotOptimize(sqlite3_column_text(st, 3));
            ++rows;
        }
        sqlite3_finalize(st);
        sqlite3_close_v2(h);
        // Guards the comparison: a floor measured over a different number of rows would say
        // nothing about the command.
        if (rows != 1000) state.SkipWithError("expected 1000 users");
    }
    count_faults(state, f0);
}

void Login_Command(benchmark::State& state) {
    data();
    const long f0 = minor_faults();
    for (auto _ : state) {
        Reply r = dispatch_text("login", R"({"username":"bench","passwordPass":"bench-pass"})");
        if (!r.ok) state.SkipWithError(r.text.c_str());
        benchmark::DoNotOptimize(r.text.data());
    }
    count_faults(state, f0);
}

// The same statements and the same key derivation, without the command layer.
void Login_Floor(benchmark::State& state) {
    const auto path = data();
    const long f0 = minor_faults();
    for (auto _ : state) {
        sqlite3* h = bare_open(path);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, kLoginQuery, -1, &st, nullptr);
        // SQLITE_STATIC skips SQLite's own copy, which is fine for a literal because it outlives
        // the statement.
        sqlite3_bind_text(st, 1, "bench", -1, SQLITE_STATIC);
        if (sqlite3_step(st) != SQLITE_ROW) state.SkipWithError("no bench user");
        // Column 4 is password_hash in kLoginQuery. The text is copied because SQLite's pointer
        // dies when the statement is finalized, and the parsing comes after that.
        std::string stored(reinterpret_cast<const char*>(sqlite3_column_text(st, 4)));
        benchmark::DoNotOptimize(sqlite3_column_text(st, 3));
        sqlite3_finalize(st);
        // stored: pbkdf2_sha256$<iterations>$<salt hex>$<hash hex>
        auto p1 = stored.find('$'), p2 = stored.find('$', p1 + 1), p3 = stored.find('$', p2 + 1);
        // For "pbkdf2_sha256$1000$ab$cd" the separators sit at 13, 18 and 21, so this takes 4
        // characters from 14, giving 1000, and the salt is the 2 characters from 19, "ab".
        int iterations = std::stoi(stored.substr(p1 + 1, p2 - p1 - 1));
        std::string salt_hex = stored.substr(p2 + 1, p3 - p2 - 1);
        std::vector<unsigned char> salt(salt_hex.size() / 2);
        // Two hex digits make one byte, so "ab" becomes 171.
        for (std::size_t i = 0; i < salt.size(); ++i) salt[i] = std::stoi(salt_hex.substr(i * 2, 2), nullptr, 16);
        unsigned char out[32];
        // The 10 is the byte length of "bench-pass" and must change with it. The derived key is
        // never compared with the stored one, as only the time it takes matters here.
        PKCS5_PBKDF2_HMAC("bench-pass", 10, salt.data(), static_cast<int>(salt.size()), iterations, EVP_sha256(), 32,
                          out);
        benchmark::DoNotOptimize(out);

        // Login's audit row is written too, so the table grows by one row per iteration.
        sqlite3_prepare_v2(h, kAuditInsert, -1, &st, nullptr);
        sqlite3_bind_text(st, 1, "USER", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, "bench", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 3, "LOGIN", -1, SQLITE_STATIC);
        sqlite3_bind_null(st, 4);
        sqlite3_bind_text(st, 5, "Authenticated", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 6, "bench", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 7, "User Login Session", -1, SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_finalize(st);
        sqlite3_close_v2(h);
    }
    count_faults(state, f0);
}

void InitDatabase_Command(benchmark::State& state) {
    data();
    const long f0 = minor_faults();
    for (auto _ : state) {
        auto err = db::init_database();
        if (err) state.SkipWithError(err->c_str());
    }
    count_faults(state, f0);
}

void InitDatabase_Floor(benchmark::State& state) {
    const auto path = data();
    // The schema script and migration statements are built before the fault baseline and the loop,
    // leaving only the SQL work to be measured.
    const std::string script(db::schema_script());
    std::vector<std::string> migrations;
    for (const auto& m : db::column_migrations()) migrations.push_back(db::migration_sql(m));
    const long f0 = minor_faults();
    for (auto _ : state) {
        sqlite3* h = bare_open(path);
        bare_exec(h, script.c_str());
        // Results are ignored so that one failing statement does not stop the rest; SQLite reports
        // an error, for instance, when an added column already exists.
        for (const auto& sql : migrations) sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr);
        for (const char* count : {"SELECT COUNT(*) FROM users", "SELECT COUNT(*) FROM stores"}) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(h, count, -1, &st, nullptr);
            // COUNT(*) without grouping yields exactly one row, even for an empty table, so a
            // single step is enough.
            sqlite3_step(st);
            benchmark::DoNotOptimize(sqlite3_column_int64(st, 0));
            sqlite3_finalize(st);
        }
        sqlite3_close_v2(h);
    }
    count_faults(state, f0);
}

BENCHMARK(GetUsers_Command)->Unit(benchmark::kMicrosecond);
BENCHMARK(GetUsers_Floor)->Unit(benchmark::kMicrosecond);
// Both login runs get at least two seconds, because key derivation makes each pass slow and the
// library's default time would average fewer of them.
BENCHMARK(Login_Command)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Login_Floor)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(InitDatabase_Command)->Unit(benchmark::kMicrosecond);
BENCHMARK(InitDatabase_Floor)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orvanta::bench
