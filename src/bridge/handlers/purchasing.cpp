// Handlers of the purchase, return, voucher, cash-book and ledger commands:
// each reads its arguments in the command's declaration order, runs the body
// and writes the reply.
#include "bridge/records/purchasing.hpp"
#include "bridge/dispatcher.hpp"
#include "bridge/json_writer.hpp"
#include "bridge/list_reply.hpp"
#include "bridge/records/inputs.hpp"
#include "commands/purchasing/purchasing.hpp"

namespace orvanta {

void register_purchasing_commands(CommandTable& t) {
    using json::to_json;
    namespace p = purchasing;

    // ---- purchases ----
    t.add("create_purchase_atomic", [](const ArgReader& a) {
        const std::int64_t supplier_id = a.integer("supplierId");
        const std::int64_t store_id = a.integer("storeId");
        const auto items = a.record("items", inputs::decode_purchase_items);
        return to_json(p::create_purchase_atomic(supplier_id, store_id, items));
    });
    t.add("get_purchases", [](const ArgReader&) { return list_reply<PurchaseView>(p::each_purchase); });
    t.add("delete_purchase", [](const ArgReader& a) { return to_json(p::delete_purchase(a.integer("id"))); });

    // ---- returns ----
    t.add("create_sales_return_atomic", [](const ArgReader& a) {
        const std::string customer_name = a.text("customerName");
        const auto salesman_id = a.opt_integer("salesmanId");
        const std::int64_t store_id = a.integer("storeId");
        const auto items = a.record("items", inputs::decode_sales_return_items);
        const std::string reason = a.text("reason");
        const auto invoice_id = a.opt_integer("invoiceId");
        return to_json(p::create_sales_return_atomic(customer_name, salesman_id, store_id, items, reason, invoice_id));
    });
    t.add("get_sales_returns", [](const ArgReader&) { return list_reply<SalesReturnView>(p::each_sales_return); });
    t.add("create_purchase_return_atomic", [](const ArgReader& a) {
        const std::int64_t supplier_id = a.integer("supplierId");
        const std::int64_t store_id = a.integer("storeId");
        const auto items = a.record("items", inputs::decode_purchase_return_items);
        const std::string reason = a.text("reason");
        return to_json(p::create_purchase_return_atomic(supplier_id, store_id, items, reason));
    });
    t.add("get_purchase_returns",
          [](const ArgReader&) { return list_reply<PurchaseReturnView>(p::each_purchase_return); });

    // ---- vouchers ----
    t.add("add_voucher", [](const ArgReader& a) {
        const std::string type = a.text("voucherType");
        const std::string party = a.text("partyName");
        const double amount = a.number("amount");
        const auto description = a.opt_text("description");
        return to_json(p::add_voucher(type, party, amount, description));
    });
    t.add("get_vouchers", [](const ArgReader&) { return list_reply<Voucher>(p::each_voucher); });
    t.add("toggle_voucher_posting",
          [](const ArgReader& a) { return to_json(p::toggle_voucher_posting(a.integer("voucherId"))); });
    t.add("delete_voucher", [](const ArgReader& a) { return to_json(p::delete_voucher(a.integer("id"))); });

    // ---- books ----
    t.add("get_cash_book", [](const ArgReader& a) {
        const auto from = a.opt_text("dateFrom");
        const auto to = a.opt_text("dateTo");
        return long_reply(p::get_cash_book(from, to));
    });
    t.add("get_party_ledger",
          [](const ArgReader& a) { return long_reply(p::get_party_ledger(a.opt_text("partyName"))); });
}

}  // namespace orvanta
