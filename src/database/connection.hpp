#pragma once
// Thin RAII layer over the SQLite C API. Every failure is a DbError whose
// text is the display text the pages see.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "util/errors.hpp"

namespace orvanta::db {

// Display text of the connection's current error (engine message, compile
// offset form, or "Error code N: description").
std::string error_text(sqlite3* h, int rc, std::string_view sql = {});

class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& o) noexcept;

    // 1-based parameter index, as in ?1, ?2 ...
    Statement& bind(int idx, std::int64_t v);
    Statement& bind(int idx, int v) { return bind(idx, static_cast<std::int64_t>(v)); }
    Statement& bind(int idx, double v);
    Statement& bind(int idx, std::string_view v);
    Statement& bind(int idx, const std::string& v) { return bind(idx, std::string_view(v)); }
    Statement& bind(int idx, const char* v) { return bind(idx, std::string_view(v)); }
    Statement& bind(int idx, std::nullptr_t);
    template <class T>
    Statement& bind(int idx, const std::optional<T>& v) {
        if (v) return bind(idx, *v);
        return bind(idx, nullptr);
    }

    // true while a row is available; throws DbError on failure.
    bool step();
    // For a query that must give a row: steps once and fails with
    // "Query returned no rows" when there is none.
    Statement& step_row();
    // Runs to completion (for writes).
    void run();
    void reset();

    // Strict typed reads (0-based column): a value of another storage type
    // fails with "Invalid column type {Type} at index: {i}, name: {name}".
    std::int64_t get_i64(int col) const;
    double get_f64(int col) const;  // INTEGER values are accepted and converted
    std::string get_text(int col) const;
    std::optional<std::int64_t> get_opt_i64(int col) const;
    std::optional<double> get_opt_f64(int col) const;
    std::optional<std::string> get_opt_text(int col) const;
    bool is_null(int col) const;

    // Lenient reads for list rows: fill `out` and answer false, instead of
    // throwing, where the value does not convert (another storage type, or
    // text that is not valid UTF-8). An INTEGER widens to double; NULL gives
    // an empty optional. `out` is reused, so a refilled record keeps its
    // string storage.
    bool read(int col, std::int64_t& out) const;
    bool read(int col, double& out) const;
    bool read(int col, std::string& out) const;
    template <class T>
    bool read(int col, std::optional<T>& out) const {
        if (is_null(col)) {
            out.reset();
            return true;
        }
        if (!out) out.emplace();
        return read(col, *out);
    }

    sqlite3_stmt* handle() const { return stmt_; }

private:
    [[noreturn]] void type_error(int col) const;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    std::string sql_;
};

class Database {
public:
    Database() = default;
    explicit Database(sqlite3* h) : h_(h) {}
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    Database(Database&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Database& operator=(Database&& o) noexcept;

    Statement prepare(std::string_view sql) { return Statement(h_, sql); }
    // Runs a script of one or more statements.
    void exec(std::string_view sql);
    std::int64_t last_insert_rowid() const { return sqlite3_last_insert_rowid(h_); }
    std::int64_t changes() const { return sqlite3_changes64(h_); }
    sqlite3* handle() const { return h_; }

private:
    sqlite3* h_ = nullptr;
};

// Steps a list query to its end, handing each row that converts to `sink`.
// `read(statement, row)` fills the reused row and answers false for a row to
// leave out; a failed step throws DbError, so the command fails with the
// engine's text instead of answering a short list.
template <class T, class Read, class Sink>
void each_row(Statement& st, Read&& read, Sink&& sink) {
    T row{};
    while (st.step())
        if (read(static_cast<const Statement&>(st), row)) sink(static_cast<const T&>(row));
}

// The rows of each_row collected in a list.
template <class T, class Read>
std::vector<T> collect_rows(Statement& st, Read&& read) {
    std::vector<T> out;
    each_row<T>(st, std::forward<Read>(read), [&out](const T& row) { out.push_back(row); });
    return out;
}

// Runs `step` and turns a DbError into CommandError("{prefix}{display
// text}"), the form of every prefixed failure text.
template <class F>
auto with_prefix(std::string_view prefix, F&& step) -> decltype(step()) {
    try {
        return step();
    } catch (const DbError& e) {
        throw CommandError(prefixed(prefix, e));
    }
}

// How a transaction takes the database: Deferred waits for the first write;
// Immediate takes the write lock at BEGIN, where the busy timeout applies.
enum class Begin { Deferred, Immediate };

// BEGIN on construction; rolled back on destruction unless committed.
class Transaction {
public:
    explicit Transaction(Database& db, Begin mode = Begin::Deferred);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();  // throws DbError with the COMMIT's display text

private:
    Database& db_;
    bool done_ = false;
};

// A reply that reads several statements on one connection: they all see one
// committed state of the file, whatever is saved meanwhile. A deferred
// transaction (its snapshot is taken by the first read), never committed and
// ended with the reply; it holds no lock a writer waits for.
class ReadState {
public:
    explicit ReadState(Database& db) : tx_(db, Begin::Deferred) {}

private:
    Transaction tx_;
};

// A nested step that may fail alone: SAVEPOINT on construction; release()
// keeps its changes, destruction without release() undoes them and leaves
// the enclosing transaction as it was.
class Savepoint {
public:
    explicit Savepoint(Database& db, std::string name = "step");
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;
    void release();  // throws DbError

private:
    Database& db_;
    std::string name_;
    bool done_ = false;
};

// Begins a read transaction on each of `readers`, all on one committed state
// of the file: the one the first reads, handed to the others (the engine's
// snapshots). It takes no lock a write takes, so it never waits for a write,
// of this process or another, and no write waits for it, nor for a
// checkpoint: where one took that state away or holds the lock handing it
// over takes, the readers let it go and begin again (a bounded number of
// times, pausing within the first reader's busy timeout). Each reader keeps
// that state until its transaction ends. On a failure the engine's text is
// thrown and no reader is left in a transaction.
void begin_reads_of_one_state(const std::vector<Database*>& readers);

// Path of orvanta.db in the data folder.
std::filesystem::path database_path();

// Opens orvanta.db with the connection settings every command uses.
// Throws orvanta::CommandError("Failed to open SQLite database: ...").
Database open_database();
// Same settings, explicit path (tests, benchmarks).
Database open_database_at(const std::filesystem::path& file);

}  // namespace orvanta::db
