// Stock stays consistent through purchase, sale, sales return, purchase return
// and purchase deletion: every batch quantity is checked after each step.
#include <map>
#include <vector>

#include "commands/purchasing/purchasing_fixture.hpp"

namespace orvanta::testing {
namespace {

using json = nlohmann::json;

// The two return steps read both the batch and the quantity of their Action, Sale reads only the
// quantity, and Purchase and DeletePurchase read neither, which is why those rows carry "" and 0.
enum class Step { Purchase, Sale, SalesReturn, PurchaseReturn, DeletePurchase };

// One row of a scenario: what to call and the whole stock expected afterwards. The stock is
// compared after refused steps too, so a row with succeeds = false also demands that the command
// changed no quantity.
struct Action {
    Step step;
    const char* batch;      // the batch a return names
    std::int64_t quantity;  // units sold or returned
    bool succeeds;
    std::map<std::string, std::int64_t> after;  // batch number -> quantity; a batch not listed must not exist
};

class StockFlow : public PurchasingTest {
protected:
    // Set by a successful Purchase and read by DeletePurchase. It is not cleared between
    // scenarios, so a scenario must start with its own Purchase or a later delete would name an
    // old id.
    std::int64_t purchase_id = 0;
    // Set by a successful sale and sent with each SalesReturn, which therefore needs a Sale before
    // it in the same scenario.
    std::int64_t invoice_id = 0;

    // Looks the id up at the time of the step, because each scenario deletes and recreates the
    // batches. The number must be spelled as stored, "A" and not the "a" that the purchase sends,
    // and it goes into the SQL unescaped, so it has to be a plain literal.
    std::int64_t batch_id(const std::string& number) {
        return scalar_i64("SELECT id FROM batches WHERE batch_number = '" + number + "'");
    }

    // A real sale of item 1 from store 1: the sale takes the units earliest
    // expiry first and writes one line row per batch drawn from.
    bool sell(std::int64_t quantity) {
        // A far-off date keeps the sale's outcome from depending on the licence date the store row
        // happened to have.
        sql("UPDATE stores SET license_expiry = '2099-12-31' WHERE id = 1");
        Reply r = call("create_invoice_atomic", json{{"customerName", "City Pharmacy"},
                                                     {"storeId", 1},
                                                     {"items",
                                                      {{{"item_id", 1},
                                                        {"quantity", quantity},
                                                        {"unit_price", 10.0},
                                                        {"total_price", 10.0 * static_cast<double>(quantity)}}}},
                                                     {"taxAmount", 0.0},
                                                     {"discountAmount", 0.0},
                                                     {"userId", 1}});
        // A refused sale leaves the previous id in place, so a later return still refers to the
        // last sale that went through.
        if (r.ok) invoice_id = json::parse(r.text)["id"];
        return r.ok;
    }

    // Carries out one step and reports only whether the command succeeded. It asserts nothing
    // itself, so the test can expect failure as easily as success. The ids kept in the fixture
    // link a step to the ones before it.
    bool run(const Action& a) {
        switch (a.step) {
            case Step::Purchase: {
                // The numbers are sent in lower case while the expected stock uses "A" and "B", so
                // upper-casing on save is checked as well. Batch a expires before b, which fixes
                // the order of a sale: 25 units take all 20 of A and 5 of B, leaving 0 and 25.
                Reply r = call("create_purchase_atomic", json{{"supplierId", 1},
                                                              {"storeId", 1},
                                                              {"items",
                                                               {{{"item_id", 1},
                                                                 {"batch_number", "a"},
                                                                 {"expiry_date", "2098-01-31"},
                                                                 {"quantity", 20},
                                                                 {"purchase_price", 5.0}},
                                                                {{"item_id", 1},
                                                                 {"batch_number", "b"},
                                                                 {"expiry_date", "2098-06-30"},
                                                                 {"quantity", 30},
                                                                 {"purchase_price", 5.0}}}}});
                if (r.ok) purchase_id = json::parse(r.text)["id"];
                return r.ok;
            }
            case Step::Sale: return sell(a.quantity);
            case Step::SalesReturn:
                return call("create_sales_return_atomic", json{{"customerName", "City Pharmacy"},
                                                               {"storeId", 1},
                                                               {"invoiceId", invoice_id},
                                                               {"reason", "Damaged"},
                                                               {"items",
                                                                {{{"item_id", 1},
                                                                  {"batch_id", batch_id(a.batch)},
                                                                  {"quantity", a.quantity},
                                                                  {"unit_price", 10.0}}}}})
                    .ok;
            case Step::PurchaseReturn:
                return call("create_purchase_return_atomic", json{{"supplierId", 1},
                                                                  {"storeId", 1},
                                                                  {"reason", "Expiry"},
                                                                  {"items",
                                                                   {{{"item_id", 1},
                                                                     {"batch_id", batch_id(a.batch)},
                                                                     {"quantity", a.quantity},
                                                                     {"unit_price", 5.0}}}}})
                    .ok;
            case Step::DeletePurchase: return call("delete_purchase", json{{"id", purchase_id}}).ok;
        }
        // Reached only if step holds a value outside the enumerators, since each case above
        // returns.
        return false;
    }

    // Reads the whole table without a filter, so an unexpected batch fails the comparison just as
    // a missing one does. A batch drawn down to zero still has its row and must be listed with 0.
    std::map<std::string, std::int64_t> quantities() {
        std::map<std::string, std::int64_t> out;
        auto st = conn().prepare("SELECT batch_number, quantity FROM batches");
        while (st.step()) out[st.get_text(0)] = st.get_i64(1);
        return out;
    }
};

TEST_F(StockFlow, EveryBatchQuantityIsRightAfterEachStep) {
    using S = Step;
    // In the first scenario B goes 30, 25, 15: 5 sold, then 10 sent back to the supplier. A goes
    // 20, 0, 4, so returning 5 of it is refused. The delete succeeds only in the last scenario,
    // where the one step before it, returning 31 of 30, was refused and moved nothing; the empty
    // map then means that both batches are gone.
    const std::vector<std::pair<const char*, std::vector<Action>>> scenarios = {
        {"the full road",
         {{S::Purchase, "", 0, true, {{"A", 20}, {"B", 30}}},
          {S::Sale, "", 25, true, {{"A", 0}, {"B", 25}}},
          {S::SalesReturn, "A", 4, true, {{"A", 4}, {"B", 25}}},
          {S::SalesReturn, "B", 22, false, {{"A", 4}, {"B", 25}}},  // only 21 of the 25 sold are still out
          {S::PurchaseReturn, "B", 10, true, {{"A", 4}, {"B", 15}}},
          {S::PurchaseReturn, "A", 5, false, {{"A", 4}, {"B", 15}}},
          {S::DeletePurchase, "", 0, false, {{"A", 4}, {"B", 15}}}}},
        {"returned to the supplier, then deleted",
         {{S::Purchase, "", 0, true, {{"A", 20}, {"B", 30}}},
          {S::PurchaseReturn, "A", 20, true, {{"A", 0}, {"B", 30}}},
          {S::DeletePurchase, "", 0, false, {{"A", 0}, {"B", 30}}}}},
        {"sold and returned in full still keeps the purchase",
         {{S::Purchase, "", 0, true, {{"A", 20}, {"B", 30}}},
          {S::Sale, "", 5, true, {{"A", 15}, {"B", 30}}},
          {S::SalesReturn, "A", 5, true, {{"A", 20}, {"B", 30}}},
          {S::DeletePurchase, "", 0, false, {{"A", 20}, {"B", 30}}}}},
        {"untouched, then deleted",
         {{S::Purchase, "", 0, true, {{"A", 20}, {"B", 30}}},
          {S::PurchaseReturn, "B", 31, false, {{"A", 20}, {"B", 30}}},
          {S::DeletePurchase, "", 0, true, {}}}},
    };
    for (const auto& [name, actions] : scenarios) {
        SCOPED_TRACE(name);
        // Each scenario starts from empty tables, as quantities() would otherwise count batches
        // left by the one before. Line rows go before their headers and batches go last, an order
        // that also holds where foreign keys are enforced.
        sql("DELETE FROM sales_return_items; DELETE FROM sales_returns; DELETE FROM purchase_return_items; "
            "DELETE FROM purchase_returns; DELETE FROM invoice_items; DELETE FROM invoices; "
            "DELETE FROM purchase_items; DELETE FROM purchases; DELETE FROM batches");
        for (std::size_t i = 0; i < actions.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i + 1));
            // The step has to run before the quantities are read. Both checks are EXPECT, so a
            // mismatch does not stop the scenario, and later steps may then fail only as a
            // consequence of the first.
            EXPECT_EQ(run(actions[i]), actions[i].succeeds);
            EXPECT_EQ(quantities(), actions[i].after);
        }
    }
}

}  // namespace
}  // namespace orvanta::testing
