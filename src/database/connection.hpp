#pragma once
// Thin RAII layer over the SQLite C API. Every failure is a DbError whose
// text is the display text the pages see.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orvanta::db {

struct DbError : std::runtime_error {
    explicit DbError(const std::string& text) : std::runtime_error(text) {}
};

// Display text of the connection's current error (engine message, compile
// offset form, or "Error code N: description").
std::string error_text(sqlite3* h, int rc, std::string_view sql = {});
// "{prefix}{display text}": the step-prefixed failure texts.
std::string prefixed(std::string_view prefix, const DbError& e);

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
    // get_text into an existing string, reusing its storage.
    void read_text(int col, std::string& into) const;
    std::optional<std::int64_t> get_opt_i64(int col) const;
    std::optional<double> get_opt_f64(int col) const;
    std::optional<std::string> get_opt_text(int col) const;
    bool is_null(int col) const;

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

// "BEGIN DEFERRED" on construction; rolled back on destruction unless committed.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    void commit();  // throws DbError with the COMMIT's display text

private:
    Database& db_;
    bool done_ = false;
};

// Path of orvanta.db in the data folder.
std::filesystem::path database_path();

// Opens orvanta.db with the connection settings every command uses.
// Throws orvanta::CommandError("Failed to open SQLite database: ...").
Database open_database();
// Same settings, explicit path (tests, benchmarks).
Database open_database_at(const std::filesystem::path& file);

}  // namespace orvanta::db
