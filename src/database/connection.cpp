#include "database/connection.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iterator>
#include <thread>
#include <utility>

#include "database/paths.hpp"
#include "util/text.hpp"

namespace orvanta::db {

namespace {

// The engine counts every allocation under one process-wide lock by default.
// The reports read on several connections at once, and with the count on
// their threads spent much of their time waiting on that lock (the product
// report took half as long again). Nothing here reads the counts. Set before
// the engine starts, so at load time, ahead of any connection.
const bool kEngineConfigured = [] {
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    return true;
}();

}  // namespace

std::string error_text(sqlite3* h, int rc, std::string_view sql) {
    int primary = rc & 0xFF;
    const char* msg = h ? sqlite3_errmsg(h) : nullptr;
    if (!sql.empty() && h &&
        (primary == SQLITE_ERROR || primary == SQLITE_EMPTY || primary == SQLITE_FORMAT || primary > SQLITE_NOTADB)) {
        int offset = sqlite3_error_offset(h);
        if (offset >= 0 && msg)
            return std::string(msg) + " in " + std::string(sql) + " at offset " + std::to_string(offset);
    }
    if (msg && *msg && sqlite3_errcode(h) == rc) return msg;
    if (msg && *msg && (sqlite3_errcode(h) & 0xFF) == primary) return msg;
    return "Error code " + std::to_string(rc) + ": " + sqlite3_errstr(rc);
}

// ---- Statement ----

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db), sql_(sql) {
    int rc = sqlite3_prepare_v2(db, sql_.data(), static_cast<int>(sql_.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        std::string text = error_text(db, rc, sql_);
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw DbError(text);
    }
}

Statement::~Statement() {
    if (stmt_) sqlite3_finalize(stmt_);
}

Statement::Statement(Statement&& o) noexcept : db_(o.db_), stmt_(o.stmt_), sql_(std::move(o.sql_)) {
    o.stmt_ = nullptr;
}

#define ORV_CHECK_BIND(expr)                                       \
    do {                                                           \
        int rc_ = (expr);                                          \
        if (rc_ != SQLITE_OK) throw DbError(error_text(db_, rc_)); \
    } while (0)

Statement& Statement::bind(int idx, std::int64_t v) {
    ORV_CHECK_BIND(sqlite3_bind_int64(stmt_, idx, v));
    return *this;
}
Statement& Statement::bind(int idx, double v) {
    ORV_CHECK_BIND(sqlite3_bind_double(stmt_, idx, v));
    return *this;
}
Statement& Statement::bind(int idx, std::string_view v) {
    ORV_CHECK_BIND(sqlite3_bind_text64(stmt_, idx, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    return *this;
}
Statement& Statement::bind(int idx, std::nullptr_t) {
    ORV_CHECK_BIND(sqlite3_bind_null(stmt_, idx));
    return *this;
}
#undef ORV_CHECK_BIND

bool Statement::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw DbError(error_text(db_, rc));
}

Statement& Statement::step_row() {
    if (!step()) throw DbError("Query returned no rows");
    return *this;
}

void Statement::run() {
    while (step()) {
    }
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

bool Statement::is_null(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }

void Statement::type_error(int col) const {
    static const char* names[] = {"", "Integer", "Real", "Text", "Blob", "Null"};
    int t = sqlite3_column_type(stmt_, col);
    const char* name = sqlite3_column_name(stmt_, col);
    throw DbError(std::string("Invalid column type ") + names[t] + " at index: " + std::to_string(col) +
                  ", name: " + (name ? name : ""));
}

std::int64_t Statement::get_i64(int col) const {
    if (sqlite3_column_type(stmt_, col) != SQLITE_INTEGER) type_error(col);
    return sqlite3_column_int64(stmt_, col);
}

double Statement::get_f64(int col) const {
    int t = sqlite3_column_type(stmt_, col);
    if (t == SQLITE_FLOAT) return sqlite3_column_double(stmt_, col);
    if (t == SQLITE_INTEGER) return static_cast<double>(sqlite3_column_int64(stmt_, col));
    type_error(col);
}

std::string Statement::get_text(int col) const {
    if (sqlite3_column_type(stmt_, col) != SQLITE_TEXT) type_error(col);
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, col)));
}

std::optional<std::int64_t> Statement::get_opt_i64(int col) const {
    if (is_null(col)) return std::nullopt;
    return get_i64(col);
}

std::optional<double> Statement::get_opt_f64(int col) const {
    if (is_null(col)) return std::nullopt;
    return get_f64(col);
}

std::optional<std::string> Statement::get_opt_text(int col) const {
    if (is_null(col)) return std::nullopt;
    return get_text(col);
}

bool Statement::read(int col, std::int64_t& out) const {
    if (sqlite3_column_type(stmt_, col) != SQLITE_INTEGER) return false;
    out = sqlite3_column_int64(stmt_, col);
    return true;
}

bool Statement::read(int col, double& out) const {
    switch (sqlite3_column_type(stmt_, col)) {
        case SQLITE_FLOAT: out = sqlite3_column_double(stmt_, col); return true;
        case SQLITE_INTEGER: out = static_cast<double>(sqlite3_column_int64(stmt_, col)); return true;
        default: return false;
    }
}

bool Statement::read(int col, std::string& out) const {
    if (sqlite3_column_type(stmt_, col) != SQLITE_TEXT) return false;
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    const std::string_view value(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, col)));
    if (!text::valid_utf8(value)) return false;
    out.assign(value);
    return true;
}

// ---- Database ----

Database::~Database() {
    if (h_) sqlite3_close_v2(h_);
}

Database& Database::operator=(Database&& o) noexcept {
    if (this != &o) {
        if (h_) sqlite3_close_v2(h_);
        h_ = o.h_;
        o.h_ = nullptr;
    }
    return *this;
}

void Database::exec(std::string_view sql) {
    std::string text(sql);
    const char* tail = text.c_str();
    // Statement by statement, so a failing one reports its own text.
    while (tail && *tail) {
        sqlite3_stmt* stmt = nullptr;
        const char* next = nullptr;
        int rc = sqlite3_prepare_v2(h_, tail, -1, &stmt, &next);
        if (rc != SQLITE_OK) {
            std::string_view one(tail, next && next > tail ? static_cast<size_t>(next - tail) : std::strlen(tail));
            std::string err = error_text(h_, rc, one);
            sqlite3_finalize(stmt);
            throw DbError(err);
        }
        if (!stmt) break;  // only whitespace or comments left
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) {
            std::string err = error_text(h_, rc);
            sqlite3_finalize(stmt);
            throw DbError(err);
        }
        sqlite3_finalize(stmt);
        tail = next;
    }
}

// ---- Transaction ----

Transaction::Transaction(Database& db, Begin mode) : db_(db) {
    db_.exec(mode == Begin::Immediate ? "BEGIN IMMEDIATE" : "BEGIN DEFERRED");
}

Transaction::~Transaction() {
    if (!done_) sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
    db_.exec("COMMIT");
    done_ = true;
}

// ---- Savepoint ----

Savepoint::Savepoint(Database& db, std::string name) : db_(db), name_(std::move(name)) {
    db_.exec("SAVEPOINT \"" + name_ + "\"");
}

Savepoint::~Savepoint() {
    if (done_) return;
    const std::string undo = "ROLLBACK TO \"" + name_ + "\"; RELEASE \"" + name_ + "\"";
    sqlite3_exec(db_.handle(), undo.c_str(), nullptr, nullptr, nullptr);
}

void Savepoint::release() {
    db_.exec("RELEASE \"" + name_ + "\"");
    done_ = true;
}

// ---- one state on several connections ----

namespace {

class Snapshot {
public:
    Snapshot() = default;
    ~Snapshot() {
        if (p_) sqlite3_snapshot_free(p_);
    }
    Snapshot(Snapshot&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    Snapshot& operator=(Snapshot&&) = delete;
    sqlite3_snapshot* get() const { return p_; }
    sqlite3_snapshot** out() { return &p_; }

private:
    sqlite3_snapshot* p_ = nullptr;
};

// The engine's snapshot calls set no message on the connection.
void check(int rc) {
    if (rc != SQLITE_OK) throw DbError(sqlite3_errstr(rc));
}

// The state a connection in a read transaction reads. It fails with
// SQLITE_ERROR (and is empty) while no transaction has been written to the
// log since the log was made, when every connection to the file had closed:
// the file alone is read then.
Snapshot state_of(Database& db) {
    Snapshot s;
    const int rc = sqlite3_snapshot_get(db.handle(), "main", s.out());
    if (rc != SQLITE_ERROR) check(rc);
    return s;
}

// How a begin of the readers ended.
enum class Begun {
    Whole,
    // The state of `first` could not be opened on another reader: a
    // checkpoint came between (the readers begin again at once), or a save
    // came between the readers' begins on the file alone.
    Again,
    // Opening the state of `first` found the checkpoint lock taken.
    Busy,
};

// The busy timeout a connection was given (0: none, or a handler of its own).
int busy_timeout_of(Database& db) { return static_cast<int>(db.prepare("PRAGMA busy_timeout").step_row().get_i64(0)); }

// Opens `state` on `reader` (in a deferred transaction that has read
// nothing) without waiting. The checkpoint lock it takes for a moment is
// also held by a checkpoint that waits for the log's readers to leave (FULL,
// RESTART, TRUNCATE: a backup or maintenance tool's), and the readers' first
// connection is one of them, holding the state: waiting here would wait for
// that checkpoint to give up, or fail when this connection's timeout ran out
// first. The caller lets the state go instead.
int open_at_once(Database& reader, const Snapshot& state) {
    const int timeout = busy_timeout_of(reader);
    if (timeout > 0) sqlite3_busy_timeout(reader.handle(), 0);
    const int rc = sqlite3_snapshot_open(reader.handle(), "main", state.get());
    if (timeout > 0) sqlite3_busy_timeout(reader.handle(), timeout);
    return rc;
}

// Begins a read on each reader, on the state of the first (see the header).
// `begun` counts the readers left in a transaction.
Begun begin_once(const std::vector<Database*>& readers, std::size_t& begun) {
    Database& first = *readers.front();
    first.exec("BEGIN DEFERRED");
    begun = 1;
    // Begun by the engine for the snapshot, the read keeps its state there
    // for the others as long as it lasts: no write or checkpoint can take it
    // away.
    const Snapshot state = state_of(first);
    // A deferred BEGIN reads nothing: the first read fixes the state.
    first.prepare("SELECT COUNT(*) FROM sqlite_schema").step_row();
    for (std::size_t i = 1; i < readers.size(); ++i) {
        Database& reader = *readers[i];
        reader.exec("BEGIN DEFERRED");
        ++begun;
        reader.prepare("SELECT COUNT(*) FROM sqlite_schema").step_row();
        const Snapshot seen = state_of(reader);
        if (!state.get()) {
            // The log held no transaction when `first` began, and the file
            // it reads alone cannot change while it does: a reader that sees
            // none in the log reads that state. One that does (a save
            // committed in between) has moved on; the log now holds a
            // transaction, and keeps one while `first` is open, so the state
            // is taken again from the log.
            if (seen.get()) return Begun::Again;
            continue;
        }
        if (seen.get() && sqlite3_snapshot_cmp(seen.get(), state.get()) == 0) continue;
        // A save committed since `first` began: the reader goes back to the
        // state of `first`. Opening it takes the checkpoint lock for a moment,
        // which a checkpoint holds while it copies pages, so it is asked for
        // only here.
        reader.exec("ROLLBACK");
        reader.exec("BEGIN DEFERRED");
        const int rc = open_at_once(reader, state);
        // SQLITE_ERROR_SNAPSHOT: the state is gone from the log. Another
        // connection's checkpoint had emptied it (RESTART, TRUNCATE), so
        // `first` read the file alone under the log's old salts, and the save
        // started the log anew under new ones.
        if (rc == SQLITE_ERROR_SNAPSHOT) return Begun::Again;
        if ((rc & 0xFF) == SQLITE_BUSY) return Begun::Busy;
        check(rc);
    }
    return Begun::Whole;
}

// The engine's own pauses between busy tries, in milliseconds.
constexpr int kBusyPauses[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
// Begins again after a checkpoint or a save came between, at most this often
// in a row: each needs another of both within the moment the readers begin.
constexpr int kAttempts = 100;

}  // namespace

void begin_reads_of_one_state(const std::vector<Database*>& readers) {
    if (readers.empty()) return;
    std::size_t begun = 0;
    auto end_begun = [&] {
        for (std::size_t i = 0; i < begun; ++i)
            sqlite3_exec(readers[i]->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        begun = 0;
    };
    int busy_tries = 0;
    int paused_ms = 0;
    std::optional<int> timeout;
    try {
        for (int attempt = 1;; ++attempt) {
            const Begun result = begin_once(readers, begun);
            if (result == Begun::Whole) return;
            end_begun();
            if (result == Begun::Again) {
                if (attempt < kAttempts) continue;
                throw DbError(sqlite3_errstr(SQLITE_ERROR_SNAPSHOT));
            }
            // The checkpoint lock was taken. The state is let go (the
            // checkpoint may be waiting for `first` to leave the log) and the
            // readers begin again: at once the first time, as a state needs
            // opening only where a save comes between their begins; then
            // after the engine's own busy pauses, for no longer in all than
            // the busy timeout of `first`.
            if (!timeout) timeout = busy_timeout_of(*readers.front());
            const int tries = busy_tries++;
            if (tries == 0) continue;
            const int pause = kBusyPauses[std::min<std::size_t>(tries - 1, std::size(kBusyPauses) - 1)];
            if (paused_ms + pause > *timeout || attempt >= kAttempts) throw DbError(sqlite3_errstr(SQLITE_BUSY));
            std::this_thread::sleep_for(std::chrono::milliseconds(pause));
            paused_ms += pause;
        }
    } catch (...) {
        end_begun();
        throw;
    }
}

// ---- open_database ----

std::filesystem::path database_path() { return data_dir() / "orvanta.db"; }

Database open_database_at(const std::filesystem::path& file) {
    const std::string path = file.string();
    sqlite3* h = nullptr;
    int rc = sqlite3_open_v2(
        path.c_str(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    const std::string prefix = "Failed to open SQLite database: ";
    if (rc != SQLITE_OK) {
        std::string text;
        if (!h) text = path;
        else if ((rc & 0xFF) == SQLITE_CANTOPEN) text = std::string(sqlite3_errmsg(h)) + ": " + path;
        else text = error_text(h, rc);
        if (h) sqlite3_close_v2(h);
        throw CommandError(prefix + text);
    }
    Database db(h);
    sqlite3_extended_result_codes(h, 1);
    sqlite3_busy_timeout(h, 5000);
    // The engine leaves enforcement off by default.
    with_prefix(prefix, [&] { db.exec("PRAGMA foreign_keys = ON"); });
    // Every command opens a connection of its own, so the engine's page cache
    // starts empty each time and a report over a distributor's file would read
    // every page through a system call. Mapped, the pages come straight from
    // the operating system's cache (the reports at scale ran about twice as
    // fast). Writes still go through the journal as before.
    with_prefix(prefix, [&] { db.exec("PRAGMA mmap_size = 1073741824"); });
    return db;
}

Database open_database() {
    ensure_data_dir();
    const auto path = database_path();
    // A new file is made private before the engine creates it with its own
    // default mode; its journals then take the same mode.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
    return open_database_at(path);
}

}  // namespace orvanta::db
