// Stock through every document that moves it, against a small model of its
// own: random runs (fixed seeds) of purchases, sales with bonus units across
// several batches, sales returns, purchase returns, dummy locks, invoice and
// purchase deletions and the demo load and purge, all through the commands a
// page calls. After every step each batch must hold what the model says, and
// the stock position over the days around today must walk back to the stock
// that came in without a document.
#include <algorithm>
#include <chrono>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/command_test.hpp"
#include "support/scoped_env.hpp"
#include "util/time.hpp"

namespace orvanta::testing {
namespace {

using json = nlohmann::json;

// The steps choose a store with pick(2) and an expiry with pick(3), so those numbers must change
// together with the lengths of these two arrays.
constexpr std::int64_t kStores[] = {1, 3};
// The middle date is also the expiry of the batches added by hand, so bought and hand-added stock
// can tie and the draw has to fall back on the id. The earlier date lets a batch bought later be
// sold before older stock.
constexpr const char* kExpiries[] = {"2031-03-31", "2031-06-30", "2032-01-31"};

// The members are filled by position in several places, so their order matters. quantity moves
// with every document, while received stays at what first came in; the purchase deletion compares
// the two, and the stock position counts received.
struct ModelBatch {
    std::int64_t item = 0, store = 0;
    std::string expiry;
    std::int64_t quantity = 0;
    std::int64_t purchase = 0;  // the purchase that brought it in, 0 for a batch added by hand
    std::int64_t received = 0;
};

// One invoice row, which is one batch drawn for one sale line. quantity already includes the
// bonus: 5 charged and 3 free units from a single batch give quantity 8, bonus 3.
struct ModelRow {
    std::int64_t item, batch, quantity, bonus;
    bool operator==(const ModelRow&) const = default;
    // GoogleTest finds this by argument-dependent lookup and prints readable rows when two row
    // lists differ, instead of raw bytes.
    friend void PrintTo(const ModelRow& r, std::ostream* os) {
        *os << "(item " << r.item << ", batch " << r.batch << ", " << r.quantity << " units, bonus " << r.bonus << ")";
    }
};

// A locked invoice stays in the map, because it can still be picked for a return, a second lock or
// a deletion. It no longer counts as dispatched stock.
struct ModelInvoice {
    std::vector<ModelRow> rows;
    bool locked = false;
};

struct ModelReturnLine {
    std::int64_t item, batch, quantity;
};

struct ModelSalesReturn {
    std::int64_t invoice = 0;  // 0: against no invoice
    std::vector<ModelReturnLine> lines;
};

// What the model saw happen, so a run that never reached a path fails.
struct Reached {
    // Each counter is raised by the step that takes its path and must be above 0 when the run
    // ends.
    int bonus_past_first_batch = 0, lock_after_return = 0, refused_after_lock = 0, delete_refused = 0,
        return_to_emptied = 0, purchase_deleted = 0, invoice_deleted = 0;
};

// The fixed width with leading zeros makes plain string comparison follow the calendar, which the
// draw relies on when it compares an expiry with today.
std::string ymd(std::chrono::sys_days d) {
    const std::chrono::year_month_day t{d};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(t.year()), static_cast<unsigned>(t.month()),
                  static_cast<unsigned>(t.day()));
    return buf;
}

// The parameter is a pair: the seed of the random run and the time zone it runs in.
class StockModel : public CommandTest, public ::testing::WithParamInterface<std::tuple<unsigned, const char*>> {
protected:
    // Every random choice comes from this one generator, so one more or one fewer draw anywhere
    // changes all later steps of every seed.
    std::mt19937 rng;
    std::int64_t items[2] = {0, 0};
    // Keyed by batch id and so walked in id order; the draw needs that order to settle equal
    // expiries.
    std::map<std::int64_t, ModelBatch> batches;
    std::map<std::int64_t, ModelInvoice> invoices;   // live invoices
    std::map<std::int64_t, std::int64_t> purchases;  // live purchase -> lines
    // An invoice with a return against it cannot be deleted, so the invoice a return names stays
    // in the map of live invoices.
    std::vector<ModelSalesReturn> sales_returns;     // never deleted
    std::vector<ModelReturnLine> purchase_returns;   // never deleted
    // This is the opening stock that the position must show after every step.
    std::map<std::int64_t, std::int64_t> seeded;     // item -> units added without a document
    int documents = 0;
    Reached reached;

    // Gives 0 to n - 1. n must be at least 1, since the distribution needs a range that is not
    // empty, so callers leave early when a map has nothing to pick.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    std::int64_t between(std::int64_t lo, std::int64_t hi) {
        return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng);
    }
    template <class Map>
    std::int64_t any_key(const Map& m) {
        // The map must not be empty. Its keys are ordered, so the same random number gives the
        // same key in every run of a seed.
        auto it = m.begin();
        std::advance(it, pick(static_cast<int>(m.size())));
        return it->first;
    }

    void SetUp() override {
        CommandTest::SetUp();
        sql("UPDATE stores SET license_expiry = '2099-12-31'");
        // Seeding comes before the first batch is added, because the opening quantities are random
        // too.
        rng.seed(std::get<0>(GetParam()));
        for (int i = 0; i < 2; ++i) {
            const std::string sku = "SKU-" + std::to_string(i);
            json it = ok("add_item", json{{"name", "Item " + sku}, {"sku", sku}, {"unit", "Box"}, {"basePrice", 10}});
            items[i] = it["id"];
        }
        ok("add_supplier", json{{"name", "Getz Pharma"}});
        // Stock without a document: one batch per item and store, and an
        // expired one that no sale may draw.
        for (std::int64_t item : items) {
            for (std::int64_t store : kStores) add_batch(item, store, "2031-06-30", between(5, 20));
            // Sales skip this batch, but returns can still add to it or take from it, and it
            // counts in the closing stock.
            add_batch(item, 1, "2020-01-31", 9);
        }
    }

    // Used only in the setup, where no batch is ever removed, so the current size of the map gives
    // each batch its own number.
    void add_batch(std::int64_t item, std::int64_t store, const std::string& expiry, std::int64_t quantity) {
        json b = ok("add_batch", json{{"itemId", item},
                                      {"storeId", store},
                                      {"batchNumber", "H-" + std::to_string(batches.size())},
                                      {"expiryDate", expiry},
                                      {"quantity", quantity},
                                      {"purchasePrice", 5}});
        batches[b["id"]] = {item, store, expiry, quantity, 0, quantity};
        seeded[item] += quantity;
    }

    // ---- the steps: each runs the command and moves the model as it must ----

    void purchase() {
        const std::int64_t store = kStores[pick(2)];
        json lines = json::array();
        std::vector<ModelBatch> added;
        // One or two lines; the random count is drawn once, when the loop starts. Both lines may
        // name the same item and still become two batches.
        for (int n = 1 + pick(2); n > 0; --n) {
            const std::int64_t item = items[pick(2)];
            const std::string number = "P-" + std::to_string(++documents) + "-" + std::to_string(n);
            const std::int64_t quantity = between(1, 25);
            const std::string expiry = kExpiries[pick(3)];
            lines.push_back({{"item_id", item},
                             {"batch_number", number},
                             {"expiry_date", expiry},
                             {"quantity", quantity},
                             {"purchase_price", 5.0}});
            // The purchase is 0 for now, as its id is known only after the command has run.
            added.push_back({item, store, expiry, quantity, 0, quantity});
        }
        json p = ok("create_purchase_atomic", json{{"supplierId", 1}, {"storeId", store}, {"items", lines}});
        const std::int64_t id = p["id"];
        purchases[id] = static_cast<std::int64_t>(added.size());
        // The new batch ids are read back in line order and matched one by one with the batches
        // prepared above. Without the ordering, the quantity of one line could be tied to the
        // batch of another.
        auto st = conn().prepare("SELECT batch_id FROM purchase_items WHERE purchase_id = ?1 ORDER BY id");
        st.bind(1, id);
        for (ModelBatch& b : added) {
            // A failed assertion leaves only this function; the test loop then stops on the
            // recorded failure. The same goes for the assertions in the other steps and checks.
            ASSERT_TRUE(st.step());
            b.purchase = id;
            batches[st.get_i64(0)] = b;
        }
    }

    // Earliest expiry first, ties by id; expired and empty batches never.
    std::vector<std::pair<std::int64_t, std::int64_t>> draw(std::int64_t item, std::int64_t store, std::int64_t units,
                                                            const std::string& today) {
        // Returns pairs of batch and units without changing the model. With 4 units expiring in
        // March and 10 in June, a draw of 9 gives 4 and 5. A batch that expires today still
        // counts.
        std::vector<std::int64_t> order;
        for (const auto& [id, b] : batches)
            if (b.item == item && b.store == store && b.quantity > 0 && b.expiry >= today) order.push_back(id);
        // The ids were gathered in ascending order and the sort is stable, so batches with the
        // same expiry stay in id order.
        std::stable_sort(order.begin(), order.end(),
                         [&](std::int64_t a, std::int64_t b) { return batches[a].expiry < batches[b].expiry; });
        std::vector<std::pair<std::int64_t, std::int64_t>> taken;
        for (std::int64_t id : order) {
            if (units == 0) break;
            const std::int64_t take = std::min(units, batches[id].quantity);
            taken.push_back({id, take});
            units -= take;
        }
        // A draw is all or nothing: 15 units against a stock of 14 gives an empty list, which the
        // sale reads as not enough.
        if (units > 0) taken.clear();
        return taken;
    }

    void sale(const std::string& today) {
        const std::int64_t store = kStores[pick(2)];
        json lines = json::array();
        std::vector<std::tuple<std::int64_t, std::int64_t, std::int64_t>> wanted;  // item, charged, bonus
        for (int n = 1 + pick(2); n > 0; --n) {
            const std::int64_t item = items[pick(2)];
            const std::int64_t quantity = between(1, 12);
            // About half of the lines carry no bonus. The others may have more bonus than charged
            // units, which helps the bonus to run past the first batch.
            const std::int64_t bonus = pick(2) == 0 ? 0 : between(1, 10);
            lines.push_back({{"item_id", item},
                             {"quantity", quantity},
                             {"bonus_quantity", bonus},
                             {"unit_price", 10.0},
                             {"total_price", 10.0 * static_cast<double>(quantity)}});
            wanted.push_back({item, quantity, bonus});
        }
        // The model draws line after line from a copy, as the sale does.
        const auto before = batches;
        std::vector<ModelRow> rows;
        bool enough = true;
        for (const auto& [item, charged, bonus] : wanted) {
            // Charged and free units are drawn together, so a line can fail for want of its bonus
            // alone.
            const auto taken = draw(item, store, charged + bonus, today);
            if (taken.empty()) {
                enough = false;
                break;
            }
            // Free units fill the earliest batches first. With 2 charged and 6 free units over
            // batches holding 5 and 10, the draw takes 5 and 3; the first row is all bonus, and
            // the second has 1 free and 2 charged units.
            std::int64_t free_left = bonus;
            for (const auto& [batch, units] : taken) {
                const std::int64_t free_units = std::min(free_left, units);
                free_left -= free_units;
                rows.push_back({item, batch, units, free_units});
                // Taken off at once, so that a second line for the same item sees only what the
                // first one left.
                batches[batch].quantity -= units;
            }
            if (bonus > taken.front().second) ++reached.bonus_past_first_batch;
        }
        const Reply r = call("create_invoice_atomic", json{{"customerName", "City Pharmacy"},
                                                           {"storeId", store},
                                                           {"items", lines},
                                                           {"taxAmount", 0.0},
                                                           {"discountAmount", 0.0},
                                                           {"paymentMethod", "CREDIT"},
                                                           {"userId", 1}});
        if (!enough) {
            // A refused sale must move nothing, so lines that did fit before the short one are put
            // back as well.
            batches = before;
            EXPECT_FALSE(r.ok) << r.text;
            // A search from the end that may only match at position 0 is a test for how the text
            // starts.
            EXPECT_EQ(r.text.rfind("INSUFFICIENT STOCK: ", 0), 0u) << r.text;
            return;
        }
        ASSERT_TRUE(r.ok) << r.text;
        const std::int64_t id = json::parse(r.text)["id"];
        invoices[id] = {rows, false};
        // The rows as stored: one per batch drawn, each row's bonus the free
        // units of its own batch, so its charged units are never below 0.
        std::vector<ModelRow> stored;
        auto st = conn().prepare(
            "SELECT item_id, batch_id, quantity, bonus_quantity FROM invoice_items WHERE invoice_id = ?1 ORDER BY id");
        st.bind(1, id);
        while (st.step()) stored.push_back({st.get_i64(0), st.get_i64(1), st.get_i64(2), st.get_i64(3)});
        // The comparison includes the order of the rows, so the command must store them line by
        // line and, within a line, batch by batch as drawn.
        EXPECT_EQ(stored, rows);
    }

    // Counts units per item over all rows of the invoice, bonus included, whichever batch a return
    // went to. Rows of 5 and 3 with 2 returned leave 6. The invoice must be live, or the lookup
    // throws.
    std::int64_t left_to_return(std::int64_t invoice, std::int64_t item) {
        const ModelInvoice& inv = invoices.at(invoice);
        // The lock has already brought back whatever was still out, so nothing is left for a
        // return.
        if (inv.locked) return 0;
        std::int64_t left = 0;
        for (const ModelRow& r : inv.rows)
            if (r.item == item) left += r.quantity;
        for (const ModelSalesReturn& sr : sales_returns)
            if (sr.invoice == invoice)
                for (const ModelReturnLine& l : sr.lines)
                    if (l.item == item) left -= l.quantity;
        return left;
    }

    void sales_return() {
        std::int64_t invoice = 0;
        std::int64_t item = items[pick(2)];
        // While invoices exist, about four returns in five name one. The item then comes from one
        // of its rows, so a refusal turns on the quantity and not on an item the invoice never
        // had.
        if (!invoices.empty() && pick(5) != 0) {
            invoice = any_key(invoices);
            const auto& rows = invoices[invoice].rows;
            item = rows[static_cast<std::size_t>(pick(static_cast<int>(rows.size())))].item;
        }
        // Any batch of the item, sold out or not, in its own store.
        std::vector<std::int64_t> of_item;
        // This list is never empty, because the batches added by hand belong to no purchase and
        // are never removed.
        for (const auto& [id, b] : batches)
            if (b.item == item) of_item.push_back(id);
        // The batch need not be one the invoice drew from; the limit is per item, and the units go
        // to the batch named here.
        const std::int64_t batch = of_item[static_cast<std::size_t>(pick(static_cast<int>(of_item.size())))];
        const std::int64_t quantity = between(1, 8);
        json args = {
            {"customerName", "City Pharmacy"},
            {"storeId", batches[batch].store},
            {"reason", "Damaged"},
            {"items", {{{"item_id", item}, {"batch_id", batch}, {"quantity", quantity}, {"unit_price", 10.0}}}}};
        if (invoice != 0) args["invoiceId"] = invoice;
        const Reply r = call("create_sales_return_atomic", args);
        if (invoice != 0 && quantity > left_to_return(invoice, item)) {
            EXPECT_FALSE(r.ok) << r.text;
            const std::int64_t left = std::max<std::int64_t>(left_to_return(invoice, item), 0);
            EXPECT_NE(r.text.find("has " + std::to_string(left) + " left to return."), std::string::npos) << r.text;
            if (invoices[invoice].locked) ++reached.refused_after_lock;
            return;
        }
        ASSERT_TRUE(r.ok) << r.text;
        // Checked before the units are added, as afterwards the batch is no longer empty.
        if (batches[batch].quantity == 0) ++reached.return_to_emptied;
        batches[batch].quantity += quantity;
        sales_returns.push_back({invoice, {{item, batch, quantity}}});
    }

    void purchase_return() {
        const std::int64_t batch = any_key(batches);
        // Reaches two units past the stock, so both outcomes occur. A batch of 10 gets 1 to 12,
        // where 11 and 12 are refused; an empty batch gets 1 to 3, all refused.
        const std::int64_t quantity = between(1, std::max<std::int64_t>(batches[batch].quantity, 1) + 2);
        const Reply r = call("create_purchase_return_atomic", json{{"supplierId", 1},
                                                                   {"storeId", batches[batch].store},
                                                                   {"reason", "Expiry"},
                                                                   {"items",
                                                                    {{{"item_id", batches[batch].item},
                                                                      {"batch_id", batch},
                                                                      {"quantity", quantity},
                                                                      {"unit_price", 5.0}}}}});
        if (quantity > batches[batch].quantity) {
            EXPECT_FALSE(r.ok) << r.text;
            return;
        }
        ASSERT_TRUE(r.ok) << r.text;
        batches[batch].quantity -= quantity;
        purchase_returns.push_back({batches[batch].item, batch, quantity});
    }

    void lock() {
        if (invoices.empty()) return;
        const std::int64_t id = any_key(invoices);
        ModelInvoice& inv = invoices[id];
        // The command must also succeed on an invoice that is already locked, so the call comes
        // before the early return.
        ASSERT_TRUE(call("flag_dummy_invoice", json{{"invoiceId", id}, {"reason", "test"}}).ok);
        if (inv.locked) return;  // a second lock moves nothing
        // Per item, what the invoice still has out goes back to its rows'
        // batches in row order, never more to a row than it took.
        std::map<std::int64_t, std::int64_t> out;
        // Worked out while the invoice still counts as open. An item on several rows gets the same
        // figure each time, and the loop below shares it out.
        for (const ModelRow& r : inv.rows) out[r.item] = left_to_return(id, r.item);
        for (const ModelSalesReturn& sr : sales_returns)
            if (sr.invoice == id) {
                ++reached.lock_after_return;
                break;
            }
        for (const ModelRow& r : inv.rows) {
            // With rows of 5 and 3 and 2 units already returned, 6 are out: the first batch gets 5
            // back and the second gets 1. Together with the return, that makes the 8 sold.
            const std::int64_t back = std::min(out[r.item], r.quantity);
            if (back <= 0) continue;
            out[r.item] -= back;
            batches[r.batch].quantity += back;
        }
        // Set last, because left_to_return gives 0 for a locked invoice and nothing would go back.
        inv.locked = true;
    }

    void delete_invoice() {
        if (invoices.empty()) return;
        const std::int64_t id = any_key(invoices);
        std::string returned;
        // One return is enough to block the deletion, whether or not the invoice is locked.
        for (const ModelSalesReturn& sr : sales_returns)
            if (sr.invoice == id) returned = "has one";
        const Reply r = call("delete_invoice", json{{"id", id}});
        if (!returned.empty()) {
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.text.rfind("INVOICE_RETURNED: Invoice ", 0), 0u) << r.text;
            EXPECT_NE(r.text.find("Nothing was deleted."), std::string::npos) << r.text;
            ++reached.delete_refused;
            return;
        }
        ASSERT_TRUE(r.ok) << r.text;
        // A locked invoice has already given its units back, and adding them again would count
        // them twice. No returns need taking off here, since an invoice with any was refused
        // above.
        if (!invoices[id].locked)
            for (const ModelRow& row : invoices[id].rows) batches[row.batch].quantity += row.quantity;
        invoices.erase(id);
        ++reached.invoice_deleted;
    }

    // The quantity alone cannot show that a batch was used: one of 10 that sold 4 and got them
    // back by a lock holds 10 again, yet the invoice still names it. A deleted invoice no longer
    // counts.
    bool named_by_a_document(std::int64_t batch) {
        for (const auto& [id, inv] : invoices)
            for (const ModelRow& r : inv.rows)
                if (r.batch == batch) return true;
        for (const ModelSalesReturn& sr : sales_returns)
            for (const ModelReturnLine& l : sr.lines)
                if (l.batch == batch) return true;
        for (const ModelReturnLine& l : purchase_returns)
            if (l.batch == batch) return true;
        return false;
    }

    void delete_purchase() {
        if (purchases.empty()) return;
        const std::int64_t id = any_key(purchases);
        bool untouched = true;
        // Every batch of the purchase must hold exactly what came in and be named by no live
        // document. One used batch blocks the whole purchase.
        for (const auto& [bid, b] : batches)
            if (b.purchase == id && (b.quantity != b.received || named_by_a_document(bid))) untouched = false;
        const Reply r = call("delete_purchase", json{{"id", id}});
        if (!untouched) {
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.text.rfind("PURCHASE_STOCK_MOVED: ", 0), 0u) << r.text;
            return;
        }
        ASSERT_TRUE(r.ok) << r.text;
        // A purchase takes its batches with it. Those added by hand carry purchase 0, which
        // matches no real purchase.
        std::erase_if(batches, [&](const auto& kv) { return kv.second.purchase == id; });
        purchases.erase(id);
        ++reached.purchase_deleted;
    }

    // ---- the checks after every step ----

    void check_batches() {
        // Whole maps are compared, so a batch missing from either side fails as well as a wrong
        // quantity. Only the two items of this run are read, which leaves out the batches of any
        // other item.
        std::map<std::int64_t, std::int64_t> real, model;
        auto st = conn().prepare("SELECT id, quantity FROM batches WHERE item_id IN (?1, ?2)");
        st.bind(1, items[0]).bind(2, items[1]);
        while (st.step()) real[st.get_i64(0)] = st.get_i64(1);
        for (const auto& [id, b] : batches) model[id] = b.quantity;
        EXPECT_EQ(real, model);
    }

    // Over the days around today every document of the run is inside the
    // range, so the opening is the stock that came without one.
    void check_position(const std::string& from, const std::string& to) {
        json rows = ok("get_stock_position", json{{"dateFrom", from}, {"dateTo", to}});
        for (std::int64_t item : items) {
            // The figures must satisfy opening + inward - dispatched = closing. From an opening of
            // 28, a purchase of 10, a sale of 8 and a return of 2 give 28 + 12 - 8 = 32. Both
            // stores and expired batches count.
            std::int64_t inward = 0, dispatched = 0, closing = 0;
            for (const auto& [id, b] : batches)
                if (b.item == item) {
                    closing += b.quantity;
                    // What the purchase brought in, not what is left of it; the units sold since
                    // then appear under dispatched.
                    if (b.purchase != 0) inward += b.received;
                }
            for (const ModelSalesReturn& sr : sales_returns) {
                // A locked invoice drops out with its returns. For 8 sold and 2 returned, the lock
                // gave back 6, so the stock is where it started; counting the 2 as inward would
                // leave the sum 2 too high.
                if (sr.invoice != 0 && invoices.contains(sr.invoice) && invoices[sr.invoice].locked) continue;
                for (const ModelReturnLine& l : sr.lines)
                    if (l.item == item) inward += l.quantity;
            }
            for (const auto& [id, inv] : invoices)
                if (!inv.locked)
                    for (const ModelRow& r : inv.rows)
                        if (r.item == item) dispatched += r.quantity;
            // Goods sent back to a supplier count as dispatched and do not lower the inward
            // figure.
            for (const ModelReturnLine& l : purchase_returns)
                if (l.item == item) dispatched += l.quantity;
            const auto row =
                std::find_if(rows.begin(), rows.end(), [&](const json& r) { return r["item_id"] == item; });
            // Stops here if the report has no row for the item, as the lines below read through
            // the iterator.
            ASSERT_NE(row, rows.end());
            EXPECT_EQ((*row)["opening_stock"], seeded[item]) << "item " << item;
            EXPECT_EQ((*row)["inward_qty"], inward) << "item " << item;
            EXPECT_EQ((*row)["dispatched_qty"], dispatched) << "item " << item;
            EXPECT_EQ((*row)["closing_stock"], closing) << "item " << item;
        }
    }
};

TEST_P(StockModel, EveryBatchAndTheStockPositionFollowTheModelAfterEveryStep) {
    // The zone must be set before the clock is read, so that today is the local date of that zone.
    ScopedEnv tz("TZ", std::string(std::get<1>(GetParam())));
    const timeutil::CivilTime now = timeutil::local_now();
    const std::chrono::sys_days today{std::chrono::year{now.year} / now.month / now.day};
    const std::string today_text = ymd(today);
    // A day on either side keeps documents in range when the local and UTC dates differ, as in
    // Karachi from midnight to 05:00, and when a run crosses midnight.
    const std::string from = ymd(today - std::chrono::days{1}), to = ymd(today + std::chrono::days{1});

    const char* names[] = {"purchase",        "sale",           "sales return",
                           "purchase return", "lock",           "delete sale",
                           "delete purchase", "load demo data", "purge demo data"};
    // Names, weights and the cases of the switch share one index and must be changed together. The
    // weights add up to 23, so a sale comes up in 6 of 23 steps, about 21 times in 80.
    const int weights[] = {3, 6, 5, 2, 2, 2, 1, 1, 1};
    std::discrete_distribution<int> next(std::begin(weights), std::end(weights));
    for (int step = 1; step <= 80; ++step) {
        const int kind = next(rng);
        SCOPED_TRACE("step " + std::to_string(step) + ": " + names[kind]);
        switch (kind) {
            case 0: purchase(); break;
            case 1: sale(today_text); break;
            case 2: sales_return(); break;
            case 3: purchase_return(); break;
            case 4: lock(); break;
            case 5: delete_invoice(); break;
            case 6: delete_purchase(); break;
            // The demo steps do not touch the model, so loading or purging must leave the batches
            // and the position of this run's items as they were.
            case 7: ok("load_demo_pharma_data"); break;
            case 8: ok("purge_demo_data"); break;
        }
        check_batches();
        check_position(from, to);
        // Also catches a failed assertion inside a step, which by itself would not end the loop.
        // Returning here skips the path checks below, which mean nothing for a run cut short.
        if (HasFailure()) return;  // the first wrong step says it all
    }
    // Each run reaches the paths where stock went wrong before.
    EXPECT_GT(reached.bonus_past_first_batch, 0);
    EXPECT_GT(reached.lock_after_return, 0);
    EXPECT_GT(reached.refused_after_lock, 0);
    EXPECT_GT(reached.delete_refused, 0);
    EXPECT_GT(reached.return_to_emptied, 0);
    EXPECT_GT(reached.invoice_deleted, 0);
    EXPECT_GT(reached.purchase_deleted, 0);
}

// Six seeds in two zones make 12 runs, and each must reach every counted path. The standard leaves
// the distributions' algorithms to the library, so a seed may give other steps elsewhere; changed
// weights, step counts or draws may call for other seeds.
INSTANTIATE_TEST_SUITE_P(Seeds, StockModel,
                         ::testing::Combine(::testing::Values(2u, 7u, 13u, 25u, 31u, 32u),
                                            ::testing::Values("UTC", "Asia/Karachi")),
                         [](const auto& info) {
                             std::string zone = std::get<1>(info.param);
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so seed 2 in Karachi becomes seed2_Asia_Karachi.
                             std::replace(zone.begin(), zone.end(), '/', '_');
                             return "seed" + std::to_string(std::get<0>(info.param)) + "_" + zone;
                         });

}  // namespace
}  // namespace orvanta::testing
