/*
 * Registers the sales commands: creating, totalling, listing, printing, posting and deleting
 * invoices. Single results go through to_json, while the lists write each row into the reply as
 * the sales function delivers it. Bodies take an InvoiceSink, so invoice_list and the main list
 * wrap the reply's own sink in that type first.
 */
#include "bridge/records/sales.hpp"
#include "bridge/dispatcher.hpp"
#include "bridge/json_writer.hpp"
#include "bridge/list_reply.hpp"
#include "bridge/records/inputs.hpp"
#include "bridge/window_args.hpp"
#include "commands/sales/sales.hpp"

namespace orvanta {

namespace {

// A list command's rows written as they are read.
template <class Body>
std::string invoice_list(Body body) {
    // Bridges two callback types: list_reply hands over a sink of its own, and the sales functions
    // expect an InvoiceSink. The wrapper is made inside the call, so it must not be kept after the
    // body returns.
    return list_reply<Invoice>([&](const auto& sink) { body(sales::InvoiceSink(sink)); });
}

}  // namespace

void register_sales_commands(CommandTable& t) {
    t.add("create_invoice_atomic", [](const ArgReader& a) {
        // Gathers the whole sale before the body runs, so a bad argument anywhere in the list ends
        // the call before create_invoice_atomic starts. Customer name, items, tax amount, discount
        // and user id are required; the rest reach the body as optionals that tell absent from 0.
        sales::SaleRequest r;
        r.customer_name = a.text("customerName");
        r.customer_code = a.opt_text("customerCode");
        r.salesman_id = a.opt_integer("salesmanId");
        r.booker_id = a.opt_integer("bookerId");
        r.store_id = a.opt_integer("storeId");
        r.items = a.record("items", inputs::decode_invoice_items);
        r.tax_amount = a.number("taxAmount");
        r.discount_amount = a.number("discountAmount");
        r.user_id = a.integer("userId");
        r.payment_method = a.opt_text("paymentMethod");
        r.paid_amount = a.opt_number("paidAmount");
        r.further_tax_amount = a.opt_number("furtherTaxAmount");
        r.advance_tax_amount = a.opt_number("advanceTaxAmount");
        r.further_tax_rate = a.opt_number("furtherTaxRate");
        r.advance_tax_rate = a.opt_number("advanceTaxRate");
        r.customer_cnic = a.opt_text("customerCnic");
        r.customer_ntn = a.opt_text("customerNtn");
        r.customer_ntc = a.opt_text("customerNtc");
        r.customer_dsl = a.opt_text("customerDsl");
        r.is_filer = a.opt_integer("isFiler");
        r.is_dummy = a.opt_integer("isDummy");
        return json::to_json(sales::create_invoice_atomic(r));
    });
    t.add("calculate_invoice_totals", [](const ArgReader& a) {
        auto items = a.record("items", inputs::decode_invoice_items);
        // Takes a tax rate, whereas create_invoice_atomic takes a tax amount; the two arguments
        // are not interchangeable. The items use the same decoder in both commands, so a list
        // accepted here also decodes there.
        const double tax_rate = a.number("taxRate");
        const double discount = a.number("discountAmount");
        return json::to_json(sales::calculate_invoice_totals(items, tax_rate, discount));
    });
    t.add("delete_invoice", [](const ArgReader& a) {
        sales::delete_invoice(a.integer("id"));
        // The body's result is not used; reaching this line means that it did not throw.
        return json::to_json(true);
    });
    t.add("get_customer_invoices_sorted", [](const ArgReader& a) {
        const std::string name = a.text("customerName");
        return invoice_list([&](const sales::InvoiceSink& row) { sales::get_customer_invoices_sorted(name, row); });
    });
    t.add("get_dummy_invoices", [](const ArgReader& a) {
        const ListWindow window = id_window(a, "beforeId");
        return invoice_list([&](const sales::InvoiceSink& row) { sales::get_dummy_invoices(row, window); });
    });
    t.add("get_invoice_details",
          [](const ArgReader& a) { return json::to_json(sales::get_invoice_details(a.text("invoiceQuery"))); });
    // Called without arguments it answers every invoice; a page may ask for
    // the rows below an id (beforeId), at most a number of them (limit).
    const Handler invoices = [](const ArgReader& a) {
        // Brace order matters: both members are filled from optional integers, so swapping them
        // would compile and use the limit as the cursor. Braces also guarantee that beforeId is
        // read before limit.
        const sales::InvoiceWindow window{a.opt_integer("beforeId"), a.opt_integer("limit")};
        // An absent limit passes and means no cap, 1 is the smallest accepted, and 0 or a negative
        // number is refused before the list starts.
        if (window.limit && *window.limit < 1) a.fail("limit", "expected a count of 1 or more");
        return sized_list_reply<Invoice>([&](const auto& sink, const auto& hint) {
            sales::get_invoices(sales::InvoiceSink(sink), window, sales::CountHint(hint));
        });
    };
    // Both names get a copy of the same handler, so a change to it alters the two commands
    // together.
    t.add("get_invoices", invoices);
    t.add("get_recent_invoices", invoices);
    t.add("mark_invoice_printed", [](const ArgReader& a) {
        sales::mark_invoice_printed(a.integer("invoiceId"));
        return json::to_json(true);
    });
    t.add("print_invoice",
          [](const ArgReader& a) { return json::to_json(sales::print_invoice(a.integer("invoiceId"))); });
    t.add("toggle_invoice_posting",
          [](const ArgReader& a) { return json::to_json(sales::toggle_invoice_posting(a.integer("invoiceId"))); });
}

}  // namespace orvanta
