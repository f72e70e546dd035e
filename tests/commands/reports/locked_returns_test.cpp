// A sales return against an invoice later locked as a dummy counts in no
// figure, as the invoice counts in none; a return against a real invoice
// still counts everywhere. One set of documents, made through the commands,
// read by every figure that sums returns.
#include <string>
#include <vector>

#include "support/command_test.hpp"

namespace orvanta::testing {
namespace {

using nlohmann::json;

// Sells on two invoices, takes a return against each, locks one of them, then compares the answers
// of six read commands with what the other invoice and its return give alone. SetUp keeps the ids
// of the one salesman, item and batch, and sell and give_back put them into their requests. The
// order matters: both returns are saved before the lock, and the lock is in place before a figure
// is read. With one salesman, item and customer, row 0 of each list is the row under test.
class LockedReturns : public CommandTest {
protected:
    // The base set-up goes first: store 1 is used below but not created here. The licence date is
    // set far ahead so that the day of the run cannot pass it. The rate of 10 and the stock of 100
    // feed the expected commission and stock.
    void SetUp() override {
        CommandTest::SetUp();
        sql("UPDATE stores SET license_expiry = '2199-12-31'");
        customer_ = "City Pharmacy";
        ok("add_customer", json{{"name", customer_}});
        salesman_ = ok("add_salesman", json{{"name", "Sajid"}, {"commissionRate", 10}})["id"];
        item_ = ok("add_item", json{{"name", "Panadol"}, {"sku", "PAN-1"}, {"unit", "Box"}, {"basePrice", 100}})["id"];
        batch_ = ok("add_batch", json{{"itemId", item_},
                                      {"storeId", 1},
                                      {"batchNumber", "B-1"},
                                      {"expiryDate", "2090-12-31"},
                                      {"quantity", 100},
                                      {"purchasePrice", 50}})["id"];
    }

    // The request names no batch; as there is just one, give_back can name it as the batch the
    // goods left. The extra braces around the item make a list of one object.
    std::int64_t sell(std::int64_t quantity) {
        const json sale = ok("create_invoice_atomic", json{{"customerName", customer_},
                                                           {"salesmanId", salesman_},
                                                           {"storeId", 1},
                                                           {"items",
                                                            {{{"item_id", item_},
                                                              {"quantity", quantity},
                                                              {"unit_price", 100.0},
                                                              {"total_price", 100.0 * quantity}}}},
                                                           {"taxAmount", 0.0},
                                                           {"discountAmount", 0.0},
                                                           {"paymentMethod", "CASH"},
                                                           {"userId", 1}});
        // A reply without an id gives 0 instead of throwing, and the typed default makes the
        // result 64 bits wide.
        return sale.value("id", std::int64_t{0});
    }
    void give_back(std::int64_t invoice, std::int64_t quantity, double price) {
        ok("create_sales_return_atomic",
           json{
               {"customerName", customer_},
               {"salesmanId", salesman_},
               {"storeId", 1},
               {"invoiceId", invoice},
               {"reason", "Damaged"},
               {"items", {{{"item_id", item_}, {"batch_id", batch_}, {"quantity", quantity}, {"unit_price", price}}}}});
    }

    std::string customer_;
    std::int64_t salesman_ = 0, item_ = 0, batch_ = 0;
};

TEST_F(LockedReturns, AReturnAgainstALockedInvoiceCountsInNoFigure) {
    // 10 and 5 sold at 100; 4 given back against the first, which is then
    // locked; 1 given back at 50 against the second, which stays real.
    const std::int64_t locked = sell(10);
    const std::int64_t real = sell(5);
    // The two returns differ in quantity and price, so a wrong sum shows its source: 400 for this
    // one, 50 for the next, 450 if both were counted.
    give_back(locked, 4, 100.0);
    give_back(real, 1, 50.0);
    // Before the lock the batch holds 100 - 10 - 5 + 4 + 1 = 90. The lock has to bring back the 6
    // units still out, not all 10 sold, to reach the 96 expected below.
    ASSERT_EQ(ok("flag_dummy_invoice", json{{"invoiceId", locked}, {"reason", "simulation"}}), true);

    const json salesman = ok("get_salesman_reports").at(0);
    const json product = ok("get_product_reports").at(0);
    const json dashboard = ok("get_dashboard_stats");
    const json profile = ok("get_customer_risk_profile", json{{"customerName", customer_}});
    const json analytics = ok("get_analytics_summary")["customer_returns_analysis"].at(0);
    // The range is wide enough to take in documents dated on the day of the run.
    const json position = ok("get_stock_position", json{{"dateFrom", "2000-01-01"}, {"dateTo", "2199-12-31"}}).at(0);

    // Both sides are json so that one table can hold numbers, flags and texts; an integer and a
    // decimal of equal value compare as equal.
    struct Case {
        const char* figure;
        json value;
        json expected;
    };
    // Only 5 sold at 100 and 1 returned at 50 remain: 500 - 50 = 450 net, 10 percent of it is 45,
    // and the stock is 100 - 5 + 1 = 96.
    const std::vector<Case> cases = {
        {"salesman total_sales", salesman["total_sales"], 500.0},
        {"salesman total_returns", salesman["total_returns"], 50.0},
        {"salesman net_sales", salesman["net_sales"], 450.0},
        {"salesman commission_earned", salesman["commission_earned"], 45.0},
        {"product total_sold_qty", product["total_sold_qty"], 5},
        {"product total_returned_qty", product["total_returned_qty"], 1},
        {"product current_stock", product["current_stock"], 96},
        {"dashboard total_sales_returns", dashboard["total_sales_returns"], 50.0},
        {"risk profile total_returns_count", profile["total_returns_count"], 1},
        {"risk profile total_returns_amount", profile["total_returns_amount"], 50.0},
        {"risk profile is_high_return_risk", profile["is_high_return_risk"], false},
        {"risk profile risk_alert_message", profile["risk_alert_message"], "ACCOUNT IN GOOD STANDING"},
        {"analytics customer total_returns_count", analytics["total_returns_count"], 1},
        {"analytics customer total_returns_amount", analytics["total_returns_amount"], 50.0},
        {"analytics customer risk_alert_message", analytics["risk_alert_message"], "LOW RISK"},
        {"stock position inward_qty", position["inward_qty"], 1},
        {"stock position dispatched_qty", position["dispatched_qty"], 5},
        {"stock position closing_stock", position["closing_stock"], 96},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value, c.expected) << c.figure;
}

}  // namespace
}  // namespace orvanta::testing
