/*
 * Holds one field table per input record and the functions that apply them to JSON. A table is
 * used both for a single record and for a list, so a change to it reaches both. The record name
 * passed along only serves the error messages, while the keys and member types decide what is
 * accepted.
 */
#include "bridge/records/inputs.hpp"

#include "bridge/record_decoder.hpp"

namespace orvanta::inputs {

namespace {

// The order is part of the format: in the array form the first element goes to item_id and the
// second to quantity. Whether a key may be left out follows from the member being a std::optional,
// not from anything written in this table.
constexpr std::array kInvoiceItem = {
    record_field<&InvoiceItemInput::item_id>("item_id"),
    record_field<&InvoiceItemInput::quantity>("quantity"),
    record_field<&InvoiceItemInput::bonus_quantity>("bonus_quantity"),
    record_field<&InvoiceItemInput::unit_price>("unit_price"),
    record_field<&InvoiceItemInput::disc1_rate>("disc1_rate"),
    record_field<&InvoiceItemInput::disc2_rate>("disc2_rate"),
    record_field<&InvoiceItemInput::total_price>("total_price"),
};

// Here the second array position is batch_number, not quantity as in the invoice table, so the two
// array forms are not interchangeable.
constexpr std::array kPurchaseItem = {
    record_field<&PurchaseItemInput::item_id>("item_id"),
    record_field<&PurchaseItemInput::batch_number>("batch_number"),
    record_field<&PurchaseItemInput::expiry_date>("expiry_date"),
    record_field<&PurchaseItemInput::quantity>("quantity"),
    record_field<&PurchaseItemInput::purchase_price>("purchase_price"),
};

// Sales and purchase returns send their lines alike; each names its own record in a refusal.
constexpr std::array kReturnItem = {
    record_field<&ReturnItemInput::item_id>("item_id"),
    record_field<&ReturnItemInput::batch_id>("batch_id"),
    record_field<&ReturnItemInput::quantity>("quantity"),
    record_field<&ReturnItemInput::unit_price>("unit_price"),
};

// An array form needs all ten elements in this order; with nine good ones the decoder stops at
// guidelines and reports invalid length 9.
constexpr std::array kFirstRunWizard = {
    record_field<&FirstRunWizardData::company_name>("company_name"),
    record_field<&FirstRunWizardData::company_urdu_name>("company_urdu_name"),
    record_field<&FirstRunWizardData::business_type>("business_type"),
    record_field<&FirstRunWizardData::ntn_strn>("ntn_strn"),
    record_field<&FirstRunWizardData::drug_license>("drug_license"),
    record_field<&FirstRunWizardData::phone>("phone"),
    record_field<&FirstRunWizardData::address>("address"),
    record_field<&FirstRunWizardData::owner_signature>("owner_signature"),
    record_field<&FirstRunWizardData::invoice_terms>("invoice_terms"),
    record_field<&FirstRunWizardData::guidelines>("guidelines"),
};

}  // namespace

InvoiceItemInput decode_invoice_item(const decode::Json& v) {
    // The record type is deduced from the table, which is why no template argument is given.
    return decode_record(v, "InvoiceItemInput", kInvoiceItem);
}
PurchaseItemInput decode_purchase_item(const decode::Json& v) {
    return decode_record(v, "PurchaseItemInput", kPurchaseItem);
}
SalesReturnItemInput decode_sales_return_item(const decode::Json& v) {
    // The shared table is built on ReturnItemInput, so that is the type decoded; the name only
    // changes the wording of a refusal.
    return decode_record(v, "SalesReturnItemInput", kReturnItem);
}
PurchaseReturnItemInput decode_purchase_return_item(const decode::Json& v) {
    return decode_record(v, "PurchaseReturnItemInput", kReturnItem);
}
FirstRunWizardData decode_first_run_wizard_data(const decode::Json& v) {
    return decode_record(v, "FirstRunWizardData", kFirstRunWizard);
}

std::vector<InvoiceItemInput> decode_invoice_items(const decode::Json& v) {
    return decode_record_list(v, "InvoiceItemInput", kInvoiceItem);
}
std::vector<PurchaseItemInput> decode_purchase_items(const decode::Json& v) {
    return decode_record_list(v, "PurchaseItemInput", kPurchaseItem);
}
std::vector<SalesReturnItemInput> decode_sales_return_items(const decode::Json& v) {
    // The decoder returns a vector of ReturnItemInput, and this compiles only while
    // SalesReturnItemInput names that same type. Making it a separate struct would call for a
    // table of its own.
    return decode_record_list(v, "SalesReturnItemInput", kReturnItem);
}
std::vector<PurchaseReturnItemInput> decode_purchase_return_items(const decode::Json& v) {
    return decode_record_list(v, "PurchaseReturnItemInput", kReturnItem);
}

}  // namespace orvanta::inputs
