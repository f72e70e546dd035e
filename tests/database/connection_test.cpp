#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "database/connection.hpp"
#include "database/paths.hpp"
#include "database/schema.hpp"
#include "support/scoped_env.hpp"
#include "support/temp_data_dir.hpp"

namespace orvanta::db {
namespace {

std::string db_error(const std::function<void()>& f) {
    try {
        f();
    } catch (const DbError& e) {
        return e.what();
    }
    return "<no failure>";
}

// Releases 3.7.0 to 3.51.2 can corrupt a file, or lose committed writes, when
// several connections write and checkpoint it at once (the WAL-reset race);
// the program keeps several connections on one file, and other processes add
// more. The engine linked must be a later one, and the one whose header the
// program was compiled against, so that no build falls back to another copy.
TEST(Connection, TheEngineIsAReleaseWithoutTheWalResetRace) {
    EXPECT_GE(sqlite3_libversion_number(), 3051003) << sqlite3_libversion();
    EXPECT_EQ(sqlite3_libversion_number(), SQLITE_VERSION_NUMBER);
    EXPECT_STREQ(sqlite3_sourceid(), SQLITE_SOURCE_ID);
    testing::TempDataDir dir;
    Database db = open_database();
    EXPECT_EQ(db.prepare("SELECT sqlite_version()").step_row().get_text(0), SQLITE_VERSION);
}

TEST(Connection, CreatesTheFolderWithItsParentsAndEnforcesForeignKeys) {
    testing::TempDataDir dir;
    const auto nested = dir.root() / "a" / "b";
    ::setenv("LOCALAPPDATA", nested.c_str(), 1);
    {
        Database db = open_database();
        auto st = db.prepare("PRAGMA foreign_keys");
        EXPECT_EQ(st.step_row().get_i64(0), 1);
    }
    EXPECT_TRUE(std::filesystem::exists(nested / "Orvanta" / "orvanta.db"));
}

TEST(Connection, WithoutLocalAppDataTheFileLivesInTheXdgDataFolder) {
    testing::TempDataDir dir;
    testing::ScopedEnv xdg("XDG_DATA_HOME", (dir.root() / "xdg").string());
    testing::ScopedEnv local("LOCALAPPDATA", std::nullopt);
    { Database db = open_database(); }
    EXPECT_TRUE(std::filesystem::exists(dir.root() / "xdg" / "Orvanta" / "orvanta.db"));
}

TEST(Connection, FolderThatCannotBeMadeGivesTheOpenText) {
    testing::TempDataDir dir;
    const auto file = dir.root() / "plain-file";
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    ::setenv("LOCALAPPDATA", file.c_str(), 1);
    try {
        open_database();
        FAIL() << "opened";
    } catch (const CommandError& e) {
        EXPECT_EQ(std::string(e.what()), "Failed to open SQLite database: unable to open database file: " +
                                             (file / "Orvanta" / "orvanta.db").string());
    }
    // init_database reports the same text.
    EXPECT_EQ(init_database(), "Failed to open SQLite database: unable to open database file: " +
                                   (file / "Orvanta" / "orvanta.db").string());
}

TEST(Connection, DisplayTextsOfDatabaseErrors) {
    testing::TempDataDir dir;
    ASSERT_EQ(init_database(), std::nullopt);
    Database db = open_database();
    db.exec(
        "INSERT INTO items (name, sku, unit, base_price) VALUES ('A', 'SKU-1', 'box', 1.0);"
        "INSERT INTO batches (item_id, batch_number, expiry_date, quantity, purchase_price) "
        "VALUES (1, 'B1', '2027-01-01', 5, 1.0)");

    EXPECT_EQ(db_error([&] { db.prepare("SELECT nope FROM users"); }),
              "no such column: nope in SELECT nope FROM users at offset 7");
    EXPECT_EQ(db_error([&] { db.prepare("SELEC 1"); }), "near \"SELEC\": syntax error in SELEC 1 at offset 0");
    EXPECT_EQ(
        db_error([&] { db.exec("INSERT INTO items (name, sku, unit, base_price) VALUES ('B', 'SKU-1', 'box', 1)"); }),
        "UNIQUE constraint failed: items.sku");
    EXPECT_EQ(db_error([&] { db.prepare("DELETE FROM stores WHERE id = 1").run(); }), "FOREIGN KEY constraint failed");

    struct Read {
        const char* sql;
        std::function<void(Statement&)> get;
        const char* text;
    } reads[] = {
        {"SELECT NULL AS x", [](Statement& s) { s.get_i64(0); }, "Invalid column type Null at index: 0, name: x"},
        {"SELECT NULL AS x", [](Statement& s) { s.get_text(0); }, "Invalid column type Null at index: 0, name: x"},
        {"SELECT 1 AS a, 't' AS b", [](Statement& s) { s.get_i64(1); },
         "Invalid column type Text at index: 1, name: b"},
        {"SELECT 1.5 AS r", [](Statement& s) { s.get_i64(0); }, "Invalid column type Real at index: 0, name: r"},
        {"SELECT 7 AS n", [](Statement& s) { s.get_text(0); }, "Invalid column type Integer at index: 0, name: n"},
        {"SELECT x'00' AS b", [](Statement& s) { s.get_f64(0); }, "Invalid column type Blob at index: 0, name: b"},
        {"SELECT 'x' AS t", [](Statement& s) { s.get_opt_f64(0); }, "Invalid column type Text at index: 0, name: t"},
    };
    for (auto& r : reads) {
        auto st = db.prepare(r.sql);
        st.step_row();
        EXPECT_EQ(db_error([&] { r.get(st); }), r.text) << r.sql;
    }
    auto ints = db.prepare("SELECT 3 AS n, NULL AS m");
    ints.step_row();
    EXPECT_EQ(ints.get_f64(0), 3.0);  // an integer reads as a number
    EXPECT_EQ(ints.get_opt_i64(1), std::nullopt);

    EXPECT_EQ(db_error([&] { db.prepare("SELECT id FROM batches WHERE id = 99").step_row(); }),
              "Query returned no rows");

    // Engine failure without a message of its own.
    EXPECT_EQ(error_text(db.handle(), SQLITE_MISUSE), "Error code 21: bad parameter or other API misuse");
}

TEST(Connection, WithPrefixTurnsAFailedStepIntoTheCommandsText) {
    testing::TempDataDir dir;
    ASSERT_EQ(init_database(), std::nullopt);
    Database db = open_database();
    try {
        with_prefix("Batch not found: ",
                    [&] { db.prepare("SELECT quantity FROM batches WHERE id = ?1").bind(1, 42).step_row(); });
        FAIL();
    } catch (const CommandError& e) {
        EXPECT_STREQ(e.what(), "Batch not found: Query returned no rows");
    }
    // A step that succeeds hands its value through.
    EXPECT_EQ(with_prefix("x: ", [&] { return db.prepare("SELECT 7").step_row().get_i64(0); }), 7);
}

TEST(Connection, RowLoopSkipsUnreadableRowsAndFailsOnAFailedStep) {
    testing::TempDataDir dir;
    ASSERT_EQ(init_database(), std::nullopt);
    Database db = open_database();
    db.exec(
        "CREATE TABLE t (n, s); INSERT INTO t VALUES (1, 'a'), ('x', 'b'), (3, NULL), (4, CAST(X'FF' AS TEXT)), "
        "(5, 'e'), (6.5, 'f')");
    struct Row {
        std::int64_t n = 0;
        std::optional<std::string> s;
    };
    auto read = [](const Statement& st, Row& r) { return st.read(0, r.n) && st.read(1, r.s); };
    auto st = db.prepare("SELECT n, s FROM t ORDER BY rowid");
    std::vector<std::int64_t> ns;
    for (const Row& r : collect_rows<Row>(st, read)) ns.push_back(r.n);
    // text, a real number and invalid UTF-8 are left out; NULL is an empty optional.
    EXPECT_EQ(ns, (std::vector<std::int64_t>{1, 3, 5}));

    // A failure while stepping fails the list instead of cutting it short.
    db.exec("CREATE TABLE big (n INTEGER); INSERT INTO big VALUES (1), (2), (0)");
    // abs() of the lowest integer overflows, on the third row only.
    auto failing = db.prepare("SELECT abs(-9223372036854775807 - (n = 0)) FROM big");
    EXPECT_THROW(collect_rows<Row>(failing, [](const Statement& s, Row& r) { return s.read(0, r.n); }), DbError);
}

TEST(Connection, ImmediateTransactionTakesTheWriteLockAtBegin) {
    testing::TempDataDir dir;
    ASSERT_EQ(init_database(), std::nullopt);
    Database a = open_database();
    Database b = open_database();
    sqlite3_busy_timeout(b.handle(), 0);
    {
        Transaction tx(a, Begin::Immediate);
        // Nothing written yet, but a second writer already waits.
        EXPECT_THROW(Transaction(b, Begin::Immediate), DbError);
    }
    Transaction deferred(a);
    Transaction other(b, Begin::Immediate);  // a deferred BEGIN takes no lock
    other.commit();
}

// Holds the write lock as a terminal in the middle of a save does (a row
// written, not committed), and commits that save at the moment `reader`
// begins its transaction, taking the lock again at once with a new save.
class TerminalSaving {
public:
    explicit TerminalSaving(Database& terminal) : terminal_(terminal) { begin(); }
    ~TerminalSaving() {
        if (reader_) sqlite3_trace_v2(reader_, 0, nullptr, nullptr);
        sqlite3_exec(terminal_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    TerminalSaving(const TerminalSaving&) = delete;
    TerminalSaving& operator=(const TerminalSaving&) = delete;

    // At most `times` begins of `reader`, each one's save committed.
    void commit_as_it_begins(Database& reader, int times = 1) {
        times_ = times;
        reader_ = reader.handle();
        sqlite3_trace_v2(reader_, SQLITE_TRACE_STMT, &TerminalSaving::on_statement, this);
    }
    int commits() const { return commits_; }
    // What failed inside the engine's callback, where nothing may throw.
    const std::string& failure() const { return failure_; }

private:
    void begin() {
        terminal_.exec("BEGIN IMMEDIATE");
        terminal_.exec("INSERT INTO bookers (name) VALUES ('uncommitted')");
    }
    static int on_statement(unsigned, void* self_ptr, void*, void* sql) {
        auto& self = *static_cast<TerminalSaving*>(self_ptr);
        if (std::string_view(static_cast<const char*>(sql)) != "BEGIN DEFERRED" || self.commits_ >= self.times_)
            return 0;
        try {
            self.terminal_.exec("UPDATE bookers SET name = 'saved' WHERE name = 'uncommitted'");
            self.terminal_.exec("COMMIT");
            ++self.commits_;
            self.begin();
        } catch (const DbError& e) {
            self.failure_ = e.what();
        }
        return 0;
    }

    Database& terminal_;
    sqlite3* reader_ = nullptr;
    int commits_ = 0;
    int times_ = 0;
    std::string failure_;
};

std::int64_t count_of(Database& db, const char* where = "1") {
    return db.prepare(std::string("SELECT COUNT(*) FROM bookers WHERE ") + where).step_row().get_i64(0);
}
bool in_transaction(Database& db) { return sqlite3_get_autocommit(db.handle()) == 0; }

// Runs `step` once, as `reader` next begins a transaction.
class OnBegin {
public:
    OnBegin(Database& reader, std::function<void()> step) : reader_(reader.handle()), step_(std::move(step)) {
        sqlite3_trace_v2(reader_, SQLITE_TRACE_STMT, &OnBegin::on_statement, this);
    }
    ~OnBegin() { sqlite3_trace_v2(reader_, 0, nullptr, nullptr); }
    OnBegin(const OnBegin&) = delete;
    OnBegin& operator=(const OnBegin&) = delete;
    bool ran() const { return ran_; }
    // What failed inside the engine's callback, where nothing may throw.
    const std::string& failure() const { return failure_; }

private:
    static int on_statement(unsigned, void* self_ptr, void*, void* sql) {
        auto& self = *static_cast<OnBegin*>(self_ptr);
        if (std::string_view(static_cast<const char*>(sql)) != "BEGIN DEFERRED" || self.ran_) return 0;
        self.ran_ = true;
        try {
            self.step_();
        } catch (const std::exception& e) {
            self.failure_ = e.what();
        }
        return 0;
    }

    sqlite3* reader_;
    std::function<void()> step_;
    bool ran_ = false;
    std::string failure_;
};

// A checkpoint on another connection and thread (as another process's)
// that waits in its busy handler, holding the checkpoint lock, until
// released: for the write lock, which FULL and above take, or for the log's
// readers to leave.
class WaitingCheckpoint {
public:
    WaitingCheckpoint(Database& checkpointer, const std::string& mode) : db_(checkpointer) {
        count_of(db_);  // it knows the file is in WAL mode, so the checkpoint runs
        sqlite3_busy_handler(db_.handle(), &WaitingCheckpoint::on_busy, this);
        thread_ = std::thread([this, mode] {
            try {
                db_.exec("PRAGMA wal_checkpoint(" + mode + ")");
            } catch (const DbError&) {
            }
        });
        std::unique_lock lock(m_);
        cv_.wait(lock, [&] { return waiting_; });
    }
    ~WaitingCheckpoint() { release(); }
    WaitingCheckpoint(const WaitingCheckpoint&) = delete;
    WaitingCheckpoint& operator=(const WaitingCheckpoint&) = delete;
    // The checkpoint gives up waiting.
    void release() {
        {
            std::lock_guard lock(m_);
            released_ = true;
        }
        cv_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

private:
    static int on_busy(void* self_ptr, int) {
        auto& self = *static_cast<WaitingCheckpoint*>(self_ptr);
        std::unique_lock lock(self.m_);
        self.waiting_ = true;
        self.cv_.notify_all();
        self.cv_.wait(lock, [&] { return self.released_; });
        return 0;
    }

    Database& db_;
    std::thread thread_;
    std::mutex m_;
    std::condition_variable cv_;
    bool waiting_ = false, released_ = false;
};
// Whether a transaction has been written to the log since it was made.
bool log_holds_a_transaction(Database& db) {
    db.exec("BEGIN");
    sqlite3_snapshot* s = nullptr;
    const int rc = sqlite3_snapshot_get(db.handle(), "main", &s);
    sqlite3_snapshot_free(s);
    db.exec("ROLLBACK");
    return rc == SQLITE_OK;
}

// Reads begun together read one committed state while another connection
// holds the write lock (they never wait for it: with the busy timeout left
// at its 5 s, a wait would end in "database is locked"), even when a save
// commits between two of their begins. A log that holds no transaction yet
// (every connection to the file had closed) has no state to hand over: the
// readers then begin on the file, and begin again where a save came between.
// A log another process's checkpoint has emptied (TRUNCATE, as a backup tool
// runs) still hands over its state, but the save's connection starts the log
// anew under other salts, so that state can no longer be opened: the readers
// begin again.
TEST(Connection, ReadsBegunTogetherReadOneStateWhileAnotherConnectionWrites) {
    struct Case {
        const char* name;
        bool log_holds_a_transaction;
        int save_as_it_begins;  // the reader at whose begin a save commits; 0: none
        bool emptied = false;   // another connection's TRUNCATE checkpoint ran first
    };
    const Case cases[] = {
        {"log in use, no save between", true, 0},
        {"log in use, save as the second begins", true, 1},
        {"log in use, save as the last begins", true, 2},
        {"fresh log, no save between", false, 0},
        {"fresh log, save as the second begins", false, 1},
        {"fresh log, save as the last begins", false, 2},
        {"log emptied by a checkpoint, no save between", true, 0, true},
        {"log emptied by a checkpoint, save as the second begins", true, 1, true},
        {"log emptied by a checkpoint, save as the last begins", true, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempDataDir dir;
        ASSERT_EQ(init_database(), std::nullopt);  // its connection closed: the log is made anew
        Database a = open_database();
        Database b = open_database();
        Database d = open_database();
        Database terminal = open_database();
        if (c.log_holds_a_transaction) terminal.exec("INSERT INTO bookers (name) VALUES ('earlier')");
        if (c.emptied) {
            Database checkpointer = open_database();
            auto st = checkpointer.prepare("PRAGMA wal_checkpoint(TRUNCATE)");
            st.step_row();
            ASSERT_EQ(st.get_i64(0), 0);  // not busy: every frame copied and the log emptied
            ASSERT_EQ(st.get_i64(1), 0);
        }
        ASSERT_EQ(log_holds_a_transaction(a), c.log_holds_a_transaction);
        const std::int64_t before = count_of(a);
        Database* readers[] = {&a, &b, &d};
        {
            TerminalSaving saving(terminal);
            if (c.save_as_it_begins > 0) saving.commit_as_it_begins(*readers[c.save_as_it_begins]);

            const std::string begun = db_error([&] { begin_reads_of_one_state({&a, &b, &d}); });
            EXPECT_EQ(begun, "<no failure>");
            if (begun != "<no failure>") continue;
            ASSERT_EQ(saving.failure(), "");
            ASSERT_EQ(saving.commits(), c.save_as_it_begins > 0 ? 1 : 0);
            const std::int64_t seen = count_of(a);
            // The state before the save, or (where the readers began again)
            // the one after it; never one of each.
            EXPECT_TRUE(seen == before || (seen == before + 1 && (!c.log_holds_a_transaction || c.emptied))) << seen;
            for (Database* r : readers) {
                EXPECT_TRUE(in_transaction(*r));
                EXPECT_EQ(count_of(*r), seen);
                EXPECT_EQ(count_of(*r, "name = 'uncommitted'"), 0);
            }
            // A save committed now shows in none of them.
            terminal.exec("COMMIT");
            for (Database* r : readers) EXPECT_EQ(count_of(*r), seen);
        }
        for (Database* r : readers) r->exec("ROLLBACK");
        EXPECT_EQ(count_of(a), before + 1 + (c.save_as_it_begins > 0 ? 1 : 0));
    }
}

// A checkpoint that waits holds the checkpoint lock meanwhile, which opening
// the first reader's state takes for a moment: one waiting for the write lock
// (FULL and above take it), or one waiting for the log's readers to leave
// (TRUNCATE, as a backup tool runs it), among them the first reader, which
// holds the state. A reader that must open that state (a save came between)
// does not wait: the readers let the state go and begin again. The
// checkpoint here waits until they have begun, so a wait would end, after
// the busy timeout left at its 5 s, in "database is locked".
TEST(Connection, ReadsBegunTogetherBeginAgainBesideAWaitingCheckpoint) {
    struct Case {
        const char* name;
        const char* mode;
        bool terminal_holds_the_write_lock;  // before the save and after it
    };
    const Case cases[] = {
        {"checkpoint waiting for the write lock", "FULL", true},
        {"checkpoint waiting for the first reader to leave the log", "TRUNCATE", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempDataDir dir;
        ASSERT_EQ(init_database(), std::nullopt);
        Database a = open_database();
        Database b = open_database();
        Database terminal = open_database();
        Database checkpointer = open_database();
        terminal.exec("INSERT INTO bookers (name) VALUES ('earlier')");
        const std::int64_t before = count_of(a);
        if (c.terminal_holds_the_write_lock) {
            terminal.exec("BEGIN IMMEDIATE");
            terminal.exec("INSERT INTO bookers (name) VALUES ('saved')");
        }
        std::optional<WaitingCheckpoint> checkpoint;
        std::string begun;
        {
            // Once `a` holds its state: a save, then the checkpoint.
            OnBegin between(b, [&] {
                if (c.terminal_holds_the_write_lock) {
                    terminal.exec("COMMIT");
                    terminal.exec("BEGIN IMMEDIATE");
                } else {
                    terminal.exec("INSERT INTO bookers (name) VALUES ('saved')");
                }
                checkpoint.emplace(checkpointer, c.mode);
            });
            begun = db_error([&] { begin_reads_of_one_state({&a, &b}); });
            EXPECT_TRUE(between.ran());
            EXPECT_EQ(between.failure(), "");
        }
        ASSERT_TRUE(checkpoint.has_value());
        EXPECT_EQ(begun, "<no failure>");
        if (begun != "<no failure>") continue;
        // Begun again after the save, both read the state with it.
        for (Database* r : {&a, &b}) {
            ASSERT_TRUE(in_transaction(*r));
            EXPECT_EQ(count_of(*r), before + 1);
        }
        checkpoint->release();
        for (Database* r : {&terminal, &a, &b}) sqlite3_exec(r->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

// A reader that cannot begin fails the whole with the engine's text and
// leaves none begun: one already in a transaction, or one that must go back
// to the first's state while a checkpoint holds the checkpoint lock past the
// readers' busy timeout (a save coming between their begins every time).
TEST(Connection, ReadsBegunTogetherFailWholeWithTheEnginesText) {
    testing::TempDataDir dir;
    ASSERT_EQ(init_database(), std::nullopt);
    Database a = open_database();
    Database b = open_database();
    Database terminal = open_database();
    terminal.exec("INSERT INTO bookers (name) VALUES ('earlier')");

    b.exec("BEGIN");
    EXPECT_EQ(db_error([&] { begin_reads_of_one_state({&a, &b}); }), "cannot start a transaction within a transaction");
    EXPECT_FALSE(in_transaction(a));
    b.exec("ROLLBACK");

    Database checkpointer = open_database();
    {
        TerminalSaving saving(terminal);
        WaitingCheckpoint checkpoint(checkpointer, "FULL");  // for the write lock `saving` holds
        saving.commit_as_it_begins(b, std::numeric_limits<int>::max());
        sqlite3_busy_timeout(a.handle(), 0);
        sqlite3_busy_timeout(b.handle(), 0);
        EXPECT_EQ(db_error([&] { begin_reads_of_one_state({&a, &b}); }), "database is locked");
        EXPECT_GE(saving.commits(), 1);
        EXPECT_EQ(saving.failure(), "");
        EXPECT_FALSE(in_transaction(a));
        EXPECT_FALSE(in_transaction(b));
    }
    // Once the checkpoint has gone, they begin.
    begin_reads_of_one_state({&a, &b});
    EXPECT_EQ(count_of(a), count_of(b));
}

TEST(Connection, SavepointUndoesOnlyItsOwnStepUnlessReleased) {
    testing::TempDataDir dir;
    ASSERT_EQ(init_database(), std::nullopt);
    Database db = open_database();
    auto count = [&db] { return db.prepare("SELECT COUNT(*) FROM bookers").step_row().get_i64(0); };
    {
        Transaction tx(db, Begin::Immediate);
        db.exec("INSERT INTO bookers (name) VALUES ('kept')");
        {
            Savepoint sp(db, "audit");
            db.exec("INSERT INTO bookers (name) VALUES ('undone')");
        }
        {
            Savepoint sp(db, "audit");
            db.exec("INSERT INTO bookers (name) VALUES ('released')");
            sp.release();
        }
        tx.commit();
    }
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(db.prepare("SELECT COUNT(*) FROM bookers WHERE name = 'undone'").step_row().get_i64(0), 0);
}

TEST(Connection, TransactionRollsBackUnlessCommittedAndConnectionsShareTheFile) {
    testing::TempDataDir dir;
    ASSERT_EQ(init_database(), std::nullopt);
    Database a = open_database();
    Database b = open_database();
    auto count = [&b] { return b.prepare("SELECT COUNT(*) FROM bookers").step_row().get_i64(0); };
    {
        Transaction tx(a);
        a.exec("INSERT INTO bookers (name) VALUES ('x')");
    }
    EXPECT_EQ(count(), 0);
    {
        Transaction tx(a);
        a.exec("INSERT INTO bookers (name) VALUES ('y')");
        tx.commit();
    }
    EXPECT_EQ(count(), 1);
}

}  // namespace
}  // namespace orvanta::db
