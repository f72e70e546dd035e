#pragma once
// Bodies of the sales commands: the atomic sale, the invoice lists and
// details, posting, printing, deletion and the totals calculator. Each
// command opens its own connection.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/list_window.hpp"
#include "commands/sales/records.hpp"
#include "database/connection.hpp"
#include "util/time.hpp"

namespace orvanta::sales {

// The arguments of one sale as the page sends them.
struct SaleRequest : SaleTaxFields {
    std::string customer_name;
    // The code of the customer the clerk chose; absent for a walk-in name.
    std::optional<std::string> customer_code;
    std::optional<std::int64_t> salesman_id;
    std::optional<std::int64_t> booker_id;
    std::optional<std::int64_t> store_id;
    std::vector<InvoiceItemInput> items;
    double tax_amount = 0.0;
    double discount_amount = 0.0;
    std::int64_t user_id = 1;
    std::optional<std::string> payment_method;
    std::optional<double> paid_amount;
    std::optional<std::int64_t> is_dummy;
};

// The money figures of a sale, from its arguments alone.
struct SaleAmounts {
    std::int64_t store_id = 1;
    double subtotal = 0.0;
    double further_amount = 0.0;
    double advance_amount = 0.0;
    double further_rate = 0.0;
    double advance_rate = 0.0;
    std::int64_t is_filer = 1;
    double net = 0.0;  // never below 0
    std::string method;
    double paid = 0.0;
    double due = 0.0;  // never below 0
};

// Refuses an empty sale ("CANNOT SAVE EMPTY INVOICE: ...") and, line by line,
// a quantity or bonus out of range ("INVALID_QTY: Line n ...") or a price or
// line total that is not a finite amount from 0 ("INVALID_PRICE: Line n ..."),
// and header amounts out of range ("INVALID_AMOUNT: ..."). Nothing is opened.
void validate_sale(const SaleRequest& r);

SaleAmounts compute_invoice_amounts(const SaleRequest& r);

// "SOB-" or "DUM-" and the local time as %y%m%d%H%M%S.
std::string make_invoice_number(bool dummy_request, const timeutil::CivilTime& local);

// "%Y-%m-%d" of a civil time.
std::string date_text(const timeutil::CivilTime& t);

// The store licence gate on the sale's connection: the refusal text, or
// nothing when the sale may go on.
std::optional<std::string> store_licence_refusal(db::Database& db, std::int64_t store_id, std::string_view today,
                                                 bool dummy_request);

// The sale, saved as one transaction (begun IMMEDIATE); answers the new
// invoice as stored. `now` is the one clock reading of the sale. A customer
// code that names no customer, or sent with a name that is not its
// customer's, refuses it ("INVALID_CUSTOMER: ...").
Invoice create_invoice_atomic(const SaleRequest& r);
Invoice create_invoice_atomic(const SaleRequest& r, timeutil::Clock::time_point now);

// Lists, newest first. Rows that do not convert are left out; a failure
// while reading fails the command. Each row is handed to `row` as it is
// read (the record is reused between rows).
using InvoiceSink = std::function<void(const Invoice&)>;
// Told the number of rows a list is about to hand over (a capacity hint for
// the reply text, read just before the list itself; it may be off).
using CountHint = std::function<void(std::int64_t)>;
// The part of the newest-first list a page asks for, so that it can show its
// first rows before the rest has been read: the invoices whose id is below
// `before_id`, at most `limit` of them. Absent, each leaves the list whole.
struct InvoiceWindow {
    std::optional<std::int64_t> before_id;
    std::optional<std::int64_t> limit;
};
void get_invoices(const InvoiceSink& row, const InvoiceWindow& window = {}, const CountHint& hint = {});
// The dummy and voided memos, newest first; a window starts below `cursor_id`.
void get_dummy_invoices(const InvoiceSink& row, const ListWindow& window = {});
void get_customer_invoices_sorted(const std::string& customer_name, const InvoiceSink& row);

InvoiceDetails get_invoice_details(const std::string& invoice_query);

Invoice toggle_invoice_posting(std::int64_t invoice_id);
void mark_invoice_printed(std::int64_t invoice_id);
PrintResult build_print_result(std::int64_t invoice_id);
// Marks the invoice printed and answers its print job; fails when the
// invoice does not exist or cannot be read.
PrintResult print_invoice(std::int64_t invoice_id);

// Removes the invoice with its lines and returns to their batches the units
// its lines still hold out, with an audit row, in one transaction. An
// invoice a sales return names is refused ("INVOICE_RETURNED: ..."), nothing
// changed.
void delete_invoice(std::int64_t invoice_id);

InvoiceTotals calculate_invoice_totals(const std::vector<InvoiceItemInput>& items, double tax_rate,
                                       double discount_amount);

// Plain decimal without exponent, fewest digits that read back, no fraction
// when whole: 1500, 1500.5, 0.1.
std::string plain_number(double value);

}  // namespace orvanta::sales
