// Earliest-expiry-first deduction on the caller's transaction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/connection.hpp"
#include "database/schema.hpp"
#include "database/stock.hpp"
#include "support/temp_data_dir.hpp"

namespace orvanta::testing {
namespace {

// One batch to insert. The store comes last and defaults to 1, the store that the deduction is
// asked for, so a case names it only to place stock elsewhere.
struct BatchRow {
    const char* expiry;
    std::int64_t qty;
    std::int64_t store = 1;
};

// On failure taken stays empty and left repeats the starting quantities, because a deduction that
// falls short must change nothing.
struct Case {
    const char* name;
    std::vector<BatchRow> batches;  // ids 1, 2, ... in this order
    std::int64_t request;
    std::vector<std::pair<std::int64_t, std::int64_t>> taken;  // (batch id, units)
    std::string failure;                                       // empty when the deduction succeeds
    std::vector<std::int64_t> left;                            // quantities afterwards, by batch id
};

// Gives each test its own database with one item and no batches.
class FefoDeduction : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
        // half-made database.
        ASSERT_FALSE(db::init_database().has_value());
        conn_ = db::open_database();
        // Id 7 differs from the store id and the batch ids used here, so mixed-up arguments would
        // show in the results and error texts.
        conn_.exec("INSERT INTO items (id, name, sku, unit, base_price) VALUES (7, 'Amoxil', 'AMX', 'box', 1)");
    }
    // Declared before conn_ and so destroyed after it: the connection goes before the folder that
    // it works in.
    TempDataDir dir_;
    db::Database conn_;
};

TEST_F(FefoDeduction, TakesUnexpiredBatchesOfTheStoreEarliestExpiryFirst) {
    // The day is passed in, so results do not depend on the clock. Dates written year first sort
    // correctly as text.
    const char* today = "2026-05-14";
    // In the worked example 9 units are wanted. Batch 2 expires first and gives its 4; batches 1
    // and 3 share the next date, so the lower id gives the remaining 5 of its 10, leaving 5, 0 and
    // 5.
    const std::vector<Case> cases = {
        {"worked example",
         {{"2026-06-30", 10}, {"2026-05-31", 4}, {"2026-06-30", 5}},
         9,
         {{2, 4}, {1, 5}},
         "",
         {5, 0, 5}},
        {"equal expiry: lower id first", {{"2026-09-30", 5}, {"2026-09-30", 5}}, 7, {{1, 5}, {2, 2}}, "", {0, 3}},
        {"whole stock empties every batch", {{"2026-06-30", 3}, {"2026-07-31", 4}}, 7, {{1, 3}, {2, 4}}, "", {0, 0}},
        {"one unit short changes nothing",
         {{"2026-06-30", 3}, {"2026-07-31", 4}},
         8,
         {},
         "INSUFFICIENT STOCK: Item ID 7 lacks 1 requested units in Store ID 1.",
         {3, 4}},
        {"expired batch is never drawn", {{"2026-05-13", 50}, {"2026-08-31", 6}}, 4, {{2, 4}}, "", {50, 2}},
        {"expiring today is still sold", {{"2026-05-14", 2}, {"2026-08-31", 6}}, 3, {{1, 2}, {2, 1}}, "", {0, 5}},
        {"shortfall counts only unexpired units",
         {{"2025-12-31", 100}, {"2026-08-31", 6}},
         10,
         {},
         "INSUFFICIENT STOCK: Item ID 7 lacks 4 requested units in Store ID 1.",
         {100, 6}},
        {"other store and empty batches are never touched",
         {{"2026-06-30", 0}, {"2026-06-30", 9, 2}, {"2026-07-31", -2}, {"2026-09-30", 3}},
         3,
         {{4, 3}},
         "",
         {0, 9, -2, 0}},
        {"nothing in the store: the whole request lacks",
         {{"2026-06-30", 9, 2}},
         5,
         {},
         "INSUFFICIENT STOCK: Item ID 7 lacks 5 requested units in Store ID 1.",
         {9}},
        {"zero request takes nothing", {{"2026-06-30", 9}}, 0, {}, "", {9}},
        {"negative request takes nothing", {{"2026-06-30", 9}}, -4, {}, "", {9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the counter as well restarts the ids at 1, so that a batch's position in the
        // case gives its id.
        conn_.exec("DELETE FROM batches; DELETE FROM sqlite_sequence WHERE name = 'batches'");
        for (const BatchRow& b : c.batches) {
            auto st = conn_.prepare(
                "INSERT INTO batches (item_id, store_id, batch_number, expiry_date, quantity, purchase_price) "
                "VALUES (7, ?1, 'B', ?2, ?3, 1)");
            st.bind(1, b.store).bind(2, b.expiry).bind(3, b.qty);
            st.run();
        }
        conn_.exec("BEGIN IMMEDIATE");
        std::string failure;
        std::vector<db::StockAllocation> got;
        try {
            got = db::deduct_stock_fefo(conn_, 7, 1, c.request, today);
        } catch (const db::DbError& e) {
            failure = e.what();
        }
        // Commits after a failure too, so unchanged quantities show that the failed call left
        // nothing behind, not that a rollback removed it.
        conn_.exec("COMMIT");
        EXPECT_EQ(failure, c.failure);
        // Must stop the test on a mismatch, as the loop below indexes both lists by the same
        // position.
        ASSERT_EQ(got.size(), c.taken.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].batch_id, c.taken[i].first);
            EXPECT_EQ(got[i].quantity, c.taken[i].second);
        }
        for (std::size_t i = 0; i < c.left.size(); ++i) {
            auto q = conn_.prepare("SELECT quantity FROM batches WHERE id = ?1");
            q.bind(1, static_cast<std::int64_t>(i + 1));
            ASSERT_TRUE(q.step());
            EXPECT_EQ(q.get_i64(0), c.left[i]) << "batch " << i + 1;
        }
    }
}

TEST_F(FefoDeduction, TwoCallsInOneTransactionDrawInTurnAndRollbackRestores) {
    conn_.exec(
        "INSERT INTO batches (item_id, store_id, batch_number, expiry_date, quantity, purchase_price) VALUES "
        "(7, 1, 'A', '2026-06-30', 5, 1), (7, 1, 'B', '2026-09-30', 5, 1)");
    conn_.exec("BEGIN IMMEDIATE");
    auto first = db::deduct_stock_fefo(conn_, 7, 1, 4, "2026-05-14");
    // The first call takes 4 of batch 1's 5 units. This one sees that uncommitted change, takes
    // the last unit and draws 3 from batch 2.
    auto second = db::deduct_stock_fefo(conn_, 7, 1, 4, "2026-05-14");
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].batch_id, 1);
    EXPECT_EQ(second[0].quantity, 1);
    EXPECT_EQ(second[1].quantity, 3);
    conn_.exec("ROLLBACK");
    auto q = conn_.prepare("SELECT SUM(quantity) FROM batches");
    ASSERT_TRUE(q.step());
    // Back to 5 + 5; without the rollback 2 units would be left.
    EXPECT_EQ(q.get_i64(0), 10);
}

}  // namespace
}  // namespace orvanta::testing
