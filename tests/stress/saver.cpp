// orvanta-stress-saver: a stand-in for a busy terminal. Calls the commands as
// a page would (by name, with JSON arguments) and reports on standard output,
// one line per answered call, as soon as the call has answered:
//   C <code>                      customer saved
//   B <id> <batch number> <qty>   batch saved
//   L <invoice id>                invoice locked as a dummy memo
//   P <number> <batch number> <qty>   purchase received into a new batch
//   V <number>                    voucher saved
//   R <number> <batch id> <qty>   sales return put back into a batch
//   F <op> <failure text>         a call failed
//
//   saver setup                   start-up plus the fixture the runs use
//   saver run SEED [SECONDS]      saves until killed (or for SECONDS), then "DONE"
//   saver start                   start-up and the first lists; then "READY"
//
// The data folder comes from LOCALAPPDATA, as for the program itself.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "bridge/dispatcher.hpp"
#include "database/connection.hpp"
#include "database/schema.hpp"

namespace {

using nlohmann::json;

constexpr int kFixtureItems = 3;
constexpr int kFixtureInvoices = 40;

// One line in one write, so a kill never leaves half a line behind a whole one.
void report(const std::string& line) {
    std::string out = line + "\n";
    const char* p = out.data();
    std::size_t left = out.size();
    while (left > 0) {
        ssize_t n = ::write(1, p, left);
        if (n <= 0) std::_Exit(3);
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

std::string one_line(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

orvanta::Reply call(const std::string& name, const json& args) { return orvanta::dispatch_text(name, args.dump()); }

bool start_up() {
    if (auto failure = orvanta::db::init_database()) {
        std::cerr << "Fatal: Database initialization failed: " << *failure << std::endl;
        return false;
    }
    return true;
}

// Items with opening batches, and invoices that took stock from them (written
// directly: the runs only need invoices whose lines name batches).
int setup() {
    if (!start_up()) return 1;
    if (orvanta::command_table().find("create_purchase_atomic")) {
        auto supplier = call("add_supplier", {{"name", "Stress Supplier"}});
        if (!supplier.ok) {
            std::cerr << "add_supplier: " << supplier.text << std::endl;
            return 1;
        }
    }
    for (int i = 1; i <= kFixtureItems; ++i) {
        auto item = call("add_item", {{"name", "Stress item " + std::to_string(i)},
                                      {"sku", "STRESS-" + std::to_string(i)},
                                      {"unit", "Box"},
                                      {"basePrice", 10.0 * i}});
        if (!item.ok) {
            std::cerr << "add_item: " << item.text << std::endl;
            return 1;
        }
        auto batch = call("add_batch", {{"itemId", json::parse(item.text)["id"]},
                                        {"batchNumber", "OPEN-" + std::to_string(i)},
                                        {"expiryDate", "2030-06-30"},
                                        {"quantity", 100000},
                                        {"purchasePrice", 5.0}});
        if (!batch.ok) {
            std::cerr << "add_batch: " << batch.text << std::endl;
            return 1;
        }
    }
    auto db = orvanta::db::open_database();
    db.exec("BEGIN IMMEDIATE");
    for (int n = 1; n <= kFixtureInvoices; ++n) {
        const int batch = 1 + n % kFixtureItems;
        const int qty = 1 + n % 7;
        db.prepare(
              "INSERT INTO invoices (invoice_number, customer_name, total_amount, tax_amount, discount_amount, "
              "net_amount) VALUES (?1, 'Stress Pharmacy', ?2, 0, 0, ?2)")
            .bind(1, "SOB-STRESS-" + std::to_string(n))
            .bind(2, 10.0 * qty)
            .run();
        const std::int64_t invoice = db.last_insert_rowid();
        db.prepare(
              "INSERT INTO invoice_items (invoice_id, item_id, batch_id, quantity, unit_price, total_price) "
              "SELECT ?1, item_id, id, ?2, 10, ?3 FROM batches WHERE id = ?4")
            .bind(1, invoice)
            .bind(2, qty)
            .bind(3, 10.0 * qty)
            .bind(4, batch)
            .run();
        db.prepare("UPDATE batches SET quantity = quantity - ?1 WHERE id = ?2").bind(1, qty).bind(2, batch).run();
    }
    db.exec("COMMIT");
    report("READY");
    return 0;
}

int run(unsigned seed, double seconds) {
    if (!start_up()) return 1;
    report("READY");
    std::mt19937 rng(seed);
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    const std::string tag = std::to_string(::getpid()) + "X" + std::to_string(seed);
    // The document commands take part once they exist.
    const bool purchases = orvanta::command_table().find("create_purchase_atomic") != nullptr;
    const bool vouchers = orvanta::command_table().find("add_voucher") != nullptr;
    const bool returns = orvanta::command_table().find("create_sales_return_atomic") != nullptr;
    for (long n = 0; seconds <= 0 || std::chrono::steady_clock::now() < until; ++n) {
        unsigned op = rng() % 6;
        if ((op == 3 && !purchases) || (op == 4 && !vouchers) || (op == 5 && !returns)) op = rng() % 3;
        switch (op) {
            case 0: {
                auto r = call("add_customer", {{"name", "Stress customer " + tag + "-" + std::to_string(n)}});
                if (r.ok) report("C " + json::parse(r.text)["code"].get<std::string>());
                else report("F add_customer " + one_line(r.text));
                break;
            }
            case 1: {
                const int qty = 1 + static_cast<int>(rng() % 500);
                const std::string number = "S" + tag + "N" + std::to_string(n);
                auto r = call("add_batch", {{"itemId", 1 + static_cast<int>(rng() % kFixtureItems)},
                                            {"batchNumber", number},
                                            {"expiryDate", "2029-01-31"},
                                            {"quantity", qty},
                                            {"purchasePrice", 4.25}});
                if (r.ok)
                    report("B " + std::to_string(json::parse(r.text)["id"].get<std::int64_t>()) + " " + number + " " +
                           std::to_string(qty));
                else report("F add_batch " + one_line(r.text));
                break;
            }
            case 3: {
                const int qty = 1 + static_cast<int>(rng() % 200);
                const std::string number = "P" + tag + "N" + std::to_string(n);
                auto r = call("create_purchase_atomic",
                              {{"supplierId", 1},
                               {"storeId", 1},
                               {"items", json::array({{{"item_id", 1 + static_cast<int>(rng() % kFixtureItems)},
                                                       {"batch_number", number},
                                                       {"expiry_date", "2031-01-31"},
                                                       {"quantity", qty},
                                                       {"purchase_price", 2.0}}})}});
                if (r.ok)
                    report("P " + json::parse(r.text)["purchase_number"].get<std::string>() + " " + number + " " +
                           std::to_string(qty));
                else report("F create_purchase_atomic " + one_line(r.text));
                break;
            }
            case 4: {
                auto r = call("add_voucher", {{"voucherType", "CRV"},
                                              {"partyName", "Stress Party " + tag},
                                              {"amount", 100 + static_cast<int>(rng() % 5000)},
                                              {"description", "stress"}});
                if (r.ok) report("V " + json::parse(r.text)["voucher_number"].get<std::string>());
                else report("F add_voucher " + one_line(r.text));
                break;
            }
            case 5: {
                // Back into one of the opening batches (item n, batch n), in store 1.
                const int item = 1 + static_cast<int>(rng() % kFixtureItems);
                const int qty = 1 + static_cast<int>(rng() % 5);
                auto r =
                    call("create_sales_return_atomic",
                         {{"customerName", "Stress Pharmacy"},
                          {"storeId", 1},
                          {"reason", "stress"},
                          {"items",
                           json::array(
                               {{{"item_id", item}, {"batch_id", item}, {"quantity", qty}, {"unit_price", 10.0}}})}});
                if (r.ok)
                    report("R " + json::parse(r.text)["return_number"].get<std::string>() + " " + std::to_string(item) +
                           " " + std::to_string(qty));
                else report("F create_sales_return_atomic " + one_line(r.text));
                break;
            }
            default: {
                const int invoice = 1 + static_cast<int>(rng() % kFixtureInvoices);
                auto r = call("flag_dummy_invoice", {{"invoiceId", invoice}, {"reason", "stress " + tag}});
                if (r.ok) report("L " + std::to_string(invoice));
                else report("F flag_dummy_invoice " + one_line(r.text));
                break;
            }
        }
    }
    report("DONE");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "setup") return setup();
    if (mode == "start") {
        if (!start_up()) return 1;
        // The first calls a page makes after a start.
        for (const char* name : {"get_customers", "get_items", "get_users", "get_stores"}) {
            auto r = call(name, json::object());
            if (!r.ok) report(std::string("F ") + name + " " + one_line(r.text));
        }
        report("READY");
        return 0;
    }
    if (mode == "run" && argc >= 3)
        return run(static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)), argc > 3 ? std::atof(argv[3]) : 0.0);
    std::cerr << "usage: orvanta-stress-saver setup | start | run SEED [SECONDS]\n";
    return 2;
}
