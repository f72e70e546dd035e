#pragma once
// A fresh database in a temporary data folder (UTC as the local zone), with
// plain-SQL helpers for the rows a sale reads and writes, and a sale request
// builder with a fixed clock reading.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <string>

#include "commands/sales/sales.hpp"
#include "support/command_test.hpp"
#include "support/scoped_env.hpp"

namespace orvanta::testing {

class SalesDb : public CommandTest {
public:
    void SetUp() override {
        CommandTest::SetUp();
        // The seeded stores' licences hold for the whole test calendar.
        sql("UPDATE stores SET license_expiry = '2099-12-31'");
    }

    using CommandTest::conn;
    using CommandTest::scalar_i64;
    using CommandTest::scalar_text;
    using CommandTest::sql;

    double scalar_f64(const std::string& q) {
        auto s = conn().prepare(q);
        EXPECT_TRUE(s.step()) << q;
        return s.get_f64(0);
    }

    std::int64_t item(const std::string& sku) {
        sql("INSERT INTO items (name, sku, unit, base_price) VALUES ('Item " + sku + "', '" + sku + "', 'box', 10)");
        return conn().last_insert_rowid();
    }
    std::int64_t batch(std::int64_t item_id, const std::string& expiry, std::int64_t qty, std::int64_t store = 1,
                       const std::string& number = "") {
        auto s = conn().prepare(
            "INSERT INTO batches (item_id, store_id, batch_number, expiry_date, quantity, purchase_price) "
            "VALUES (?1, ?2, ?3, ?4, ?5, 5.0)");
        s.bind(1, item_id).bind(2, store).bind(3, number.empty() ? "B-" + expiry : number).bind(4, expiry).bind(5, qty);
        s.run();
        return conn().last_insert_rowid();
    }
    std::int64_t stock_of(std::int64_t batch_id) {
        return scalar_i64("SELECT quantity FROM batches WHERE id = " + std::to_string(batch_id));
    }
    std::int64_t count(const std::string& table, const std::string& where = "1") {
        return scalar_i64("SELECT COUNT(*) FROM " + table + " WHERE " + where);
    }

    // 2026-05-14 12:00:00 UTC, which is also the local time (TZ=UTC).
    static timeutil::Clock::time_point noon() {
        using namespace std::chrono;
        return sys_days{year{2026} / May / 14} + hours{12};
    }
    static constexpr const char* kToday = "2026-05-14";

    static InvoiceItemInput line(std::int64_t item_id, std::int64_t qty, double price,
                                 std::optional<std::int64_t> bonus = std::nullopt) {
        InvoiceItemInput l;
        l.item_id = item_id;
        l.quantity = qty;
        l.bonus_quantity = bonus;
        l.unit_price = price;
        l.total_price = price * static_cast<double>(qty);
        return l;
    }
    static sales::SaleRequest request(std::vector<InvoiceItemInput> items, std::string customer = "City Pharmacy") {
        sales::SaleRequest r;
        r.customer_name = std::move(customer);
        r.items = std::move(items);
        r.user_id = 1;
        return r;
    }
    Invoice sell(const sales::SaleRequest& r) { return sales::create_invoice_atomic(r, noon()); }
    // The failure text of a sale that must fail.
    std::string refused(const sales::SaleRequest& r) {
        try {
            sales::create_invoice_atomic(r, noon());
        } catch (const std::exception& e) {
            return e.what();
        }
        ADD_FAILURE() << "sale unexpectedly saved";
        return {};
    }

private:
    ScopedEnv tz_{"TZ", std::string("UTC")};
};

}  // namespace orvanta::testing

using orvanta::Reply;
