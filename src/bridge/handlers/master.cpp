// Handlers of the master-data commands: each reads its arguments in the
// command's declaration order, runs the body and writes the reply.
#include "bridge/records/master.hpp"
#include "bridge/dispatcher.hpp"
#include "bridge/json_writer.hpp"
#include "bridge/list_reply.hpp"
#include "bridge/window_args.hpp"
#include "commands/master/master.hpp"

namespace orvanta {

// Fills the table with one capture-free lambda per command name, which the table keeps and runs
// later with the arguments of each call. Adding a name again replaces the earlier handler without
// an error, so a name must be unique across all registrars. Nothing is caught here: an exception
// from a read or from the body reaches the dispatcher, which answers with its text.
void register_master_commands(CommandTable& t) {
    using json::to_json;

    // ---- customers ----
    t.add("add_customer", [](const ArgReader& a) {
        // The order of these statements decides which bad argument is reported, because the first
        // failing read ends the call before add_customer runs. Only the name is required; the
        // other fields stay empty optionals when they are not given.
        master::NewCustomer in;
        in.name = a.text("name");
        in.code = a.opt_text("code");
        in.phone = a.opt_text("phone");
        in.address = a.opt_text("address");
        in.town = a.opt_text("town");
        in.route = a.opt_text("route");
        in.credit_limit = a.opt_number("creditLimit");
        in.drug_license = a.opt_text("drugLicense");
        in.license_expiry = a.opt_text("licenseExpiry");
        in.ntn_strn = a.opt_text("ntnStrn");
        in.cnic = a.opt_text("cnic");
        in.ntc_no = a.opt_text("ntcNo");
        // Carried as an optional integer, so the body can tell an absent value from 0.
        in.is_filer = a.opt_integer("isFiler");
        return to_json(master::add_customer(in));
    });
    // Lists a page opens on: whole without window arguments, else the rows
    // after a cursor on the list's order, at most `limit` of them.
    t.add("get_customers", [](const ArgReader& a) {
        // The window is read before the list starts, so a refused cursor or limit ends the call
        // before a row is read.
        const ListWindow window = id_window(a, "afterId");
        // The body receives two callbacks, the sink for the rows and a hint that goes with them.
        // Capturing the window by reference works because the handler returns a finished string,
        // which keeps no link to its locals.
        return sized_list_reply<Customer>(
            [&](const auto& sink, const auto& hint) { master::each_customer(sink, hint, window); });
    });
    t.add("delete_customer", [](const ArgReader& a) { return to_json(master::delete_customer(a.integer("id"))); });
    t.add("get_next_customer_code", [](const ArgReader&) { return to_json(master::get_next_customer_code()); });

    // ---- suppliers ----
    t.add("add_supplier", [](const ArgReader& a) {
        // Reads stand in statements of their own because C++ leaves the evaluation order of call
        // arguments open. With both inside the call, a request with two bad arguments could report
        // either one.
        std::string name = a.text("name");
        auto contact = a.opt_text("contact");
        return to_json(master::add_supplier(name, contact));
    });
    // This list takes no window, so the row function is handed over as it is, without a lambda to
    // bind further arguments.
    t.add("get_suppliers", [](const ArgReader&) { return list_reply<Supplier>(master::each_supplier); });
    t.add("delete_supplier", [](const ArgReader& a) { return to_json(master::delete_supplier(a.integer("id"))); });
    t.add("get_next_vendor_code", [](const ArgReader&) { return to_json(master::get_next_vendor_code()); });
    // A single argument has no reading order to protect, so it is read inside the call.
    t.add("get_next_vendor_sku",
          [](const ArgReader& a) { return to_json(master::get_next_vendor_sku(a.integer("vendorId"))); });

    // ---- salesmen and bookers ----
    t.add("add_salesman", [](const ArgReader& a) {
        std::string name = a.text("name");
        auto phone = a.opt_text("phone");
        auto rate = a.opt_number("commissionRate");
        return to_json(master::add_salesman(name, phone, rate));
    });
    t.add("get_salesmen", [](const ArgReader&) { return list_reply<Salesman>(master::each_salesman); });
    t.add("delete_salesman", [](const ArgReader& a) { return to_json(master::delete_salesman(a.integer("id"))); });
    t.add("get_bookers", [](const ArgReader&) { return list_reply<Booker>(master::each_booker); });

    // ---- stores ----
    t.add("add_store", [](const ArgReader& a) {
        // Name, location and type are all strings passed by position, so swapping two of them in
        // the call below would still compile and store them in the wrong places.
        std::string name = a.text("name");
        std::string location = a.text("location");
        std::string type = a.text("storeType");
        auto license = a.opt_text("drugLicense");
        auto expiry = a.opt_text("licenseExpiry");
        return to_json(master::add_store(name, location, type, license, expiry));
    });
    t.add("get_stores", [](const ArgReader&) { return list_reply<Store>(master::each_store); });
    t.add("delete_store", [](const ArgReader& a) { return to_json(master::delete_store(a.integer("id"))); });

    // ---- items ----
    t.add("add_item", [](const ArgReader& a) {
        // A base price is required, while trade and retail price may be absent and then reach the
        // body as empty optionals rather than as 0.
        master::NewItem in;
        in.name = a.text("name");
        in.sku = a.text("sku");
        in.unit = a.text("unit");
        in.supplier_id = a.opt_integer("supplierId");
        in.base_price = a.number("basePrice");
        in.generic_name = a.opt_text("genericName");
        in.strength = a.opt_text("strength");
        in.trade_price = a.opt_number("tradePrice");
        in.retail_price = a.opt_number("retailPrice");
        return to_json(master::add_item(in));
    });
    t.add("get_items", [](const ArgReader& a) {
        const ListWindow window = id_window(a, "afterId");
        return sized_list_reply<Item>(
            [&](const auto& sink, const auto& hint) { master::each_item(sink, hint, window); });
    });
    t.add("delete_item", [](const ArgReader& a) { return to_json(master::delete_item(a.integer("id"))); });

    // ---- batches and stock lists ----
    t.add("add_batch", [](const ArgReader& a) {
        // Of the batch fields only the store may be missing; every other read fails the call when
        // its argument is absent.
        master::NewBatch in;
        in.item_id = a.integer("itemId");
        in.store_id = a.opt_integer("storeId");
        in.batch_number = a.text("batchNumber");
        in.expiry_date = a.text("expiryDate");
        in.quantity = a.integer("quantity");
        in.purchase_price = a.number("purchasePrice");
        return to_json(master::add_batch(in));
    });
    t.add("get_batches", [](const ArgReader& a) {
        // The cursor has two parts because several batches can share an expiry date. If batches 4
        // and 9 both expire on 2030-01-31 and a page ended at 4, the date alone could not tell
        // that 9 is still to come; the pair (2030-01-31, 4) can.
        const ListWindow window = key_window(a, "afterExpiry", "afterId");
        return sized_list_reply<StockRow>(
            [&](const auto& sink, const auto& hint) { master::each_batch(sink, hint, window); });
    });
    t.add("get_item_batches", [](const ArgReader& a) {
        const std::int64_t item_id = a.integer("itemId");
        // An absent flag counts as false, so a caller has to ask for empty batches explicitly.
        const bool include_empty = a.opt_boolean("includeEmpty").value_or(false);
        // Adapts the parameter order: list_reply supplies just the sink, which each_item_batch
        // expects between the item id and the flag.
        return list_reply<StockRow>(
            [&](const master::RowSink<StockRow>& sink) { master::each_item_batch(item_id, sink, include_empty); });
    });
}

}  // namespace orvanta
