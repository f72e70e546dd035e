#pragma once
// Records of the sales commands: the argument lines of invoices and sales
// returns, and the replies: the invoice, its stored lines, the invoice with
// its lines, the totals calculator's figures and the print job.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/compliance/records.hpp"  // ScreenedDocument

namespace orvanta {

struct InvoiceItemInput {
    std::int64_t item_id = 0;
    std::int64_t quantity = 0;
    std::optional<std::int64_t> bonus_quantity;
    double unit_price = 0.0;
    std::optional<double> disc1_rate;
    std::optional<double> disc2_rate;
    double total_price = 0.0;
};

// One returned line: `quantity` units of `batch_id`, going back into the batch
// (a sales return) or leaving it (a purchase return).
struct ReturnItemInput {
    std::int64_t item_id = 0;
    std::int64_t batch_id = 0;
    std::int64_t quantity = 0;
    double unit_price = 0.0;
};
using SalesReturnItemInput = ReturnItemInput;

// The withholding taxes of a sale and the customer's tax identity: the page
// sends them with the sale and the invoice keeps them as sent.
struct SaleTaxFields {
    std::optional<double> further_tax_amount;
    std::optional<double> advance_tax_amount;
    std::optional<double> further_tax_rate;
    std::optional<double> advance_tax_rate;
    std::optional<std::string> customer_cnic;
    std::optional<std::string> customer_ntn;
    std::optional<std::string> customer_ntc;
    std::optional<std::string> customer_dsl;
    std::optional<std::int64_t> is_filer;
};

struct Invoice : SaleTaxFields, ScreenedDocument {
    std::int64_t id = 0;
    std::string invoice_number;
    std::string customer_name;
    std::optional<std::int64_t> salesman_id;
    std::optional<std::int64_t> booker_id;
    std::int64_t store_id = 1;
    double total_amount = 0.0;
    double tax_amount = 0.0;
    double discount_amount = 0.0;
    double net_amount = 0.0;
    std::int64_t created_by = 1;
    std::string created_at;
    std::int64_t is_posted = 1;
    std::int64_t is_printed = 0;
    std::int64_t is_suspicious = 0;
    std::optional<std::string> suspicious_reason;
    std::string payment_method = "CASH";
    double paid_amount = 0.0;
    double due_balance = 0.0;
    std::int64_t is_dummy = 0;
    std::int64_t is_voided = 0;
};

// One stored line: for a stock sale one row per batch drawn, for a dummy
// memo one row without a batch.
struct InvoiceItemRow {
    std::int64_t id = 0;
    std::int64_t item_id = 0;
    std::string item_name;
    std::string sku;
    std::optional<std::int64_t> batch_id;
    std::string batch_number;
    std::string expiry_date;
    std::int64_t quantity = 0;
    std::int64_t bonus_quantity = 0;
    double unit_price = 0.0;
    double disc1_rate = 0.0;
    double disc2_rate = 0.0;
    double total_price = 0.0;
};

struct InvoiceDetails {
    Invoice invoice;
    std::vector<InvoiceItemRow> items;
};

struct InvoiceTotals {
    double subtotal = 0.0;
    double tax_amount = 0.0;
    double discount_amount = 0.0;
    double net_total = 0.0;
};

struct PrintResult {
    bool success = true;
    std::string job_id;
    std::string printer_name;
    std::string message;
};

}  // namespace orvanta
