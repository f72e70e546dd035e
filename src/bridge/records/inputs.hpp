#pragma once
// Argument records: the line items of the four document commands and the
// first-run wizard's company profile, with their decoders. Each decoder
// accepts the object form (snake_case keys, unknown keys ignored) and the
// array form (fields by position) and throws decode::DecodeError with the
// failure detail; use them through ArgReader::record.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bridge/decode.hpp"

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

struct PurchaseItemInput {
    std::int64_t item_id = 0;
    std::string batch_number;
    std::string expiry_date;
    std::int64_t quantity = 0;
    double purchase_price = 0.0;
};

struct SalesReturnItemInput {
    std::int64_t item_id = 0;
    std::int64_t batch_id = 0;
    std::int64_t quantity = 0;
    double unit_price = 0.0;
};

struct PurchaseReturnItemInput {
    std::int64_t item_id = 0;
    std::int64_t batch_id = 0;
    std::int64_t quantity = 0;
    double unit_price = 0.0;
};

struct FirstRunWizardData {
    std::string company_name;
    std::string company_urdu_name;
    std::string business_type;
    std::string ntn_strn;
    std::string drug_license;
    std::string phone;
    std::string address;
    std::string owner_signature;
    std::string invoice_terms;
    std::string guidelines;
};

namespace inputs {

InvoiceItemInput decode_invoice_item(const decode::Json& v);
PurchaseItemInput decode_purchase_item(const decode::Json& v);
SalesReturnItemInput decode_sales_return_item(const decode::Json& v);
PurchaseReturnItemInput decode_purchase_return_item(const decode::Json& v);
FirstRunWizardData decode_first_run_wizard_data(const decode::Json& v);

// The `items` argument: a JSON array of records; the first bad element's
// detail is the failure (it does not say which element).
std::vector<InvoiceItemInput> decode_invoice_items(const decode::Json& v);
std::vector<PurchaseItemInput> decode_purchase_items(const decode::Json& v);
std::vector<SalesReturnItemInput> decode_sales_return_items(const decode::Json& v);
std::vector<PurchaseReturnItemInput> decode_purchase_return_items(const decode::Json& v);

}  // namespace inputs
}  // namespace orvanta
