#pragma once
// Decoders of the argument records: the line items of the four document
// commands and the first-run wizard's company profile. Each decoder
// accepts the object form (snake_case keys, unknown keys ignored) and the
// array form (fields by position) and throws decode::DecodeError with the
// failure detail; use them through ArgReader::record.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bridge/decode.hpp"
#include "commands/purchasing/records.hpp"
#include "commands/sales/records.hpp"
#include "commands/settings/records.hpp"

namespace orvanta::inputs {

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

}  // namespace orvanta::inputs
