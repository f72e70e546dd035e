#include "commands/reports/internal.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <limits>
#include <mutex>
#include <set>
#include <thread>

#include <sched.h>

#include "util/errors.hpp"

namespace orvanta::reports::detail {

namespace {
// The cores this process may run on (a process pinned to two of eight gets two readers, each of
// which opens and maps the file at a cost).
unsigned usable_cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return static_cast<unsigned>(n);
    }
    return std::thread::hardware_concurrency();
}
}  // namespace

const char* weekday_abbrev(int wday) {
    static constexpr const char* kNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    return wday >= 0 && wday <= 6 ? kNames[wday] : "";
}

const char* weekday_name(int wday) {
    static constexpr const char* kNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                             "Thursday", "Friday", "Saturday"};
    return wday >= 0 && wday <= 6 ? kNames[wday] : "";
}

namespace {
std::chrono::sys_days to_sys(int year, int month, int day) {
    return std::chrono::sys_days{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                                 std::chrono::day{static_cast<unsigned>(day)}};
}
}  // namespace

std::int64_t days_from_civil(int year, int month, int day) {
    return to_sys(year, month, day).time_since_epoch().count();
}

Ymd civil_from_days(std::int64_t days) {
    const std::chrono::year_month_day ymd{std::chrono::sys_days{std::chrono::days{days}}};
    return Ymd{static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
               static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

std::optional<std::pair<Ymd, Ymd>> first_and_last_day(db::Database& db, const std::string& sql) {
    auto edge = [&](const char* order) -> std::optional<Ymd> {
        db::Statement s = db.prepare(sql + order + " LIMIT 1");
        std::string d;
        return s.step() && s.read(0, d) ? parse_ymd(d) : std::nullopt;
    };
    const auto first = edge(" ASC");
    const auto last = edge(" DESC");
    if (!first || !last) return std::nullopt;
    return std::pair{*first, *last};
}

std::vector<std::string> day_cuts(const Ymd& first, const Ymd& last, int parts) {
    const std::int64_t lo = days_from_civil(first.year, first.month, first.day);
    const std::int64_t hi = days_from_civil(last.year, last.month, last.day);
    std::vector<std::string> cuts;
    for (int i = 1; i < parts; ++i) {
        std::string text = ymd_text(civil_from_days(lo + (hi - lo + 1) * i / parts));
        if (cuts.empty() || cuts.back() != text) cuts.push_back(std::move(text));
    }
    return cuts;
}

int weekday(int year, int month, int day) {
    return static_cast<int>(std::chrono::weekday{to_sys(year, month, day)}.c_encoding());
}

std::string utc_start_of_local_day(int year, int month, int day) {
    ::tzset();  // the zone may have changed since the last reading
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_isdst = -1;
    const std::time_t t = ::mktime(&tm);
    std::tm utc{};
    ::gmtime_r(&t, &utc);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                  utc.tm_hour, utc.tm_min, utc.tm_sec);
    return buf;
}

namespace {
struct ItemLines {
    std::int64_t id = 0;
    ItemSales sales;
};
bool read_item_lines(const db::Statement& s, ItemLines& r) {
    return s.read(0, r.id) && s.read(1, r.sales.quantity) && s.read(2, r.sales.revenue) && s.read(3, r.sales.lines);
}
}  // namespace

std::vector<std::pair<std::int64_t, std::int64_t>> key_ranges(std::int64_t low, std::int64_t high, int parts) {
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
    if (low > high || parts < 1) return ranges;
    // Worked in unsigned offsets from `low`, which cannot overflow.
    const std::uint64_t span = static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low);
    const std::uint64_t step = span / static_cast<std::uint64_t>(parts) + 1;
    for (std::uint64_t from = 0; from <= span; from += step) {
        const std::uint64_t to = span - from < step ? span : from + step - 1;
        ranges.emplace_back(static_cast<std::int64_t>(static_cast<std::uint64_t>(low) + from),
                            static_cast<std::int64_t>(static_cast<std::uint64_t>(low) + to));
        if (to == span) break;
    }
    return ranges;
}

std::vector<std::pair<std::int64_t, std::int64_t>> open_id_ranges(db::Statement& bounds, int parts) {
    std::int64_t lo = 0, hi = 0;
    if (!bounds.step() || !bounds.read(0, lo) || !bounds.read(1, hi)) return {};
    auto ranges = key_ranges(lo, hi, parts);
    if (!ranges.empty()) ranges.back().second = std::numeric_limits<std::int64_t>::max();
    return ranges;
}

ItemUnits item_units(db::Database& db, const char* sql) {
    ItemUnits units;
    db::Statement st = db.prepare(sql);
    while (st.step()) {
        std::int64_t item = 0, sum = 0;
        if (!st.read(0, item)) continue;
        if (st.is_null(1)) sum = 0;
        else if (!st.read(1, sum)) {
            units.mixed.insert(item);
            continue;
        }
        units.by_item[item] = sum;
    }
    return units;
}

namespace {
TaskSeam task_seam;
StateSeam state_seam;

void run_task(const Task& task, db::Database& db) {
    if (task_seam) task_seam([&] { task(db); });
    else task(db);
}

// A connection that has read the schema, which takes longer than the rest of
// the opening.
db::Database open_reader(const std::filesystem::path& file) {
    db::Database db = db::open_database_at(file);
    db.exec("SELECT 1 FROM sqlite_schema LIMIT 0");
    return db;
}
}  // namespace

void set_task_seam(TaskSeam seam) { task_seam = std::move(seam); }
void set_state_seam(StateSeam seam) { state_seam = std::move(seam); }

// Each lane's thread opens its connection, waits while the state is taken on
// it, runs tasks on it and closes it. One thread from start to end: the
// engine's memory comes from the heap of the thread that asks for it, and
// threads freeing into another's heap at once wait on its lock (a small
// report took a quarter longer); closing every connection on the calling
// thread instead waits for each to unmap the file in turn (a dozen
// milliseconds on a distributor's file).
struct OneState::Lanes {
    enum class Phase { Opening, Run, Stop };
    std::mutex m;
    std::condition_variable cv;
    Phase phase = Phase::Opening;
    std::vector<db::Database> dbs;
    std::size_t opened = 0;
    std::exception_ptr open_failed, task_failed;
    const std::vector<Task>* tasks = nullptr;
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    db::Database here;  // the calling thread's

    void fail(std::exception_ptr& into) {
        std::lock_guard lock(m);
        if (!into) into = std::current_exception();
    }
    void run_tasks(db::Database& db) {
        try {
            for (std::size_t i = next++; i < tasks->size(); i = next++) run_task((*tasks)[i], db);
        } catch (...) {
            fail(task_failed);
        }
    }
    void lane(const std::filesystem::path& file, std::size_t i) {
        try {
            dbs[i] = open_reader(file);
        } catch (...) {
            fail(open_failed);
        }
        std::unique_lock lock(m);
        ++opened;
        cv.notify_all();
        cv.wait(lock, [&] { return phase != Phase::Opening; });
        const bool run = phase == Phase::Run;
        lock.unlock();
        if (run) run_tasks(dbs[i]);
        dbs[i] = db::Database();
    }
    void end(Phase to) {
        {
            std::lock_guard lock(m);
            phase = to;
        }
        cv.notify_all();
        for (auto& t : threads) t.join();
        threads.clear();
    }
};

OneState::OneState(db::Database& own, std::size_t width) : own_(own), lanes_(std::make_unique<Lanes>()) {
    const char* name = sqlite3_db_filename(own.handle(), "main");
    const std::filesystem::path file = name && *name ? std::filesystem::path(name) : db::database_path();
    const std::size_t cores = std::max(2u, usable_cores());
    const std::size_t wanted = std::clamp<std::size_t>(width, 1, std::min(cores, kWidest));
    Lanes& l = *lanes_;
    // Every reader is opened and has read the schema before the state is
    // taken, so that taking it is only each read beginning.
    l.dbs.resize(wanted - 1);
    try {
        for (std::size_t i = 0; i + 1 < wanted; ++i) l.threads.emplace_back([&l, file, i] { l.lane(file, i); });
    } catch (...) {
        // No more threads to be had: the lanes started and this thread read.
    }
    try {
        own_.exec("SELECT 1 FROM sqlite_schema LIMIT 0");
        l.here = open_reader(file);
        {
            std::unique_lock lock(l.m);
            l.cv.wait(lock, [&] { return l.opened == l.threads.size(); });
            if (l.open_failed) std::rethrow_exception(l.open_failed);
        }
        std::vector<db::Database*> readers{&own_, &l.here};
        for (std::size_t i = 0; i < l.threads.size(); ++i) readers.push_back(&l.dbs[i]);
        db::begin_reads_of_one_state(readers);
        if (state_seam) state_seam(readers);
    } catch (...) {
        l.end(Lanes::Phase::Stop);
        throw;
    }
}

OneState::~OneState() {
    if (lanes_) lanes_->end(Lanes::Phase::Stop);
    // `own` reads on as before.
    sqlite3_exec(own_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void OneState::run_together(const std::vector<Task>& tasks) {
    if (!lanes_) {
        for (const Task& task : tasks) run_task(task, own_);
        return;
    }
    Lanes& l = *lanes_;
    {
        std::lock_guard lock(l.m);
        l.tasks = &tasks;
        l.phase = Lanes::Phase::Run;
    }
    l.cv.notify_all();
    l.run_tasks(l.here);
    l.here = db::Database();
    l.end(Lanes::Phase::Run);
    const std::exception_ptr failed = l.task_failed;
    lanes_.reset();
    if (failed) std::rethrow_exception(failed);
}

std::unordered_map<std::int64_t, ItemSales> item_sales(OneState& state, std::vector<Task> beside) {
    // The lines of each slice of item ids in one pass over the item index.
    // The items that also have lines on dummy memos are summed again over
    // their real lines alone, leaving the dummy lines out by row id (which the
    // index holds, so no line is looked up): taking the dummy lines back out
    // of the whole sum is not the sum of the real lines (0.1 real and 0.2
    // dummy gave 0.10000000000000003), and testing every line against the
    // dummy ones would double the cost of the pass. The dummy lines are read
    // once, from the dummy memos (CROSS JOIN leads with them).
    constexpr int kSlices = 16;
    constexpr std::size_t kDummyParts = 4;
    std::optional<std::int64_t> low, high;
    std::set<std::int64_t> dummy_items;
    std::string dummy_ids = "[";
    {
        db::Database& db = state.own();
        // Text ids sort after every number and are never read as ids.
        db::Statement first = db.prepare("SELECT MIN(item_id) FROM invoice_items");
        db::Statement last = db.prepare("SELECT MAX(item_id) FROM invoice_items WHERE item_id <= 9223372036854775807");
        std::int64_t v = 0;
        if (first.step() && first.read(0, v)) low = v;
        if (last.step() && last.read(0, v)) high = v;
        db::Statement dummy = db.prepare(
            "SELECT ii.item_id, ii.id FROM invoices inv CROSS JOIN invoice_items ii ON ii.invoice_id = inv.id "
            "WHERE COALESCE(inv.is_dummy, 0) <> 0");
        while (dummy.step()) {
            std::int64_t item = 0, id = 0;
            if (!dummy.read(0, item) || !dummy.read(1, id)) continue;
            dummy_items.insert(item);
            if (dummy_ids.size() > 1) dummy_ids += ',';
            dummy_ids += std::to_string(id);
        }
    }
    dummy_ids += ']';
    // The items with dummy lines, in a few lists of about equal length.
    std::vector<std::string> item_lists;
    {
        const std::size_t per = dummy_items.size() / kDummyParts + 1;
        std::size_t n = 0;
        for (std::int64_t item : dummy_items) {
            if (n++ % per == 0) item_lists.emplace_back("[");
            else item_lists.back() += ',';
            item_lists.back() += std::to_string(item);
        }
        for (std::string& list : item_lists) list += ']';
    }
    // One slice over every line when the bounds are not whole numbers.
    std::vector<std::pair<std::int64_t, std::int64_t>> slices;
    if (low && high) slices = key_ranges(*low, *high, kSlices);
    const bool whole = slices.empty();
    if (whole) slices.emplace_back(0, 0);

    std::vector<std::vector<ItemLines>> lines(slices.size());
    std::vector<std::vector<ItemLines>> real_lines(item_lists.size());
    // The tasks beside start first (they are the longest single reads), then
    // the items with dummy lines, then the slices.
    std::vector<Task> tasks;
    for (Task& t : beside) tasks.push_back(std::move(t));
    for (std::size_t i = 0; i < item_lists.size(); ++i)
        tasks.push_back([&, i](db::Database& db) {
            db::Statement st = db.prepare(
                "SELECT item_id, SUM(quantity), SUM(total_price), COUNT(*) FROM invoice_items "
                "WHERE item_id IN (SELECT value FROM json_each(?1)) AND id NOT IN (SELECT value FROM json_each(?2)) "
                "GROUP BY item_id");
            st.bind(1, item_lists[i]).bind(2, dummy_ids);
            db::each_row<ItemLines>(st, read_item_lines, [&](const ItemLines& r) { real_lines[i].push_back(r); });
        });
    for (std::size_t i = 0; i < slices.size(); ++i)
        tasks.push_back([&, i](db::Database& db) {
            db::Statement st =
                db.prepare(whole ? "SELECT item_id, SUM(quantity), SUM(total_price), COUNT(*) FROM invoice_items "
                                   "WHERE item_id IS NOT NULL GROUP BY item_id"
                                 : "SELECT item_id, SUM(quantity), SUM(total_price), COUNT(*) FROM invoice_items "
                                   "WHERE item_id BETWEEN ?1 AND ?2 GROUP BY item_id");
            if (!whole) st.bind(1, slices[i].first).bind(2, slices[i].second);
            db::each_row<ItemLines>(st, read_item_lines, [&](const ItemLines& r) { lines[i].push_back(r); });
        });
    state.run_together(tasks);

    std::unordered_map<std::int64_t, ItemSales> sales;
    for (const auto& slice : lines)
        for (const ItemLines& r : slice) sales[r.id] = r.sales;
    // An item sold on dummy memos alone has no real line and is left out.
    for (std::int64_t item : dummy_items) sales.erase(item);
    for (const auto& part : real_lines)
        for (const ItemLines& r : part) sales[r.id] = r.sales;
    return sales;
}

PostedVouchers posted_vouchers(db::Database& db) {
    PostedVouchers v;
    db::Statement s = db.prepare(
        "SELECT voucher_type, COALESCE(SUM(amount), 0.0) FROM vouchers WHERE status = 'POSTED' AND "
        "voucher_type IN ('CRV', 'CPV', 'BRV', 'BPV') GROUP BY voucher_type");
    while (s.step()) {
        std::string type;
        double sum = 0.0;
        if (!s.read(0, type) || !s.read(1, sum)) continue;
        if (type == "CRV") v.crv = sum;
        else if (type == "CPV") v.cpv = sum;
        else if (type == "BRV") v.brv = sum;
        else if (type == "BPV") v.bpv = sum;
    }
    return v;
}

}  // namespace orvanta::reports::detail
