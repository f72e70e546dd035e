/*
 * Runs init_database on throwaway data folders and checks through separate connections what the
 * start leaves in the file. The tests begin from a new file, a damaged or older one, or a whole
 * one altered by hand. An empty optional from init_database means success; otherwise it holds the
 * error text, which is compared word for word. The column checks share expected_tables as their
 * reference, while snapshot turns a whole database into one string so that two states can be
 * compared. A connection that prepares a file sits in an inner block, so it is gone before the
 * start runs, except where the test needs an open writer.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "database/connection.hpp"
#include "database/schema.hpp"
#include "security/password.hpp"
#include "support/scoped_env.hpp"
#include "support/temp_data_dir.hpp"

namespace orvanta::db {
namespace {

using Columns = std::vector<std::string>;

// Every table with its columns in order, as a current file must hold them.
const std::map<std::string, Columns>& expected_tables() {
    // clang-format off
    static const std::map<std::string, Columns> t = {
        {"system_config", {"key", "value"}},
        {"code_sequences", {"family", "last_number"}},
        {"users", {"id", "username", "password_hash", "role", "can_add_products", "can_add_batches", "created_at"}},
        {"customers",
         {"id", "code", "name", "phone", "address", "is_suspicious", "suspicious_reason", "credit_limit",
          "drug_license", "ntn_strn", "town", "route", "created_at", "cnic", "ntc_no", "is_filer",
          "license_expiry"}},
        {"suppliers", {"id", "name", "contact", "is_suspicious", "suspicious_reason", "created_at"}},
        {"salesmen", {"id", "name", "phone", "commission_rate", "is_suspicious", "suspicious_reason"}},
        {"bookers", {"id", "name", "phone"}},
        {"stores",
         {"id", "name", "location", "store_type", "created_at", "drug_license", "license_expiry", "is_active"}},
        {"items",
         {"id", "name", "sku", "unit", "supplier_id", "base_price", "generic_name", "strength", "trade_price",
          "retail_price"}},
        {"batches", {"id", "item_id", "store_id", "batch_number", "expiry_date", "quantity", "purchase_price"}},
        {"invoices",
         {"id", "invoice_number", "customer_name", "salesman_id", "booker_id", "store_id", "total_amount",
          "tax_amount", "discount_amount", "net_amount", "created_by", "created_at", "is_posted", "is_printed",
          "is_suspicious", "suspicious_reason", "payment_method", "paid_amount", "due_balance", "is_dummy",
          "is_voided", "is_flagged_aml", "aml_risk_score", "aml_flags", "integrity_hash", "created_hour",
          "created_day", "created_week", "created_month", "created_quarter", "created_year", "further_tax_amount",
          "advance_tax_amount", "further_tax_rate", "advance_tax_rate", "customer_cnic", "customer_ntn",
          "customer_ntc", "customer_dsl", "is_filer"}},
        {"invoice_items",
         {"id", "invoice_id", "item_id", "batch_id", "quantity", "bonus_quantity", "unit_price", "disc1_rate",
          "disc2_rate", "total_price"}},
        {"purchases", {"id", "purchase_number", "supplier_id", "store_id", "total_amount", "status", "created_at"}},
        {"purchase_items",
         {"id", "purchase_id", "item_id", "batch_number", "expiry_date", "quantity", "purchase_price",
          "total_price", "batch_id"}},
        {"sales_returns",
         {"id", "return_number", "invoice_id", "customer_name", "salesman_id", "store_id", "total_amount", "reason",
          "created_at"}},
        {"sales_return_items", {"id", "return_id", "item_id", "batch_id", "quantity", "unit_price", "total_price"}},
        {"purchase_returns",
         {"id", "return_number", "supplier_id", "store_id", "total_amount", "reason", "created_at"}},
        {"purchase_return_items",
         {"id", "return_id", "item_id", "batch_id", "quantity", "unit_price", "total_price"}},
        {"vouchers",
         {"id", "voucher_number", "voucher_type", "party_name", "amount", "description", "status", "created_at",
          "is_dummy", "is_flagged_aml", "aml_risk_score", "aml_flags", "integrity_hash", "created_hour",
          "created_day", "created_week", "created_month", "created_quarter", "created_year"}},
        {"audit_logs",
         {"id", "entity_type", "entity_id", "action", "old_values", "new_values", "modified_by", "modified_at",
          "notes"}},
        {"aml_audit_vault",
         {"id", "reference_no", "entity_type", "party_name", "amount", "risk_level", "risk_score",
          "violation_codes", "reason_narrative", "operator_username", "timestamp", "hour", "day", "week", "month",
          "quarter", "year", "is_reported_ctr", "is_reported_str", "integrity_hash"}},
    };
    // clang-format on
    return t;
}

Columns columns_of(Database& db, const std::string& table) {
    Columns out;
    // cid is the column's position in the table, so sorting by it keeps the declared order that
    // expected_tables is written in.
    auto st = db.prepare("SELECT name FROM pragma_table_info(?1) ORDER BY cid");
    st.bind(1, table);
    while (st.step()) out.push_back(st.get_text(0));
    return out;
}

// Returns SQLite's own sqlite_sequence table too, since sqlite_master lists it like an ordinary
// table. Callers must allow for it.
std::vector<std::string> user_tables(Database& db) {
    std::vector<std::string> out;
    auto st = db.prepare("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    while (st.step()) out.push_back(st.get_text(0));
    return out;
}

// Everything a start could change: the schema text and every row of every table.
std::string snapshot(Database& db) {
    std::string out;
    // Automatic indexes have a NULL sql, which COALESCE turns into empty text. Sorting by name
    // keeps the result independent of the order in which objects were created.
    auto st = db.prepare("SELECT type, name, COALESCE(sql, '') FROM sqlite_master ORDER BY name");
    std::vector<std::string> tables;
    while (st.step()) {
        out += st.get_text(0) + "|" + st.get_text(1) + "|" + st.get_text(2) + "\n";
        // Names are collected first and the rows are read in a second pass, after the schema
        // listing has been stepped to its end.
        if (st.get_text(0) == "table") tables.push_back(st.get_text(1));
    }
    for (const auto& t : tables) {
        // A table name cannot be a bound parameter, so it is joined into the text in double
        // quotes. ORDER BY rowid fixes the row order, without which equal contents could give
        // different strings; it also means that each table must have a rowid.
        auto rows = db.prepare("SELECT * FROM \"" + t + "\" ORDER BY rowid");
        while (rows.step()) {
            out += t + ":";
            for (int c = 0; c < sqlite3_column_count(rows.handle()); ++c) {
                // SQLite converts numbers to text here, so the integer 1 and the text '1' look the
                // same in a snapshot. A null pointer stands for an SQL NULL and is written as the
                // word NULL, which keeps it distinct from empty text.
                const unsigned char* v = sqlite3_column_text(rows.handle(), c);
                out += v ? reinterpret_cast<const char*>(v) : "NULL";
                out += '|';
            }
            out += '\n';
        }
    }
    return out;
}

// Reads the first column of the first row and ignores further rows. It uses EXPECT and not ASSERT
// because ASSERT needs a function that returns void, so a query without rows is reported as a
// failure but execution goes on to the read.
std::string text_of(Database& db, const std::string& sql) {
    auto st = db.prepare(sql);
    EXPECT_TRUE(st.step()) << sql;
    return st.get_text(0);
}

// Also serves for yes-or-no checks, because an SQL comparison such as COUNT(*) = 3 yields the
// integer 1 or 0.
std::int64_t int_of(Database& db, const std::string& sql) {
    auto st = db.prepare(sql);
    EXPECT_TRUE(st.step()) << sql;
    return st.get_i64(0);
}

// Compares complete lists and not just expected members, so an extra table, column, index or seed
// row fails the test as surely as a missing one. A deliberate schema change therefore has to be
// entered here and in expected_tables.
TEST(Schema, NewFileHoldsEveryTableWithItsColumnsInOrderAndTheSeedRows) {
    testing::TempDataDir dir;
    ASSERT_EQ(init_database(), std::nullopt);
    Database db = open_database();

    std::vector<std::string> want;
    for (const auto& [name, cols] : expected_tables()) want.push_back(name);
    // SQLite creates this table itself once a table uses AUTOINCREMENT, so it is expected although
    // expected_tables leaves it out. It is appended at the end, and the sort below restores the
    // byte order that ORDER BY name gives.
    want.push_back("sqlite_sequence");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(user_tables(db), want);
    for (const auto& [name, cols] : expected_tables()) EXPECT_EQ(columns_of(db, name), cols) << name;

    EXPECT_EQ(text_of(db, "PRAGMA journal_mode"), "wal");
    // Only the secondary indexes; no views or triggers.
    EXPECT_EQ(text_of(db,
                      "SELECT group_concat(name) FROM sqlite_master WHERE type IN ('index', 'view', 'trigger') "
                      "AND name NOT LIKE 'sqlite_autoindex_%'"),
              "idx_batches_item_expiry,idx_batches_item_quantity,idx_invoice_items_invoice,idx_invoices_customer,idx_"
              "audit_logs_entity,"
              "idx_purchase_items_purchase,idx_invoice_items_batch,"
              "idx_sales_return_items_return,idx_sales_return_items_batch,idx_purchase_return_items_batch,"
              "idx_sales_returns_invoice,idx_invoices_created_at,idx_vouchers_created_at,"
              "idx_invoices_customer_nocase,idx_vouchers_party_nocase,idx_vouchers_status_type,"
              "idx_invoice_items_item_sales,idx_invoices_dummy,idx_invoices_party_totals,"
              "idx_batches_held_item,idx_batches_held_expiry,idx_batches_held_expiry_day,idx_batches_store,idx_batches_"
              "expiry,"
              "idx_invoices_real_days,idx_invoices_real_salesman,idx_invoices_attention,idx_invoices_cash_taken,"
              "idx_purchases_supplier_total,idx_aml_audit_vault_hour,idx_items_name");

    EXPECT_EQ(int_of(db, "SELECT COUNT(*) FROM users"), 1);
    EXPECT_EQ(text_of(db, "SELECT username || '/' || role || '/' || id FROM users"), "admin/admin/1");
    // The default password applies only while ORVANTA_INITIAL_ADMIN_PASSWORD is not set, so this
    // test depends on the variable being absent from the environment of the run.
    auto check = security::verify_password("tuskel47", text_of(db, "SELECT password_hash FROM users"));
    EXPECT_TRUE(check.ok);
    // A freshly seeded hash must already be in the form that verify_password accepts without
    // asking for an upgrade.
    EXPECT_FALSE(check.needs_upgrade);

    auto st = db.prepare(
        "SELECT id, name, location, store_type, drug_license, license_expiry, is_active FROM stores ORDER BY id");
    // Each row becomes one string joined with bars, so a mismatch prints whole rows. The ids are
    // part of it, which fixes the seeding order as well as the contents.
    std::vector<std::string> stores;
    while (st.step())
        stores.push_back(std::to_string(st.get_i64(0)) + "|" + st.get_text(1) + "|" + st.get_text(2) + "|" +
                         st.get_text(3) + "|" + st.get_text(4) + "|" + st.get_text(5) + "|" +
                         std::to_string(st.get_i64(6)));
    EXPECT_EQ(stores, (std::vector<std::string>{
                          "1|Main Sales Warehouse|Central Facility|sales|DSL-WH-2026-BRK|2027-12-31|1",
                          "2|Quarantine & Returns Store|Section B|returns|DSL-WH-2026-BRK|2027-12-31|1",
                          "3|Regional Distribution Depot|Regional Bay 3|sales|DSL-WH-2026-BRK|2027-12-31|1",
                      }));
}

TEST(Schema, SecondStartChangesNothing) {
    testing::TempDataDir dir;
    ASSERT_EQ(init_database(), std::nullopt);
    std::string before;
    {
        Database db = open_database();
        // The snapshot includes password_hash and the sqlite_sequence counters. A second start
        // that stored a new hash, or that inserted rows and removed them again, would show up even
        // if the row counts stayed equal.
        before = snapshot(db);
    }
    ASSERT_EQ(init_database(), std::nullopt);
    Database db = open_database();
    EXPECT_EQ(snapshot(db), before);
}

// A start on a whole file only reads it: beside another process's long write
// (here a connection holding the write lock until the start has answered) it
// answers at once and changes nothing. A start that took the write lock would
// wait behind it and end in "database is locked".
TEST(Schema, StartOnAWholeFileTakesNoWriteLock) {
    testing::TempDataDir dir;
    ASSERT_EQ(init_database(), std::nullopt);
    std::string before;
    {
        Database db = open_database();
        before = snapshot(db);
    }
    Database writer = open_database();
    // IMMEDIATE takes the write lock at once, where a plain BEGIN would wait until the first
    // write. In WAL mode readers can still work beside this writer, which is what lets a start
    // that only reads get through.
    writer.exec("BEGIN IMMEDIATE");
    writer.exec("INSERT INTO bookers (name) VALUES ('uncommitted')");
    // A failed EXPECT does not leave the test, so the writer still rolls back and the later checks
    // still run.
    EXPECT_EQ(init_database(), std::nullopt);
    // Removes the uncommitted booker, so the snapshot below can equal the first one only if the
    // start itself wrote nothing.
    writer.exec("ROLLBACK");
    Database db = open_database();
    EXPECT_EQ(snapshot(db), before);
    EXPECT_EQ(text_of(db, "PRAGMA journal_mode"), "wal");
}

// A file that lacks any part a start makes is not taken for whole: the start
// makes that part, in its write transaction.
TEST(Schema, StartMakesWhateverPartAFileLacks) {
    // One damaged file: change breaks a whole database, and check is a query that must read
    // something other than 1 after the change and exactly 1 after the start.
    struct Case {
        const char* name;
        const char* change;  // on a whole file, before the start
        const char* check;   // 1 once the start has made the part
    };
    // Two checks are turned round or derived. The replaced index has to disappear, so its check
    // compares the count with 0. For the sequences, the table is dropped and a customer CUST-007
    // is added, so the start must recreate the table and seed it from the existing codes, giving
    // last_number 7 and not 0.
    const Case cases[] = {
        {"a table", "DROP TABLE bookers",
         "SELECT COUNT(*) FROM sqlite_schema WHERE type = 'table' AND name = 'bookers'"},
        {"a column addition", "ALTER TABLE customers DROP COLUMN license_expiry",
         "SELECT COUNT(*) FROM pragma_table_info('customers') WHERE name = 'license_expiry'"},
        {"the purchase line's batch", "ALTER TABLE purchase_items DROP COLUMN batch_id",
         "SELECT COUNT(*) FROM pragma_table_info('purchase_items') WHERE name = 'batch_id'"},
        {"an index", "DROP INDEX idx_items_name",
         "SELECT COUNT(*) FROM sqlite_schema WHERE type = 'index' AND name = 'idx_items_name'"},
        {"the replaced index gone", "CREATE INDEX idx_invoices_customer_totals ON invoices(customer_name)",
         "SELECT COUNT(*) = 0 FROM sqlite_schema WHERE name = 'idx_invoices_customer_totals'"},
        {"the code sequences, seeded",
         "DROP TABLE code_sequences; INSERT INTO customers (code, name) VALUES ('CUST-007', 'Kept')",
         "SELECT last_number = 7 FROM code_sequences WHERE family = 'customers.code CUST-'"},
        {"the administrator", "DELETE FROM users", "SELECT COUNT(*) FROM users WHERE username = 'admin'"},
        {"the stores", "DELETE FROM stores", "SELECT COUNT(*) = 3 FROM stores"},
        {"the log", "PRAGMA journal_mode = DELETE", "SELECT journal_mode = 'wal' FROM pragma_journal_mode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder and a fresh whole file, so a change made for one case
        // cannot help or hide another.
        testing::TempDataDir dir;
        ASSERT_EQ(init_database(), std::nullopt);
        // -1 where the check cannot be read (the table it reads is gone).
        auto made = [&c](Database& db) -> std::int64_t {
            try {
                // The DbError matters for the sequences case: with code_sequences dropped, the
                // query fails outright where the other checks simply read 0.
                return int_of(db, c.check);
            } catch (const DbError&) {
                return -1;
            }
        };
        {
            Database db = open_database();
            // Leaving WAL mode, as the last case does, needs the file to itself, so no other
            // connection may be open at this point.
            db.exec(c.change);
            // Confirms that the change really broke the file. Without this, a change with no
            // effect would let the final check pass although the start had done nothing.
            ASSERT_NE(made(db), 1);
        }
        ASSERT_EQ(init_database(), std::nullopt);
        Database db = open_database();
        EXPECT_EQ(made(db), 1);
    }
}

// The tables as the earliest layout made them: none of the added columns.
std::string base_layout_script() {
    // Derives the old layout from the current script and the migration list, so a newly added
    // migration is covered without editing this function. It works line by line and so relies on
    // the script having one column per line, indented by four spaces, with each table header on a
    // line of its own.
    std::string script(schema_script());
    std::string out;
    // Drop each line that declares a column some migration adds.
    std::size_t pos = 0;
    std::string table;
    while (pos < script.size()) {
        std::size_t end = script.find('\n', pos);
        // A last line without a newline ends at the end of the text. pos then moves one past the
        // size, which stops the loop.
        if (end == std::string::npos) end = script.size();
        std::string line = script.substr(pos, end - pos);
        pos = end + 1;
        if (line.rfind("CREATE TABLE IF NOT EXISTS ", 0) == 0) {
            // The prefix is 27 characters long, so the name runs from there to the next space: the
            // line "CREATE TABLE IF NOT EXISTS stores (" gives "stores". The name stays set for
            // the column lines that follow.
            table = line.substr(27, line.find(' ', 27) - 27);
        }
        // A line is dropped only if both table and column match, because one column name can occur
        // in several tables: is_filer is in customers and in invoices. The space after the name
        // keeps a column from matching a longer name that begins with it.
        bool migrated = false;
        for (const auto& m : column_migrations())
            if (table == m.table && line.rfind(std::string("    ") + m.column + " ", 0) == 0) migrated = true;
        // Everything else is kept as it stands, including lines outside the table definitions.
        if (!migrated) out += line + "\n";
    }
    // Removing a last column leaves a dangling comma before ");".
    for (std::size_t p; (p = out.find(",\n);")) != std::string::npos;) out.replace(p, 4, "\n);");
    return out;
}

TEST(Schema, BaseLayoutFileGainsEveryColumnAndKeepsItsRows) {
    testing::TempDataDir dir;
    {
        Database db = open_database();
        db.exec(base_layout_script());
        // Checks the helper before relying on it. If the lines were not recognised, the file would
        // already be complete and the upgrade below would have nothing to prove.
        EXPECT_EQ(columns_of(db, "stores"), (Columns{"id", "name", "location", "store_type", "created_at"}));
        EXPECT_EQ(columns_of(db, "customers"), (Columns{"id", "code", "name", "phone", "address", "created_at"}));
        // These rows name only columns of the base layout, so the values read later for the added
        // columns must come from the upgrade.
        db.exec(
            "INSERT INTO stores (name, location, store_type) VALUES ('Old Store', 'Yard', 'general');"
            "INSERT INTO customers (code, name) VALUES ('C-1', 'Old Pharmacy');"
            "INSERT INTO users (username, password_hash, role) VALUES ('old', 'x', 'auditor');");
    }
    ASSERT_EQ(init_database(), std::nullopt);
    Database db = open_database();
    for (const auto& [name, cols] : expected_tables()) {
        // Order is left out of the comparison because ALTER TABLE appends new columns at the end.
        // In an upgraded customers table credit_limit comes after created_at, while in a new file
        // it comes before. Finding each expected name and then comparing the sizes shows that
        // nothing is missing or extra.
        auto have = columns_of(db, name);
        for (const auto& c : cols) EXPECT_NE(std::find(have.begin(), have.end(), c), have.end()) << name << "." << c;
        EXPECT_EQ(have.size(), cols.size()) << name;
    }
    // Joining with || gives NULL as soon as one part is NULL, so this single comparison also shows
    // that the existing row received a value in each added column that it names.
    EXPECT_EQ(text_of(db,
                      "SELECT name || '|' || drug_license || '|' || license_expiry || '|' || is_active "
                      "FROM stores"),
              "Old Store|DSL-WH-2026-BRK|2027-12-31|1");
    // The text 50000.0, with its decimal part, shows that the credit limit is held as a real
    // number and not as an integer.
    EXPECT_EQ(text_of(db,
                      "SELECT license_expiry || '|' || is_filer || '|' || credit_limit || '|' || town || "
                      "'|' || route || '|' || is_suspicious FROM customers"),
              "2027-12-31|1|50000.0|Central|R-01|0");
    // A users table with any row gets no administrator; stores were not empty.
    EXPECT_EQ(int_of(db, "SELECT COUNT(*) FROM users"), 1);
    EXPECT_EQ(int_of(db, "SELECT COUNT(*) FROM stores"), 1);

    // An upgraded file must count as whole from then on: another start may not add the columns
    // again or touch the old rows.
    std::string before = snapshot(db);
    ASSERT_EQ(init_database(), std::nullopt);
    EXPECT_EQ(snapshot(db), before);
}

TEST(Schema, ColumnAdditionFailureOtherThanDuplicateFailsStart) {
    testing::TempDataDir dir;
    {
        Database db = open_database();
        // A view where a table should be: CREATE ... IF NOT EXISTS leaves it,
        // and adding a column to it fails.
        db.exec("CREATE VIEW customers AS SELECT 1 AS id");
    }
    auto err = init_database();
    ASSERT_TRUE(err.has_value());
    // This text arrives without a prefix, unlike a failure of the table script, which the next
    // test shows with one.
    EXPECT_EQ(*err, "Cannot add a column to a view");
}

TEST(Schema, ScriptFailureIsPrefixedAndStopsTheStart) {
    testing::TempDataDir dir;
    // Nothing has opened a database yet, so the folder must be made by hand before fopen can
    // create a file in it.
    std::filesystem::create_directories(dir.orvanta_dir());
    {
        std::FILE* f = std::fopen((dir.orvanta_dir() / "orvanta.db").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // The content has to be there: SQLite treats an empty file as a new database, whereas a
        // page of bytes without its header is refused.
        std::string junk(4096, 'x');
        std::fwrite(junk.data(), 1, junk.size(), f);
        // Closing flushes the buffered bytes, so the start finds the full content on disk.
        std::fclose(f);
    }
    auto err = init_database();
    ASSERT_TRUE(err.has_value());
    EXPECT_EQ(*err, "Failed to initialize database tables: file is not a database");
}

TEST(Schema, SeedsAgainOnlyWhatIsEmpty) {
    testing::TempDataDir dir;
    ASSERT_EQ(init_database(), std::nullopt);
    {
        Database db = open_database();
        // Emptying stores does not reset its counter in sqlite_sequence, which still holds 3. The
        // clerk takes the place of the administrator, so users is not empty when the start looks.
        db.exec(
            "DELETE FROM stores; DELETE FROM users; INSERT INTO users (id, username, password_hash, role) "
            "VALUES (5, 'clerk', 'x', 'auditor')");
    }
    ASSERT_EQ(init_database(), std::nullopt);
    Database db = open_database();
    // Store ids are never reused; the users table was not empty.
    EXPECT_EQ(text_of(db, "SELECT group_concat(id) FROM (SELECT id FROM stores ORDER BY id)"), "4,5,6");
    // The start looks for any user at all, not for an administrator, so a file with only a clerk
    // stays without one.
    EXPECT_EQ(text_of(db, "SELECT group_concat(username) FROM users"), "clerk");
}

TEST(Schema, FailedSeedInsertEndsTheStartWithTheEngineText) {
    testing::TempDataDir dir;
    ASSERT_EQ(init_database(), std::nullopt);
    {
        Database db = open_database();
        // The trigger makes the insert fail inside the engine with a known text, which the start
        // must hand back unchanged.
        db.exec(
            "DELETE FROM users; DELETE FROM stores;"
            "CREATE TRIGGER users_locked BEFORE INSERT ON users BEGIN SELECT RAISE(ABORT, 'users locked'); END;");
    }
    // The administrator cannot be written: the stores are not seeded either.
    EXPECT_EQ(init_database(), std::optional<std::string>("users locked"));
    {
        Database db = open_database();
        EXPECT_EQ(int_of(db, "SELECT COUNT(*) FROM stores"), 0);
        // The condition on the name lets the first two stores in and stops the third, so there are
        // earlier writes in the transaction for the failure to undo.
        db.exec(
            "DROP TRIGGER users_locked;"
            "CREATE TRIGGER third_store BEFORE INSERT ON stores WHEN NEW.name = 'Regional Distribution Depot' "
            "BEGIN SELECT RAISE(ABORT, 'no third store'); END;");
    }
    // The first store insert that fails ends the start, and the start is one
    // transaction: nothing it wrote before the failure stays.
    EXPECT_EQ(init_database(), std::optional<std::string>("no third store"));
    {
        Database db = open_database();
        // With users_locked dropped, the administrator could be written this time, so a count of 0
        // shows that this insert was undone along with those of the stores.
        EXPECT_EQ(int_of(db, "SELECT COUNT(*) FROM users"), 0);
        EXPECT_EQ(int_of(db, "SELECT COUNT(*) FROM stores"), 0);
        db.exec("DROP TRIGGER third_store");
    }
    // The next start seeds all of it.
    EXPECT_EQ(init_database(), std::nullopt);
    Database db = open_database();
    EXPECT_EQ(text_of(db, "SELECT group_concat(username) FROM users"), "admin");
    // The inner query sorts by id before group_concat joins the names, so the result follows the
    // order of insertion.
    EXPECT_EQ(text_of(db, "SELECT group_concat(name, '|') FROM (SELECT name FROM stores ORDER BY id)"),
              "Main Sales Warehouse|Quarantine & Returns Store|Regional Distribution Depot");
}

TEST(Schema, InitialAdminPasswordComesFromTheInstallationSetting) {
    testing::TempDataDir dir;
    // Must be set before the start, because the password is turned into a hash when the
    // administrator is seeded.
    testing::ScopedEnv password("ORVANTA_INITIAL_ADMIN_PASSWORD", "s3cret-start");
    ASSERT_EQ(init_database(), std::nullopt);
    Database db = open_database();
    std::string stored = text_of(db, "SELECT password_hash FROM users WHERE id = 1");
    EXPECT_TRUE(security::verify_password("s3cret-start", stored).ok);
    // The setting replaces the default password and does not add a second one that also works.
    EXPECT_FALSE(security::verify_password("tuskel47", stored).ok);
}

TEST(Schema, ConstraintsHoldOnEveryConnection) {
    testing::TempDataDir dir;
    ASSERT_EQ(init_database(), std::nullopt);
    Database db = open_database();
    // In a new file the first item gets id 1, which the batch relies on. The batch names no store,
    // so that the column's default can be checked next.
    db.exec(
        "INSERT INTO items (name, sku, unit, base_price) VALUES ('Panadol', 'PAN-1', 'box', 10.0);"
        "INSERT INTO batches (item_id, batch_number, expiry_date, quantity, purchase_price) "
        "VALUES (1, 'B1', '2027-01-01', 5, 7.5)");
    EXPECT_EQ(int_of(db, "SELECT store_id FROM batches"), 1);

    // The first case needs the batch from above: store 1 cannot be deleted while a batch refers to
    // it. The texts are SQLite's own and quote the CHECK expression, so changing the list of
    // allowed values in the schema changes them too.
    struct Case {
        const char* sql;
        const char* text;
    } cases[] = {
        {"DELETE FROM stores WHERE id = 1", "FOREIGN KEY constraint failed"},
        {"INSERT INTO batches (item_id, batch_number, expiry_date, quantity, purchase_price) "
         "VALUES (99, 'B2', '2027-01-01', 1, 1.0)",
         "FOREIGN KEY constraint failed"},
        {"INSERT INTO vouchers (voucher_number, voucher_type, party_name, amount) VALUES ('V1', 'XX', 'P', 1.0)",
         "CHECK constraint failed: voucher_type IN ('CRV', 'CPV', 'JV', 'BPV', 'BRV')"},
        {"INSERT INTO stores (name, location, store_type) VALUES ('S', 'L', 'cold')",
         "CHECK constraint failed: store_type IN ('sales', 'returns', 'general')"},
        {"INSERT INTO users (username, password_hash, role) VALUES ('u', 'x', 'boss')",
         "CHECK constraint failed: role IN ('admin', 'auditor', 'accountant', 'pharmacist', 'sales_agent', "
         "'invoice_maker', 'warehouse_officer')"},
        {"INSERT INTO items (name, sku, unit, base_price) VALUES ('Dup', 'PAN-1', 'box', 1.0)",
         "UNIQUE constraint failed: items.sku"},
    };
    for (const auto& c : cases) {
        try {
            db.exec(c.sql);
            // Reached only when exec did not throw, which means the constraint let the row
            // through.
            ADD_FAILURE() << "accepted: " << c.sql;
        } catch (const DbError& e) {
            EXPECT_EQ(std::string(e.what()), c.text) << c.sql;
        }
    }

    // Deleting an item takes its batches with it, on any connection.
    Database other = open_database();
    // SQLite switches foreign key enforcement per connection and not per file, so a second
    // connection is used to show that open_database turns it on each time. The item's id is still
    // 1, as the rejected inserts left no rows.
    other.exec("DELETE FROM items WHERE id = 1");
    EXPECT_EQ(int_of(db, "SELECT COUNT(*) FROM batches"), 0);
}

}  // namespace
}  // namespace orvanta::db
