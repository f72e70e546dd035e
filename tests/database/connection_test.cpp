#include <gtest/gtest.h>

#include <cstdio>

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

// Reads begun together keep the state they began on while a write commits
// beside them (which does not wait for them); while another write holds the
// lock they fail whole with the engine's text.
TEST(Connection, ReadsBegunTogetherKeepOneStateAndFailWholeWhileAWriteHoldsTheLock) {
    testing::TempDataDir dir;
    ASSERT_EQ(init_database(), std::nullopt);
    Database gate = open_database();
    Database a = open_database();
    Database b = open_database();
    Database writer = open_database();
    sqlite3_busy_timeout(writer.handle(), 0);  // the lock was let go: no wait
    auto count = [](Database& db) { return db.prepare("SELECT COUNT(*) FROM bookers").step_row().get_i64(0); };
    auto in_transaction = [](Database& db) { return sqlite3_get_autocommit(db.handle()) == 0; };

    begin_reads_of_one_state(gate, {&a, &b});
    writer.exec("INSERT INTO bookers (name) VALUES ('later')");
    EXPECT_EQ(count(a), 0);
    EXPECT_EQ(count(b), 0);
    EXPECT_EQ(count(writer), 1);
    a.exec("ROLLBACK");
    b.exec("ROLLBACK");
    EXPECT_EQ(count(a), 1);

    // A reader that cannot begin leaves none begun.
    b.exec("BEGIN");
    EXPECT_EQ(db_error([&] {
                  begin_reads_of_one_state(gate, {&a, &b});
              }),
              "cannot start a transaction within a transaction");
    EXPECT_FALSE(in_transaction(a));
    b.exec("ROLLBACK");

    Transaction write(writer, Begin::Immediate);
    sqlite3_busy_timeout(gate.handle(), 0);
    EXPECT_EQ(db_error([&] { begin_reads_of_one_state(gate, {&a, &b}); }), "database is locked");
    EXPECT_FALSE(in_transaction(a));
    EXPECT_FALSE(in_transaction(b));
    EXPECT_FALSE(in_transaction(gate));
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
