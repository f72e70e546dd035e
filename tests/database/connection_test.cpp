#include <gtest/gtest.h>

#include <cstdio>

#include "bridge/db_failures.hpp"
#include "bridge/failure.hpp"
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
    db.exec("INSERT INTO items (name, sku, unit, base_price) VALUES ('A', 'SKU-1', 'box', 1.0);"
            "INSERT INTO batches (item_id, batch_number, expiry_date, quantity, purchase_price) "
            "VALUES (1, 'B1', '2027-01-01', 5, 1.0)");

    EXPECT_EQ(db_error([&] { db.prepare("SELECT nope FROM users"); }),
              "no such column: nope in SELECT nope FROM users at offset 7");
    EXPECT_EQ(db_error([&] { db.prepare("SELEC 1"); }), "near \"SELEC\": syntax error in SELEC 1 at offset 0");
    EXPECT_EQ(db_error([&] { db.exec("INSERT INTO items (name, sku, unit, base_price) VALUES ('B', 'SKU-1', 'box', 1)"); }),
              "UNIQUE constraint failed: items.sku");
    EXPECT_EQ(db_error([&] { db.prepare("DELETE FROM stores WHERE id = 1").run(); }),
              "FOREIGN KEY constraint failed");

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

TEST(Connection, StepPrefixesAreWrittenExactly) {
    testing::TempDataDir dir;
    ASSERT_EQ(init_database(), std::nullopt);
    Database db = open_database();
    try {
        db.prepare("SELECT quantity FROM batches WHERE id = ?1").bind(1, 42).step_row();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(db_failures::batch_not_found_error(e), "Batch not found: Query returned no rows");
        EXPECT_EQ(db_failures::db_error_text(e), "Query returned no rows");
    }
    const DbError fk("FOREIGN KEY constraint failed");
    struct Case {
        std::string (*conv)(const DbError&);
        const char* text;
    } cases[] = {
        {db_failures::dummy_item_line_error, "Failed to record dummy invoice item line: FOREIGN KEY constraint failed"},
        {db_failures::aml_vault_save_error, "Failed saving AML vault record: FOREIGN KEY constraint failed"},
        {db_failures::transaction_error, "Transaction failure: FOREIGN KEY constraint failed"},
        {db_failures::purchase_batch_error, "Failed to add purchase batch: FOREIGN KEY constraint failed"},
        {db_failures::purchase_item_line_error, "Failed to record purchase item line: FOREIGN KEY constraint failed"},
        {db_failures::restock_batch_error, "Failed to restock returned batch: FOREIGN KEY constraint failed"},
        {db_failures::return_item_line_error, "Failed to record return item line: FOREIGN KEY constraint failed"},
        {db_failures::batch_not_found_error, "Batch not found: FOREIGN KEY constraint failed"},
        {db_failures::return_batch_deduct_error,
         "Failed to deduct purchase return batch: FOREIGN KEY constraint failed"},
        {db_failures::purchase_return_item_line_error,
         "Failed to record purchase return item line: FOREIGN KEY constraint failed"},
        {db_failures::product_sku_error, "Failed to create product SKU: FOREIGN KEY constraint failed"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.conv(fk), c.text);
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
