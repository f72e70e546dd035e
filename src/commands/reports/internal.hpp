#pragma once
// Helpers shared by the report bodies.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "commands/day_range.hpp"
#include "commands/summary_figures.hpp"
#include "database/connection.hpp"

namespace orvanta::reports::detail {

using figures::count_of;
using figures::number_of;

// English weekday names whatever the process locale, 0 = Sunday.
const char* weekday_abbrev(int wday);  // "Sun"
const char* weekday_name(int wday);    // "Sunday"

using orvanta::parse_ymd;
using orvanta::Ymd;
// Days since 1970-01-01 and the weekday (0 = Sunday) of a civil date.
std::int64_t days_from_civil(int year, int month, int day);
Ymd civil_from_days(std::int64_t days);
int weekday(int year, int month, int day);

// The first and last day that `sql` answers when run with " ASC LIMIT 1" and
// " DESC LIMIT 1" appended (one date text per row); nothing when either is
// missing or not a date.
std::optional<std::pair<Ymd, Ymd>> first_and_last_day(db::Database& db, const std::string& sql);
// The days first..last cut into at most `parts` stretches of about equal
// length: the "YYYY-MM-DD" days at which the second and later stretches
// begin, in order and without repeats (one or more for parts >= 2).
std::vector<std::string> day_cuts(const Ymd& first, const Ymd& last, int parts);

// The UTC time, as the database writes it ("YYYY-MM-DD HH:MM:SS"), at which
// the given local date begins in the system zone.
std::string utc_start_of_local_day(int year, int month, int day);

// Units, line totals and line count of one item's lines on real invoices.
struct ItemSales {
    std::int64_t quantity = 0;
    double revenue = 0.0;
    std::int64_t lines = 0;
};

using Task = std::function<void(db::Database&)>;

// The connections of one reply that reads on several at once: the command's
// own and a few more, all reading one committed state of the file, whatever
// is saved meanwhile (the state the command's own begins on, handed to the
// others). Every read of the reply goes through them, so the reply is of one
// state.
class OneState {
public:
    // The most connections a reply reads on at once.
    static constexpr std::size_t kWidest = 8;

    // `own` and up to `width` connections more (no more than the cores the
    // process may run on allow, each opened on the thread that reads on it),
    // each in a read transaction, until the end of this object (`own`) or of
    // run_together (the others). Waits for no write, of this process or
    // another; fails with the engine's text when a reader cannot begin, and
    // never reads a mixed state instead.
    OneState(db::Database& own, std::size_t width);
    ~OneState();
    OneState(const OneState&) = delete;
    OneState& operator=(const OneState&) = delete;

    // For the command's reads before and after the ones at once.
    db::Database& own() { return own_; }

    // Runs every task at once, each thread on one of the connections more,
    // which it closes as it runs out of tasks (a later call reads on `own`
    // alone); once all have ended, the first failure is thrown again.
    void run_together(const std::vector<Task>& tasks);

private:
    struct Lanes;
    db::Database& own_;
    std::unique_ptr<Lanes> lanes_;
};

// Tests only: when set, each task of run_together runs through it, on the
// task's thread (`run` runs the task), so a test can save between two of a
// reply's reads.
using TaskSeam = std::function<void(const std::function<void()>& run)>;
void set_task_seam(TaskSeam seam);

// Tests only: when set, it is called once each reply's state is taken, on the
// command's thread before any read of the reply, with every connection the
// reply reads on (the command's own first), so that a test can read what
// each of them sees. Called from every thread that runs such a reply.
using StateSeam = std::function<void(const std::vector<db::Database*>& readers)>;
void set_state_seam(StateSeam seam);

// Every item that has lines on real invoices, keyed by item id, summed over
// those lines alone (an item sold only on dummy memos is not in it).
// Summed over every invoice line, this is the one figure that cannot come
// from a smaller index: the lines are read in slices of item ids on the
// connections of `state` at once (each item's sums are those of one pass, in
// the same order), while the tasks `beside` run along with them.
std::unordered_map<std::int64_t, ItemSales> item_sales(OneState& state, std::vector<Task> beside = {});

// The whole numbers low..high cut into at most `parts` consecutive ranges of
// about equal width, in order; empty when low > high.
std::vector<std::pair<std::int64_t, std::int64_t>> key_ranges(std::int64_t low, std::int64_t high, int parts);

// The ids between the MIN and MAX that `bounds` answers (one row of two
// whole numbers) cut by key_ranges, the last range running on past the
// highest id; empty when it answers no such row.
std::vector<std::pair<std::int64_t, std::int64_t>> open_id_ranges(db::Statement& bounds, int parts);

// Whole-number sums per item id read by `sql` (item id, sum), such as the
// stock on hand. A NULL sum counts as 0; an item whose sum is not a whole
// number is only named in `mixed` (its row cannot be shown); rows whose id is
// not a whole number are left out.
struct ItemUnits {
    std::unordered_map<std::int64_t, std::int64_t> by_item;
    std::unordered_set<std::int64_t> mixed;
    std::int64_t of(std::int64_t item) const {
        auto it = by_item.find(item);
        return it == by_item.end() ? 0 : it->second;
    }
};
ItemUnits item_units(db::Database& db, const char* sql);

// Each item's stock on hand, the sum of its batches' units; empty batches
// add nothing, so only those that hold any are read (from their own index).
constexpr const char* kStockOnHand = "SELECT item_id, SUM(quantity) FROM batches WHERE quantity <> 0 GROUP BY item_id";

// Sums of the posted vouchers of the four money types (a failed read throws).
struct PostedVouchers {
    double crv = 0.0;
    double cpv = 0.0;
    double brv = 0.0;
    double bpv = 0.0;
};
PostedVouchers posted_vouchers(db::Database& db);

}  // namespace orvanta::reports::detail
