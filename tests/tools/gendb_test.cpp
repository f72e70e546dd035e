// The large-database generator at a tiny scale: the rows it writes are what
// the application itself would have written, and the application reads them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "commands/master/master.hpp"
#include "database/connection.hpp"
#include "generator.hpp"
#include "security/integrity_digest.hpp"
#include "support/scoped_env.hpp"
#include "support/temp_data_dir.hpp"
#include "util/time.hpp"

namespace {

using orvanta::db::Database;
using orvanta::db::open_database_at;
namespace gendb = orvanta::gendb;
namespace timeutil = orvanta::timeutil;

// The fixture generates at this scale and the first test asks for the targets of the same scale,
// so both have to keep using this one constant or the exact counts stop matching.
constexpr double kTinyScale = 0.002;

// Reads one integer from the first column of the first row. The value need not be a plain COUNT:
// some rules below pass a difference of counts, which may come out negative.
std::int64_t count(Database& db, const std::string& sql) {
    auto st = db.prepare(sql);
    st.step_row();
    return st.get_i64(0);
}

// "YYYY-MM-DD HH:MM:SS" read as UTC -> the instant.
timeutil::Clock::time_point parse_utc(const std::string& s) {
    int y, mo, d, h, mi, se;
    // All six fields must convert. For "2026-11-20 02:03:04" sscanf returns 6; text with a missing
    // part gives a smaller number and is shown in the failure message.
    EXPECT_EQ(std::sscanf(s.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &se), 6) << s;
    using namespace std::chrono;
    // The variable is itself called day and hides the chrono type from its own declaration
    // onwards, so the type needs its full name inside the initialiser.
    const sys_days day{year{y} / month{static_cast<unsigned>(mo)} / std::chrono::day{static_cast<unsigned>(d)}};
    return timeutil::Clock::time_point{day + hours{h} + minutes{mi} + seconds{se}};
}

// Every table but users (the seeded administrator's salt differs per run),
// row by row, as one digest.
std::string digest(const std::filesystem::path& file) {
    Database db = open_database_at(file);
    std::string out;
    // Sorting by name makes the digest independent of the order in which the tables were created.
    // The table sqlite_sequence is SQLite's own record of AUTOINCREMENT counters, not application
    // data.
    auto tables = db.prepare(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT IN ('users', "
        "'sqlite_sequence') ORDER BY name");
    while (tables.step()) {
        const std::string t = tables.get_text(0);
        // A table name cannot be bound as a parameter, so it is joined into the text; it comes
        // from the schema itself. The rows are sorted by their first column because SQL promises
        // no order without ORDER BY.
        auto rows = db.prepare("SELECT * FROM " + t + " ORDER BY 1");
        out += "#" + t + "\n";
        while (rows.step()) {
            const int n = sqlite3_column_count(rows.handle());
            for (int c = 0; c < n; ++c) {
                // SQLite converts numbers to text here and returns a null pointer for NULL. The
                // pointer lasts only until the next step or conversion on the statement, so the
                // text is copied into the result at once.
                const unsigned char* v = sqlite3_column_text(rows.handle(), c);
                out += v ? reinterpret_cast<const char*>(v) : "NULL";
                // The separator keeps neighbouring values apart: 1 and 23 give "1|23|", while 12
                // and 3 give "12|3|". Without it both rows would read "123".
                out += '|';
            }
            out += '\n';
        }
    }
    return orvanta::security::sha256_upper_hex(out);
}

// Gives each test its own data folder and time zone, both in place before the body runs. A
// Database opened in a body is destroyed before the fixture's members, so it is gone by the time
// dir_ removes the folder.
class GendbTest : public ::testing::Test {
protected:
    orvanta::testing::TempDataDir dir_;
    // A zone with daylight saving, so local buckets differ from UTC ones.
    orvanta::testing::ScopedEnv tz_{"TZ", std::string("America/New_York")};

    // Generates a database in the data folder and returns its path. Each call replaces counts_, so
    // after several calls it describes only the last file.
    std::filesystem::path make(const std::string& name, std::uint64_t seed = 7) {
        // TempDataDir creates the root but not the folder beneath it. An existing folder is no
        // error here, so one test can call make() repeatedly.
        std::filesystem::create_directories(dir_.orvanta_dir());
        gendb::Options o;
        o.scale = kTinyScale;
        o.seed = seed;
        // A fixed end date leaves the seed as the only input that changes the rows between calls
        // to make().
        o.end_date = "2026-11-20";
        o.out = dir_.orvanta_dir() / name;
        counts_ = gendb::generate(o);
        return o.out;
    }
    gendb::Counts counts_;
};

TEST_F(GendbTest, WritesTheTargetSizesAndReportsWhatItWrote) {
    // The file is generated before it is opened, and this also fills counts_. The table of cases
    // further down copies those numbers, so it has to be built after this line.
    Database db = open_database_at(make("orvanta.db"));
    const gendb::Targets t = gendb::targets_for(kTinyScale);
    struct Case {
        const char* table;
        std::int64_t reported;
        std::int64_t target;  // -1: no exact target
    };
    const Case cases[] = {
        {"customers", counts_.customers, t.customers},
        {"items", counts_.items, t.items},
        {"suppliers", counts_.suppliers, t.suppliers},
        {"invoices", counts_.invoices, t.invoices},
        {"purchases", counts_.purchases, t.purchases},
        {"vouchers", counts_.vouchers, t.vouchers},
        {"sales_returns", counts_.sales_returns, t.sales_returns},
        {"purchase_returns", counts_.purchase_returns, t.purchase_returns},
        {"batches", counts_.batches, -1},
        {"invoice_items", counts_.invoice_rows, -1},
        {"aml_audit_vault", counts_.vault_rows, -1},
        {"audit_logs", counts_.audit_rows, -1},
    };
    // The rows in the file are compared with the generator's own report, and the report with the
    // target where there is an exact one. A wrong report therefore cannot hide behind a right
    // file, or the other way round.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(count(db, std::string("SELECT COUNT(*) FROM ") + c.table), c.reported);
        if (c.target >= 0) {
            EXPECT_EQ(c.reported, c.target);
        }
    }
    // Lines and rows are counted separately: a line served from two batches is one line but two
    // rows in invoice_items. Only the lines have an exact target.
    EXPECT_EQ(counts_.invoice_lines, t.invoice_lines);
    EXPECT_GE(counts_.invoice_rows, counts_.invoice_lines);  // lines split over batches
    // Batches follow the sales, so the target is met only roughly.
    EXPECT_GT(counts_.batches * 10, t.batches * 9);
    // Some batches ran out, some still hold stock.
    EXPECT_GT(counts_.batches_with_stock, 0);
    // Together with the check above, this needs at least one batch with stock and at least one
    // without.
    EXPECT_LT(counts_.batches_with_stock, counts_.batches);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM batches WHERE quantity > 0"), counts_.batches_with_stock);
    EXPECT_GT(counts_.vault_rows, 0);
}

// Checks the generated tables against each other in SQL. Stock is balanced per item: 100 received,
// 30 sold, 5 returned in and 10 returned out must leave 65 in the batches, and the signed sum is
// then 0. Dummy memos stay out of that sum because their rows have no batch. The dummy rule
// compares two yes/no values, so it catches a dummy row with a batch as well as an ordinary row
// without one.
TEST_F(GendbTest, StockDocumentsAndBatchesAgree) {
    // Expiry is compared with the local day of the sale. An invoice at 02:00 UTC on 2026-11-20 is
    // still on 2026-11-19 in New York, so a batch expiring on 2026-11-19 may be on it. Sums of
    // money are allowed to differ by 0.005, as floating-point additions need not be exact.
    Database db = open_database_at(make("orvanta.db"));
    // Each query counts rows that break one rule; all must be zero.
    const std::pair<const char*, const char*> rules[] = {
        {"no batch below zero", "SELECT COUNT(*) FROM batches WHERE quantity < 0"},
        {"a row's batch holds its item",
         "SELECT COUNT(*) FROM invoice_items ii JOIN batches b ON b.id = ii.batch_id WHERE b.item_id <> ii.item_id"},
        {"a row's batch lies in the invoice's store",
         "SELECT COUNT(*) FROM invoice_items ii JOIN batches b ON b.id = ii.batch_id "
         "JOIN invoices i ON i.id = ii.invoice_id WHERE b.store_id <> i.store_id"},
        {"no expired batch is dispatched",
         "SELECT COUNT(*) FROM invoice_items ii JOIN batches b ON b.id = ii.batch_id "
         "JOIN invoices i ON i.id = ii.invoice_id WHERE b.expiry_date < date(i.created_at, 'localtime')"},
        {"dummy memos take no stock",
         "SELECT COUNT(*) FROM invoice_items ii JOIN invoices i ON i.id = ii.invoice_id "
         "WHERE (i.invoice_number LIKE 'DUM-%') <> (ii.batch_id IS NULL)"},
        {"rows add up to the invoice total",
         "SELECT COUNT(*) FROM invoices i JOIN (SELECT invoice_id, SUM(total_price) s FROM invoice_items "
         "GROUP BY invoice_id) r ON r.invoice_id = i.id WHERE abs(i.total_amount - r.s) > 0.005"},
        {"every invoice has rows",
         "SELECT COUNT(*) FROM invoices WHERE id NOT IN (SELECT invoice_id FROM invoice_items)"},
        {"net = total + taxes - discount",
         "SELECT COUNT(*) FROM invoices WHERE abs(net_amount - max(0, total_amount + tax_amount + "
         "further_tax_amount + advance_tax_amount - discount_amount)) > 0.005"},
        {"received - sold + returned in - returned out = stock, per item",
         "SELECT COUNT(*) FROM (SELECT item_id, SUM(q) d FROM ("
         " SELECT item_id, quantity q FROM purchase_items"
         " UNION ALL SELECT item_id, -quantity FROM invoice_items WHERE batch_id IS NOT NULL"
         " UNION ALL SELECT item_id, quantity FROM sales_return_items"
         " UNION ALL SELECT item_id, -quantity FROM purchase_return_items"
         " UNION ALL SELECT item_id, -quantity FROM batches) GROUP BY item_id) WHERE d <> 0"},
        {"a purchase's total is its lines'",
         "SELECT COUNT(*) FROM purchases p JOIN (SELECT purchase_id, SUM(total_price) s FROM purchase_items "
         "GROUP BY purchase_id) l ON l.purchase_id = p.id WHERE abs(p.total_amount - l.s) > 0.005"},
        {"a batch is sold only after its purchase arrived",
         "SELECT COUNT(*) FROM invoice_items ii JOIN invoices i ON i.id = ii.invoice_id "
         "JOIN purchase_items pi ON pi.batch_id = ii.batch_id "
         "JOIN purchases p ON p.id = pi.purchase_id WHERE p.created_at > i.created_at"},
        {"every batch came with one purchase line of its own",
         "SELECT (SELECT COUNT(*) FROM batches) - (SELECT COUNT(DISTINCT pi.batch_id) FROM purchase_items pi "
         "JOIN batches b ON b.id = pi.batch_id AND b.item_id = pi.item_id AND b.batch_number = pi.batch_number)"},
        {"every item has a batch", "SELECT COUNT(*) FROM items WHERE id NOT IN (SELECT item_id FROM batches)"},
        {"flagged documents are in the vault",
         "SELECT (SELECT COUNT(*) FROM invoices WHERE is_flagged_aml = 1 OR is_dummy = 1) + "
         "(SELECT COUNT(*) FROM vouchers WHERE is_flagged_aml = 1 OR is_dummy = 1) - "
         "(SELECT COUNT(*) FROM aml_audit_vault)"},
    };
    // EXPECT lets the remaining rules run after one fails, and the message names the broken rule.
    // The comparison is with exactly zero because the rules that subtract counts can fail in
    // either direction.
    for (const auto& [rule, sql] : rules) EXPECT_EQ(count(db, sql), 0) << rule;
}

// Recomputes the buckets, number and digest of every row from its stored UTC time and compares
// them with the stored columns. The three queries return their columns in the same order, so one
// loop serves all the tables by position.
TEST_F(GendbTest, TimeBucketsNumbersAndDigestsFollowEachRowsOwnTime) {
    Database db = open_database_at(make("orvanta.db"));
    struct Source {
        const char* name;
        const char* sql;  // number, created_at (UTC), hour, day, week, month, quarter, year, party, amount, digest
        const char* number_prefix_end;
    };
    const Source sources[] = {
        {"invoices",
         "SELECT invoice_number, created_at, created_hour, created_day, created_week, created_month, created_quarter, "
         "created_year, customer_name, net_amount, integrity_hash FROM invoices",
         "-"},
        {"vouchers",
         "SELECT voucher_number, created_at, created_hour, created_day, created_week, created_month, created_quarter, "
         "created_year, party_name, amount, integrity_hash FROM vouchers",
         "-"},
        {"vault",
         "SELECT reference_no, timestamp, hour, day, week, month, quarter, year, party_name, amount, "
         "integrity_hash FROM aml_audit_vault",
         nullptr},
    };
    int checked = 0, off_utc = 0;
    for (const Source& s : sources) {
        auto st = db.prepare(s.sql);
        while (st.step()) {
            const std::string number = st.get_text(0);
            SCOPED_TRACE(std::string(s.name) + " " + number);
            const auto instant = parse_utc(st.get_text(1));
            // The conversion depends on the process's time zone, which tz_ has set to New York for
            // this test.
            const timeutil::CivilTime local = timeutil::to_local(instant);
            const timeutil::TimeBuckets b = timeutil::time_buckets(local);
            // ASSERT ends the test at the first wrong row, so one systematic mistake does not
            // print a failure for each row. The trace above names the table and document number.
            ASSERT_EQ(st.get_i64(2), b.hour);
            ASSERT_EQ(st.get_i64(3), b.day);
            ASSERT_EQ(st.get_i64(4), b.week);
            ASSERT_EQ(st.get_i64(5), b.month);
            ASSERT_EQ(st.get_i64(6), b.quarter);
            ASSERT_EQ(st.get_i64(7), b.year);
            // Counts the rows whose local hour differs from the UTC hour. If there were none,
            // buckets wrongly taken from UTC would pass the checks above unnoticed.
            if (timeutil::to_utc(instant).hour != local.hour) ++off_utc;
            // The number carries the local second; the digest the UTC time.
            char digits[32];
            // These two prefixes carry a two-digit year, the others four digits. For 02:03:04 UTC
            // on 2026-11-20, which is 21:03:04 the day before in New York, the digits are
            // 261119210304 here and 20261119210304 in the other branch.
            if (number.rfind("SOB-", 0) == 0 || number.rfind("DUM-", 0) == 0)
                std::snprintf(digits, sizeof digits, "%02d%02d%02d%02d%02d%02d", local.year % 100, local.month,
                              local.day, local.hour, local.minute, local.second);
            else
                std::snprintf(digits, sizeof digits, "%04d%02d%02d%02d%02d%02d", local.year, local.month, local.day,
                              local.hour, local.minute, local.second);
            // Everything after the first dash must equal the digits, so an added suffix would fail
            // too.
            ASSERT_EQ(number.substr(number.find('-') + 1), digits);
            // The operator's name goes into the digest in a different case for each kind of
            // number. The choice follows the number rather than the table, because the vault is
            // read by the same loop as the invoices and vouchers.
            const std::string op = number.rfind("SOB-", 0) == 0 || number.rfind("DUM-", 0) == 0 ? "admin" : "ADMIN";
            // The party and amount come from the row and the time is rebuilt from created_at, so a
            // digest made from other values than those stored does not match.
            ASSERT_EQ(st.get_text(10),
                      orvanta::security::vault_integrity_hash(number, st.get_text(8), st.get_f64(9),
                                                              timeutil::rfc3339(timeutil::to_utc(instant)), op));
            ++checked;
        }
    }
    // The invoices alone would bring the count exactly to counts_.invoices, so a larger number
    // shows that rows of another table were checked as well.
    EXPECT_GT(checked, counts_.invoices);
    EXPECT_GT(off_utc, 0);
}

TEST_F(GendbTest, TheApplicationsListsReadEveryRow) {
    make("orvanta.db");  // the data folder's own file
    std::int64_t items = 0, batches = 0, customers = 0, item_stock = 0, batch_stock = 0;
    // The list functions take no path, so the generated file must have the name the application
    // opens in its data folder. Stock is added up here from the items and below from the batches.
    orvanta::master::each_item([&](const orvanta::Item& i) {
        ++items;
        item_stock += i.total_stock;
    });
    orvanta::master::each_batch([&](const orvanta::StockRow& b) {
        ++batches;
        batch_stock += b.quantity;
    });
    orvanta::master::each_customer([&](const orvanta::Customer&) { ++customers; });
    EXPECT_EQ(items, counts_.items);
    EXPECT_EQ(batches, counts_.batches);
    EXPECT_EQ(customers, counts_.customers);
    // The same stock is reached by two routes, the total on each item and the quantity of each
    // batch. Equal row counts alone would not show a wrong total on an item.
    EXPECT_EQ(item_stock, batch_stock);
    EXPECT_GT(batch_stock, 0);
}

TEST_F(GendbTest, TheSameSeedGivesTheSameRowsAndAnotherSeedOthers) {
    // Each run needs a file name of its own, since the generator refuses a file that already
    // exists. The name is not part of the digest, so only the seed can set c apart from the first
    // two.
    const std::string a = digest(make("a.db", 7));
    const std::string b = digest(make("b.db", 7));
    const std::string c = digest(make("c.db", 8));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(GendbTest, TheFileIsPrivateAndNeverOverwritesAnother) {
    const auto made = make("orvanta.db");
    // The mask keeps the nine read, write and execute bits. They must be exactly read and write
    // for the owner, so any access for the group or others fails.
    EXPECT_EQ(std::filesystem::status(made).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    const auto file = dir_.orvanta_dir() / "other.db";
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before the generator runs. The folder exists already because make() was called above.
    std::ofstream(file) << "keep me";
    gendb::Options o;
    o.scale = kTinyScale;
    o.out = file;
    EXPECT_THROW(gendb::generate(o), std::runtime_error);
    // An exception alone would not prove the file was spared: a generator that emptied it first
    // and then threw would be caught by reading the text back.
    std::ifstream in(file);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "keep me");
}

// The end date is read as written, YYYY-MM-DD, each part all digits; any
// other form is refused before a row is written and leaves no file.
TEST_F(GendbTest, TheEndDateIsReadOnlyInItsOwnForm) {
    // This test does not go through make(), so it creates the folder itself. Otherwise a missing
    // folder could be the reason no file appears.
    std::filesystem::create_directories(dir_.orvanta_dir());
    int tried = 0;
    // The signed forms have the right length and dashes, but a plain number parser would accept
    // "-026" or "+1". "2026-13-01" has the right form but names no real month.
    for (const char* bad :
         {"2026-1-05", "2026-11-20x", " 2026-11-20", "-026-11-20", "2026-+1-20", "2026-13-01", "20261120"}) {
        gendb::Options o;
        o.scale = kTinyScale;
        o.end_date = bad;
        // A new name for each try means that a file left by one refused date cannot affect the
        // check of the next.
        o.out = dir_.orvanta_dir() / (std::string("refused-") + std::to_string(++tried) + ".db");
        try {
            gendb::generate(o);
            // Reached only when the generator accepted the date without throwing.
            ADD_FAILURE() << "taken: \"" << bad << "\"";
        } catch (const std::runtime_error& e) {
            // The whole message is compared because the generator throws the same exception type
            // for an existing file, and that must not pass for a refused date.
            EXPECT_STREQ(e.what(), "--end must be a date written YYYY-MM-DD") << bad;
        }
        EXPECT_FALSE(std::filesystem::exists(o.out)) << bad;
    }
}

}  // namespace
