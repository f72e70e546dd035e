// The reports that read on several connections at once answer from one
// committed state of the file, whatever is saved between their reads.
#include <condition_variable>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "commands/reports/internal.hpp"
#include "commands/reports/reports_fixture.hpp"
#include "support/scoped_env.hpp"

namespace orvanta::testing {
namespace {

using json = nlohmann::json;

// Runs a save once `k` of a reply's reads (its tasks) have ended, before any
// further one begins: the reads begun first run on, the later ones wait.
class SaveAfter {
public:
    SaveAfter(std::size_t k, std::function<std::string()> save) : k_(k), save_(std::move(save)) {}

    void operator()(const std::function<void()>& run) {
        {
            std::unique_lock lock(m_);
            if (begun_++ >= k_) {
                if (ended_ == k_) save_now();  // k = 0: before any read
                cv_.wait(lock, [&] { return saved_; });
            }
        }
        run();
        std::lock_guard lock(m_);
        if (++ended_ == k_) save_now();
    }

    bool saved() {
        std::lock_guard lock(m_);
        return saved_;
    }
    std::size_t tasks() {
        std::lock_guard lock(m_);
        return begun_;
    }
    // What the save answered ("" when it saved).
    std::string failure() {
        std::lock_guard lock(m_);
        return failure_;
    }

private:
    void save_now() {
        if (saved_) return;
        failure_ = save_();
        saved_ = true;
        cv_.notify_all();
    }

    std::mutex m_;
    std::condition_variable cv_;
    std::size_t k_;
    std::function<std::string()> save_;
    std::size_t begun_ = 0, ended_ = 0;
    bool saved_ = false;
    std::string failure_;
};

// Sets the seam for a scope and takes it away again, whatever happens.
class Seam {
public:
    explicit Seam(SaveAfter& s) {
        reports::detail::set_task_seam([&s](const std::function<void()>& run) { s(run); });
    }
    ~Seam() { reports::detail::set_task_seam({}); }
    Seam(const Seam&) = delete;
    Seam& operator=(const Seam&) = delete;
};

class OneStateTest : public ReportsDb {
protected:
    void SetUp() override {
        ReportsDb::SetUp();
        sql("UPDATE stores SET license_expiry = '2099-12-31'");
        sql("INSERT INTO customers (code, name) VALUES ('C-1', 'City Pharmacy'), ('C-2', 'Other Chemists')");
        sql("INSERT INTO suppliers (id, name) VALUES (1, 'Supplier')");
        a_ = item("Amoxil", "SKU-A");
        const auto b = item("Brufen", "SKU-B");
        item("Calpol", "SKU-C");
        late_ = batch(a_, 45, "2099-06-30", 1, 5.0, "A-LATE");
        batch(b, 200, "2095-01-01", 1, 5.0, "B-1");
        const auto first = invoice("SOB-1", "City Pharmacy", 300.0);
        line(first, a_, 2, 50.0, 100.0);
        line(first, b, 4, 50.0, 200.0);
        line(invoice("SOB-2", "Other Chemists", 50.0), b, 1, 50.0, 50.0);
        line(invoice("DUM-1", "Other Chemists", 70.0, ", is_dummy", ", 1"), a_, 7, 10.0, 70.0);
        voucher("CRV-1", "CRV", 100.0);
        voucher("BPV-1", "BPV", 40.0);
        sql("INSERT INTO purchases (purchase_number, supplier_id, store_id, total_amount) VALUES ('PO-1', 1, 1, 90)");
        sql("INSERT INTO purchase_items (purchase_id, item_id, batch_number, expiry_date, quantity, purchase_price, "
            "total_price) VALUES (" +
            std::to_string(last_id()) + ", " + std::to_string(a_) + ", 'A-LATE', '2099-06-30', 18, 5, 90)");
    }

    // Before each save Amoxil holds 50 units, 5 of them in a batch that
    // expires first: the sale of 10 empties that batch and takes 5 of the
    // other (two parts of the expiry report), and leaves the item low on stock.
    void stock_up() {
        sql("UPDATE batches SET quantity = 45 WHERE id = " + std::to_string(late_));
        batch(a_, 5, "2090-01-01", 1, 5.0, "A-NEAR-" + std::to_string(++restocks_));
    }

    // A cash sale over the reporting threshold, so that it is also written to
    // the vault; "" when it saved, else its failure text.
    std::string sell() {
        const Reply r = cash_sale("City Pharmacy", a_, 10, 50000.0);
        return r.ok ? "" : r.text;
    }

    std::int64_t a_ = 0, late_ = 0;
    int restocks_ = 0;

private:
    ScopedEnv tz_{"TZ", std::string("Asia/Karachi")};
};

// Every reply that reads on several connections at once.
const std::pair<const char*, json> kParallelReports[] = {
    {"get_stock_position", {{"dateFrom", "2000-01-01"}, {"dateTo", "2099-12-31"}}},
    {"get_product_reports", json::object()},
    {"get_analytics_summary", json::object()},
    {"get_dashboard_stats", json::object()},
    {"get_alerts_summary", json::object()},
    {"get_temporal_analytics", {{"dimension", "HOUR"}}},
    {"get_temporal_analytics", {{"dimension", "DAY"}}},
    {"get_expiry_report", json::object()},
    {"export_ims_sas_data", {{"exportType", "CSV"}, {"dateFrom", "2000-01-01"}, {"dateTo", "2099-12-31"}}},
};

// For every k, a sale is committed once k of the report's reads have ended:
// the reply is the one read just before the sale or just after it, never one
// that has part of it.
TEST_F(OneStateTest, AReplyIsOfTheStateBeforeOrAfterASaveCommittedBetweenItsReads) {
    for (const auto& [command, args] : kParallelReports) {
        SCOPED_TRACE(std::string(command) + " " + args.dump());
        // How many reads the reply makes here, counted on a run without a save.
        std::size_t reads = 0;
        {
            SaveAfter count(static_cast<std::size_t>(-1), [] { return std::string(); });
            Seam seam(count);
            ASSERT_TRUE(call(command, args).ok);
            reads = count.tasks();
        }
        ASSERT_GE(reads, 2u);
        for (std::size_t k = 0; k <= reads; ++k) {
            SCOPED_TRACE("saved after " + std::to_string(k) + " of " + std::to_string(reads) + " reads");
            stock_up();
            const Reply before = call(command, args);
            SaveAfter save(k, [this] { return sell(); });
            Reply during;
            {
                Seam seam(save);
                during = call(command, args);
            }
            const Reply after = call(command, args);
            ASSERT_TRUE(save.saved());
            ASSERT_EQ(save.failure(), "");
            ASSERT_TRUE(before.ok && during.ok && after.ok) << during.text;
            ASSERT_NE(before.text, after.text);  // the sale shows in the reply
            EXPECT_TRUE(during.text == before.text || during.text == after.text)
                << "before: " << before.text << "\nduring: " << during.text << "\nafter:  " << after.text;
        }
    }
}

// Another connection holds the write lock with a sale of its own not yet
// committed, as a terminal in the middle of a save does: every report answers
// while the lock is held (one that waited for it would fail with "database is
// locked" once the busy timeout ran out), with the committed state alone.
TEST_F(OneStateTest, EveryReportAnswersWhileAnotherConnectionHoldsTheWriteLock) {
    std::vector<std::string> before;
    for (const auto& [command, args] : kParallelReports) {
        const Reply r = call(command, args);
        ASSERT_TRUE(r.ok) << command << ": " << r.text;
        before.push_back(r.text);
    }
    db::Database terminal = db::open_database();
    db::Transaction held(terminal, db::Begin::Immediate);
    terminal.exec(
        "INSERT INTO invoices (invoice_number, customer_name, total_amount, tax_amount, discount_amount, net_amount) "
        "VALUES ('SOB-HELD', 'City Pharmacy', 500, 0, 0, 500)");
    terminal.exec("UPDATE batches SET quantity = quantity - 1");
    for (std::size_t i = 0; i < std::size(kParallelReports); ++i) {
        const auto& [command, args] = kParallelReports[i];
        SCOPED_TRACE(std::string(command) + " " + args.dump());
        const Reply during = call(command, args);
        ASSERT_TRUE(during.ok) << during.text;
        EXPECT_EQ(during.text, before[i]);
    }
}

}  // namespace
}  // namespace orvanta::testing
