// Handlers of the purchase, return, voucher, cash-book and ledger commands:
// each reads its arguments in the command's declaration order, runs the body
// and writes the reply.
#include "bridge/records/purchasing.hpp"
#include "bridge/dispatcher.hpp"
#include "bridge/json_writer.hpp"
#include "bridge/list_reply.hpp"
#include "bridge/records/inputs.hpp"
#include "bridge/window_args.hpp"
#include "commands/purchasing/purchasing.hpp"

namespace orvanta {

namespace {

// A newest-first list: whole without window arguments, else the rows below
// `beforeId`, at most `limit` of them.
template <class T, class Each>
Handler newest_first_list(Each each) {
    // The row function is captured by value because the returned handler lives on in the command
    // table long after this call has ended; a reference to the parameter would dangle. The window,
    // by contrast, is read afresh on each call.
    return [each](const ArgReader& a) {
        const ListWindow window = id_window(a, "beforeId");
        return list_reply<T>([&](const auto& sink) { each(sink, window); });
    };
}

// A book's window: the cursor row's date, source table and source id (all
// three or none) and a row limit.
purchasing::BookWindow book_window(const ArgReader& a) {
    // Reads all four arguments before checking any of them, so a failing read is reported ahead of
    // an incomplete cursor.
    purchasing::BookWindow w;
    w.before_date = a.opt_text("beforeDate");
    w.before_table = a.opt_text("beforeSourceTable");
    w.before_id = a.opt_integer("beforeSourceId");
    w.limit = a.opt_integer("limit");
    // Counts the cursor parts present: 0 means start at the newest row, 3 means a full cursor, and
    // 1 or 2 cannot place a row. With a date and an id but no table the count is 2, and the
    // failure is put on beforeSourceTable, the first missing part in the order date, table, id.
    const int given = int(w.before_date.has_value()) + int(w.before_table.has_value()) + int(w.before_id.has_value());
    if (given != 0 && given != 3)
        a.fail(!w.before_date    ? "beforeDate"
               : !w.before_table ? "beforeSourceTable"
                                 : "beforeSourceId",
               "the cursor is `beforeDate`, `beforeSourceTable` and `beforeSourceId` together");
    // Ids are counted per source table, so the table name is part of the row's identity and must
    // be one of these two exact, lower-case names. Without a cursor the check is skipped.
    if (w.before_table && *w.before_table != "invoices" && *w.before_table != "vouchers")
        a.fail("beforeSourceTable", "expected \"invoices\" or \"vouchers\"");
    // Checked last, so a cursor failure is reported before one in the limit.
    check_limit(a, w.limit);
    return w;
}

}  // namespace

// Purchases, returns and vouchers share newest_first_list for their listings, while the two books
// use book_window, since their rows come from more than one table and a single id would be
// ambiguous.
void register_purchasing_commands(CommandTable& t) {
    using json::to_json;
    namespace p = purchasing;

    // ---- purchases ----
    t.add("create_purchase_atomic", [](const ArgReader& a) {
        const std::int64_t supplier_id = a.integer("supplierId");
        const std::int64_t store_id = a.integer("storeId");
        // The decoder turns the whole item array into typed records before the body starts, so a
        // malformed item ends the call before create_purchase_atomic is entered.
        const auto items = a.record("items", inputs::decode_purchase_items);
        return to_json(p::create_purchase_atomic(supplier_id, store_id, items));
    });
    // newest_first_list is called once, at registration, and its result is the handler. The lambda
    // swallows no state: sink and window both arrive with each call.
    t.add("get_purchases",
          newest_first_list<PurchaseView>([](const auto& sink, const ListWindow& w) { p::each_purchase(sink, w); }));
    t.add("delete_purchase", [](const ArgReader& a) { return to_json(p::delete_purchase(a.integer("id"))); });

    // ---- returns ----
    t.add("create_sales_return_atomic", [](const ArgReader& a) {
        const std::string customer_name = a.text("customerName");
        const auto salesman_id = a.opt_integer("salesmanId");
        const std::int64_t store_id = a.integer("storeId");
        const auto items = a.record("items", inputs::decode_sales_return_items);
        const std::string reason = a.text("reason");
        // Optional, so a return can be sent without naming an invoice. It is read after the reason
        // to keep the declared order, which is also the order of the body's parameters.
        const auto invoice_id = a.opt_integer("invoiceId");
        return to_json(p::create_sales_return_atomic(customer_name, salesman_id, store_id, items, reason, invoice_id));
    });
    t.add("get_sales_returns", newest_first_list<SalesReturnView>(
                                   [](const auto& sink, const ListWindow& w) { p::each_sales_return(sink, w); }));
    t.add("create_purchase_return_atomic", [](const ArgReader& a) {
        const std::int64_t supplier_id = a.integer("supplierId");
        const std::int64_t store_id = a.integer("storeId");
        // Each kind of document has its own item decoder; this one is not interchangeable with
        // those for purchases or sales returns.
        const auto items = a.record("items", inputs::decode_purchase_return_items);
        const std::string reason = a.text("reason");
        return to_json(p::create_purchase_return_atomic(supplier_id, store_id, items, reason));
    });
    t.add("get_purchase_returns", newest_first_list<PurchaseReturnView>(
                                      [](const auto& sink, const ListWindow& w) { p::each_purchase_return(sink, w); }));

    // ---- vouchers ----
    t.add("add_voucher", [](const ArgReader& a) {
        const std::string type = a.text("voucherType");
        const std::string party = a.text("partyName");
        const double amount = a.number("amount");
        const auto description = a.opt_text("description");
        return to_json(p::add_voucher(type, party, amount, description));
    });
    t.add("get_vouchers",
          newest_first_list<Voucher>([](const auto& sink, const ListWindow& w) { p::each_voucher(sink, w); }));
    t.add("toggle_voucher_posting",
          [](const ArgReader& a) { return to_json(p::toggle_voucher_posting(a.integer("voucherId"))); });
    t.add("delete_voucher", [](const ArgReader& a) { return to_json(p::delete_voucher(a.integer("id"))); });

    // ---- books ----
    t.add("get_cash_book", [](const ArgReader& a) {
        // Both dates are read in statements of their own, ahead of book_window, so that a bad date
        // is reported before a bad cursor whatever order the compiler picks for call arguments.
        const auto from = a.opt_text("dateFrom");
        const auto to = a.opt_text("dateTo");
        return long_reply(p::get_cash_book(from, to, book_window(a)));
    });
    t.add("get_party_ledger", [](const ArgReader& a) {
        const auto party = a.opt_text("partyName");
        // The party may be absent, and the body then gets an empty optional.
        return long_reply(p::get_party_ledger(party, book_window(a)));
    });
}

}  // namespace orvanta
